// The Win32 window built in this process: each control of the description as the system window
// of its class, with its control ID, font, colour and style, and the reading fields' text and
// selection as the keyboard rules see them (UTF-8 bytes over the system's UTF-16 units).
#include <gtest/gtest.h>

#include <string>

#include "driver.h"
#include "form/description.h"
#include "form/record_window.h"
#include "layout_check.h"
#include "record/texts.h"
#include "win32/Unit1.h"
#include "win32/control_ids.h"
#include "win32/record_ids.h"

namespace tgdelta::win32 {
namespace {

class Form : public ::testing::Test {
 protected:
  void SetUp() override { form_ = std::make_unique<TForm1>(nullptr); }
  HWND Control(std::string_view name) const {
    for (HWND w : win32test::Children(form_->Handle()))
      if (GetDlgCtrlID(w) == ControlId(name)) return w;
    return nullptr;
  }
  std::unique_ptr<TForm1> form_;
};

std::wstring ClassOf(HWND w) {
  wchar_t name[32] = {};
  GetClassNameW(w, name, 32);
  return name;
}

TEST_F(Form, EveryControlOfTheDescription) {
  for (const form::Control& c : form::Controls()) {
    SCOPED_TRACE(std::string(c.name));
    HWND w = Control(c.name);
    ASSERT_NE(w, nullptr);
    const form::Control* parent = form::Find(c.parent);
    EXPECT_EQ(GetParent(w), parent ? Control(parent->name) : form_->Handle());
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    switch (c.cls) {
      case form::ControlClass::TLabel:
        EXPECT_EQ(ClassOf(w), L"Static");
        EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
        break;
      case form::ControlClass::TStaticText:
        EXPECT_EQ(ClassOf(w), L"Static");
        EXPECT_EQ(style & (SS_TYPEMASK | SS_SUNKEN), SS_CENTER | SS_SUNKEN);
        break;
      case form::ControlClass::TEdit:
        EXPECT_EQ(ClassOf(w), L"Edit");
        EXPECT_EQ(style & ES_MULTILINE, 0);
        EXPECT_EQ(SendMessageW(w, EM_GETLIMITTEXT, 0, 0), TEdit::kLongestText);
        break;
      case form::ControlClass::TCheckBox:
        EXPECT_EQ(ClassOf(w), L"Button");
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
        break;
      case form::ControlClass::TRadioButton:
        EXPECT_EQ(ClassOf(w), L"Button");
        EXPECT_EQ(style & BS_TYPEMASK, BS_RADIOBUTTON);
        break;
      case form::ControlClass::TGroupBox:
        EXPECT_EQ(ClassOf(w), L"Button");
        EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX);
        break;
    }
    // The control's font as asked for: "MS Sans Serif" at its character height.
    LOGFONTW font{};
    ASSERT_TRUE(
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof font, &font));
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    EXPECT_EQ(font.lfHeight, -c.font->pixelHeight);
    EXPECT_EQ(font.lfWeight, c.font->bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(font.lfItalic != 0, c.font->italic);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    // Its text colour, as its parent answers the control's colour message.
    HDC dc = CreateCompatibleDC(nullptr);
    const UINT message = c.cls == form::ControlClass::TEdit ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    EXPECT_NE(SendMessageW(GetParent(w), message, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(w)),
              0);
    const form::Colour& colour = c.font->colour;
    EXPECT_EQ(GetTextColor(dc), colour.systemWindowText
                                    ? GetSysColor(COLOR_WINDOWTEXT)
                                    : RGB(colour.red, colour.green, colour.blue));
    DeleteDC(dc);
  }
}

TEST_F(Form, LabelsTakeTheSizeOfTheirCaption) {
  for (const form::Control& c : form::Controls()) {
    if (!c.autoSize) continue;
    SCOPED_TRACE(std::string(c.name));
    HWND w = Control(c.name);
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
    const std::wstring caption = ToWide(c.caption);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, size.cx);
    EXPECT_EQ(r.bottom - r.top, metrics.tmHeight);
  }
}

// The reading fields count in UTF-8 bytes, the system in UTF-16 units.
TEST_F(Form, FieldTextAndSelectionInBytes) {
  TEdit& field = *form_->Edit2;
  field.SetText(
      "\xCE\xB1\xCE\xB2"
      "12");  // "αβ12"
  EXPECT_EQ(field.Text(),
            "\xCE\xB1\xCE\xB2"
            "12");
  SendMessageW(field.Handle(), EM_SETSEL, 2, 3);
  EXPECT_EQ(field.SelStart(), 4);
  EXPECT_EQ(field.SelLength(), 1);
  field.DeleteSelection();
  EXPECT_EQ(field.Text(),
            "\xCE\xB1\xCE\xB2"
            "2");
  field.SetCaret(2);  // after the alpha
  DWORD start = 0, end = 0;
  SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 1u);
  field.SetCaret(-1);  // before the front: at the front
  SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  field.SetCaret(100);  // beyond the end: at the end
  SendMessageW(field.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 3u);
  // Writing the same text leaves the field untouched (the selection stays).
  SendMessageW(field.Handle(), EM_SETSEL, 0, 2);
  field.SetText(field.Text());
  EXPECT_EQ(field.SelLength(), 4);
}

// The system's accessibility names a field by the label before it in the order of windows.
TEST_F(Form, EachReadingFieldFollowsItsOwnLabel) {
  for (const form::Control& c : form::Controls()) {
    if (c.cls != form::ControlClass::TEdit) continue;
    SCOPED_TRACE(std::string(c.name));
    HWND label = GetWindow(Control(c.name), GW_HWNDPREV);
    ASSERT_NE(label, nullptr);
    std::wstring caption = WindowText(label);
    caption.erase(0, caption.find_first_not_of(L' '));
    // "R3, 0°" is the field's accessible name: its label reads "R3".
    EXPECT_EQ(ToWide(c.accessibleName).substr(0, caption.size() + 1), caption + L",");
  }
}

TEST_F(Form, ResultBoxesAndTheSwitchThroughTheFormView) {
  form_->SetStaticText1("1.20");
  form_->SetStaticText2("161.4");
  EXPECT_EQ(form_->StaticText1->Caption(), "1.20");
  EXPECT_EQ(form_->StaticText2->Caption(), "161.4");
  EXPECT_FALSE(form_->Checked("CheckBox2"));
  EXPECT_TRUE(form_->Checked("RadioButton3"));
  EXPECT_TRUE(form_->Checked("RadioButton1"));
  EXPECT_FALSE(form_->Checked("RadioButton4"));
  form_->SetVisible("GroupBox2", true);
  EXPECT_TRUE(GetWindowLongPtrW(Control("GroupBox2"), GWL_STYLE) & WS_VISIBLE);
  form_->SetEnabled("Label1", true);
  EXPECT_TRUE(IsWindowEnabled(Control("Label1")));
}

// A figure wider than its box: drawn with an ellipsis, whole in the box's tooltip; one that fits
// has no tooltip.
TEST_F(Form, ResultBoxTooltipGivesTheFigureTooWideForTheBox) {
  struct Case {
    const char* caption;
    const wchar_t* tooltip;
  } const cases[] = {
      {"1.20", L""},
      {" 1.6E+0038", L""},
      {"12345678901234567890.12", L"12345678901234567890.12"},
      {" 1234567890123456789012345678901234567890.00",
       L"1234567890123456789012345678901234567890.00"},
      {"161.4", L""},
      {" ", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    form_->SetStaticText2(c.caption);
    EXPECT_EQ(form_->StaticText2->ToolTipText(), c.tooltip);
    EXPECT_EQ(form_->StaticText2->Caption(), c.caption);
  }
}

// Moved to a monitor of another DPI: the window takes the suggested place and lays out every
// control and font for the new DPI; a result box measures its figure in its new font.
TEST_F(Form, LaidOutAgainOnAMonitorOfAnotherDpi) {
  HWND main = form_->Handle();
  const auto control = [&](std::string_view name) { return Control(name); };
  const std::vector<std::string> at96 = win32test::LayoutFaults(96, control, true);
  EXPECT_TRUE(at96.empty()) << at96.front();
  form_->SetStaticText2("161.4");
  for (const int dpi : {120, 144, 192, 96}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    const SIZE outer = win32test::ExpectedOuterSize(main, dpi);
    RECT suggested{40, 30, 40 + outer.cx, 30 + outer.cy};
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT shown;
    GetWindowRect(main, &shown);
    EXPECT_TRUE(EqualRect(&shown, &suggested));
    for (const std::string& fault : win32test::LayoutFaults(dpi, control, true))
      ADD_FAILURE() << fault;
    // The longest row of digits the box shows whole, measured in the box's font: it has no
    // tooltip; one digit more has.
    HWND box = Control("StaticText2");
    RECT inside;
    GetClientRect(box, &inside);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    std::string digits;
    for (SIZE size{};; digits += static_cast<char>('0' + digits.size() % 10)) {
      const std::wstring text = ToWide(digits + "0");
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      if (size.cx > inside.right) break;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    form_->SetStaticText2(digits);
    EXPECT_EQ(form_->StaticText2->ToolTipText(), L"");
    form_->SetStaticText2(digits + "0");
    EXPECT_EQ(form_->StaticText2->ToolTipText(), ToWide(digits + "0"));
  }
}

// The record's items of the system menu and of the result boxes' context menu, in the program's
// language, with their keys; the notice hidden and in its place until a row is kept.
TEST(FormRecordItems, MenusInTheProgramsLanguageAndTheNoticeInItsPlace) {
  for (const texts::Language language : {texts::Language::English, texts::Language::Russian}) {
    SCOPED_TRACE(std::string(texts::Code(language)));
    texts::SetCurrent(language);
    TForm1 form(nullptr);
    HMENU system = GetSystemMenu(form.Handle(), FALSE);
    const int count = GetMenuItemCount(system);
    ASSERT_GE(count, 2);
    const std::pair<form::RecordAction, UINT> items[] = {
        {form::RecordAction::Add, kRecordAddCommand},
        {form::RecordAction::Open, kRecordOpenCommand}};
    for (int i = 0; i < 2; ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(system, static_cast<UINT>(count - 2 + i), text, 128, MF_BYPOSITION);
      EXPECT_EQ(win32test::Utf8(text), form::MenuItem(items[i].first));
      EXPECT_EQ(GetMenuItemID(system, count - 2 + i), items[i].second);
      for (TStaticText* box : {form.StaticText1, form.StaticText2}) {
        ASSERT_EQ(box->MenuCommands.size(), 2u);
        EXPECT_EQ(box->MenuCommands[static_cast<std::size_t>(i)].first, items[i].second);
        EXPECT_EQ(win32test::Utf8(box->MenuCommands[static_cast<std::size_t>(i)].second),
                  form::MenuItem(items[i].first));
      }
    }
    HWND notice = GetDlgItem(form.Handle(), kRecordNotice);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(GetWindowLongPtrW(notice, GWL_STYLE) & (WS_VISIBLE | WS_TABSTOP));
  }
  texts::SetCurrent(texts::Language::English);
}

}  // namespace
}  // namespace tgdelta::win32
