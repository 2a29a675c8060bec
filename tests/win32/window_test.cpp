// The measurement window of tgdelta.exe driven from outside, with real keyboard and mouse input:
// start state and layout, the keyboard rules in the fields, the Enter navigation, the switch,
// the choices, the tab order, the error box, the clipboard, minimising and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/phase.h"
#include "driver.h"
#include "form/description.h"
#include "layout_check.h"
#include "test_readings.h"

namespace tgdelta::win32test {
namespace {

// What the window should show for these readings, from the computation itself.
ResultTexts ExpectedTexts(const testing::PlainReadings& r) {
  CalcState state;
  return ComputeResults(state, r);
}

std::string Expected(const testing::PlainReadings& r) {
  const ResultTexts texts = ExpectedTexts(r);
  return texts.tanDelta + "|" + texts.cx;
}

testing::PlainReadings SinglePhase(std::string c4, std::string r3) {
  testing::PlainReadings r;
  r.c4Zero = std::move(c4);
  r.r3Zero = std::move(r3);
  return r;
}

// Clears the focused field: select all, then Backspace (which removes exactly the selection).
void ClearField(Program& p) {
  p.Key('A', kCtrl);
  p.Key(VK_BACK);
}

void TypeReadings(Program& p, std::string_view c4, std::string_view r3) {
  p.Click("Edit2", 10, 10);
  ClearField(p);
  p.Type(c4);
  p.Key(VK_RETURN);
  p.Type(r3);
}

// A point inside a group box that no control of it covers.
void ClickFreeArea(Program& p, std::string_view group) {
  const RECT r = p.Rect(group);
  p.ClickAt({r.right - 8, r.bottom - 6});
}

TEST(Window, StartState) {
  Program p;
  const form::Window& window = form::MainWindow();
  EXPECT_EQ(WindowTextOf(p.Main()), window.caption);
  // The task-bar entry: the application window, titled with the application title, owns the
  // measurement window.
  ASSERT_NE(p.Application(), nullptr);
  EXPECT_EQ(WindowTextOf(p.Application()), window.applicationTitle);
  EXPECT_TRUE(IsWindowVisible(p.Application()));
  EXPECT_EQ(GetWindow(p.Main(), GW_OWNER), p.Application());
  EXPECT_EQ(GetWindowLongPtrW(p.Main(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);

  RECT outer;
  GetWindowRect(p.Main(), &outer);
  EXPECT_EQ(outer.left, window.left);
  EXPECT_EQ(outer.top, window.top);
  EXPECT_EQ(outer.right - outer.left, window.width);
  EXPECT_EQ(outer.bottom - outer.top, window.height);
  RECT client;
  GetClientRect(p.Main(), &client);
  EXPECT_EQ(client.right, window.clientWidth);
  EXPECT_EQ(client.bottom, window.clientHeight);
  const LONG_PTR style = GetWindowLongPtrW(p.Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL));

  for (const form::Control& c : form::Controls()) {
    SCOPED_TRACE(std::string(c.name));
    const form::Control* parent = form::Find(c.parent);
    const bool shown = c.visible && (parent == nullptr || parent->visible);
    EXPECT_EQ(p.Visible(c.name), shown);
    EXPECT_EQ(p.Enabled(c.name), c.enabled);
    EXPECT_EQ(p.Text(c.name), c.caption);
    if (c.cls == form::ControlClass::TRadioButton || c.cls == form::ControlClass::TCheckBox) {
      EXPECT_EQ(p.Checked(c.name), c.checked);
    }
    EXPECT_EQ(p.HasStyle(c.name, WS_TABSTOP), c.tabStop);
    if (c.autoSize) continue;
    const RECT r = p.Rect(c.name);
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
  }
  EXPECT_TRUE(p.HasStyle("StaticText1", SS_CENTER | SS_SUNKEN));
  EXPECT_TRUE(p.HasStyle("StaticText2", SS_CENTER | SS_SUNKEN));
  EXPECT_TRUE(p.HasStyle("GroupBox1", BS_GROUPBOX));
  EXPECT_EQ(p.Focused(), window.activeControl);

  // Colours as drawn: red result labels, navy captions of the switch and the frames, black
  // figures in the result boxes.
  Screenshot shot(p.Main());
  EXPECT_GT(shot.Count(p.Rect("Label5"), RGB(255, 0, 0)), 20);
  EXPECT_GT(shot.Count(p.Rect("Label8"), RGB(255, 0, 0)), 10);
  EXPECT_GT(shot.Count(p.Rect("CheckBox2"), RGB(0, 0, 128)), 50);
  RECT frameCaption = p.Rect("GroupBox3");
  frameCaption.bottom = frameCaption.top + 16;
  EXPECT_GT(shot.Count(frameCaption, RGB(0, 0, 128)), 10);
  EXPECT_EQ(shot.Count(p.Rect("Edit2"), RGB(255, 0, 0)), 0);
  if (const char* path = std::getenv("TGDELTA_SCREENSHOT")) shot.SaveBmp(Wide(path));
}

TEST(Window, RoadOfOneKeystroke) {
  Program p;
  EXPECT_EQ(p.Focused(), "Edit2");
  p.Type("0.012");
  EXPECT_EQ(p.Results(), " | ");  // Edit2 marked, Edit4 not: blanks
  p.Key(VK_RETURN);
  EXPECT_EQ(p.Focused(), "Edit4");
  p.Type("100");
  EXPECT_EQ(p.Results(), Expected(SinglePhase("0.012", "100")));
  p.Type("0");
  EXPECT_EQ(p.Text("Edit4"), "1000");
  EXPECT_EQ(p.Results(), "1.20|161.4");
}

struct FilterCase {
  const char* name;
  const char* start;        // typed into the empty field first
  std::vector<WORD> moves;  // caret keys (with Shift where marked by kSelect)
  const char* typed;
  const char* expected;
};

constexpr WORD kSelect = 0x8000;  // marks a caret key pressed with Shift

TEST(Window, KeyFilterInTheField) {
  const FilterCase cases[] = {
      {"comma becomes a point", "12", {}, ",", "12."},
      {"second point refused", "1.5", {}, ".", "1.5"},
      {"point over a selection", "1234", {VK_LEFT | kSelect, VK_LEFT | kSelect}, ".", "12."},
      {"digit over a selection", "1234", {VK_HOME, VK_RIGHT | kSelect}, "9", "9234"},
      {"backspace removes exactly the selection",
       "12345",
       {VK_HOME, VK_RIGHT, VK_RIGHT, VK_RIGHT | kSelect, VK_RIGHT | kSelect},
       "\b",
       "125"},
      {"sign added, caret kept beside its digit",
       "12.5",
       {VK_HOME, VK_RIGHT, VK_RIGHT},
       "-7",
       "-127.5"},
      {"sign removed at the end", "-12.5", {}, "-", "12.5"},
      {"minus in an empty field, twice", "", {}, "--", ""},
      {"sign removed with the caret in front of it", "-5", {VK_HOME}, "-3", "35"},
      {"letters, blank, plus and e refused", "7", {}, "a e+E", "7"},
  };
  Program p;
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearField(p);
    p.Type(c.start);
    for (WORD move : c.moves) p.Key(move & 0x7FFF, (move & kSelect) ? kShift : kNone);
    for (const char* k = c.typed; *k; ++k) {
      if (*k == '\b')
        p.Key(VK_BACK);
      else
        p.Type(std::string(1, *k));
    }
    EXPECT_EQ(p.Text("Edit2"), c.expected);
  }
  // In an R3 field the minus key types nothing; over a selection it deletes the selection.
  p.Key(VK_RETURN);
  ASSERT_EQ(p.Focused(), "Edit4");
  p.Type("42-");
  EXPECT_EQ(p.Text("Edit4"), "42");
  p.Key('A', kCtrl);
  p.Type("-");
  EXPECT_EQ(p.Text("Edit4"), "");
  // A Ctrl chord types no character.
  p.Type("5");
  p.Key('7', kCtrl);
  p.Key(VK_OEM_MINUS, kCtrl);
  EXPECT_EQ(p.Text("Edit4"), "5");
}

TEST(Window, EnterNavigation) {
  Program p;
  // Single-phase: Edit2 and Edit4 take turns; the field left completes a bare point and the
  // field entered has its whole text selected.
  p.Type(".5");
  p.Key(VK_RETURN);
  EXPECT_EQ(p.Focused(), "Edit4");
  EXPECT_EQ(p.Text("Edit2"), "0.5");
  p.Type("20");
  p.Key(VK_RETURN);
  EXPECT_EQ(p.Focused(), "Edit2");
  EXPECT_EQ(p.Selection("Edit2"), std::make_pair(0, 3));
  p.Key(VK_RETURN);
  EXPECT_EQ(p.Focused(), "Edit4");
  EXPECT_EQ(p.Selection("Edit4"), std::make_pair(0, 2));
  p.Type("3");  // replaces the selected reading
  EXPECT_EQ(p.Text("Edit4"), "3");
  EXPECT_EQ(p.Results(), Expected(SinglePhase("0.5", "3")));

  // Two-phase: Edit2, Edit4, Edit1, Edit3 and back to Edit2; Shift, Ctrl and Alt change nothing.
  p.Click("CheckBox2", 8, 8);
  p.Click("Edit2", 10, 10);
  const char* cycle[] = {"Edit4", "Edit1", "Edit3", "Edit2", "Edit4"};
  const unsigned modifiers[] = {kNone, kShift, kCtrl, kAlt, kNone};
  for (int i = 0; i < 5; ++i) {
    p.Key(VK_RETURN, modifiers[i]);
    EXPECT_EQ(p.Focused(), cycle[i]) << "Enter number " << i + 1;
  }
}

TEST(Window, SwitchShowsAndHidesTheInvertedPhase) {
  Program p;
  TypeReadings(p, "0.012", "1000");
  ASSERT_EQ(p.Results(), "1.20|161.4");
  p.Click("CheckBox2", 8, 8);
  EXPECT_TRUE(p.Checked("CheckBox2"));
  for (const char* name : {"GroupBox2", "Edit1", "Edit3", "Label1", "Label3"})
    EXPECT_TRUE(p.Visible(name)) << name;
  EXPECT_TRUE(p.Enabled("Label1"));
  EXPECT_TRUE(p.Enabled("Label3"));
  EXPECT_EQ(p.Results(), " | ");
  // The 180-degree readings stay in their hidden fields.
  p.Click("Edit1", 10, 10);
  p.Type("0.01");
  p.Key(VK_RETURN);
  p.Type("900");
  testing::PlainReadings two = SinglePhase("0.012", "1000");
  two.twoPhase = true;
  two.c4Inverted = "0.01";
  two.r3Inverted = "900";
  EXPECT_EQ(p.Results(), Expected(two));
  // The keyboard toggles the switch too: Tab to it (from Edit3: the Co button, the R4 button,
  // the switch), then the space bar.
  p.Key(VK_TAB);
  p.Key(VK_TAB);
  p.Key(VK_TAB);
  ASSERT_EQ(p.Focused(), "CheckBox2");
  p.Key(VK_SPACE);
  EXPECT_FALSE(p.Checked("CheckBox2"));
  EXPECT_FALSE(p.Visible("GroupBox2"));
  EXPECT_FALSE(p.Enabled("Label1"));
  EXPECT_FALSE(p.Enabled("Label3"));
  EXPECT_EQ(p.Results(), " | ");
  p.Click("CheckBox2", 8, 8);
  EXPECT_EQ(p.Text("Edit1"), "0.01");
  EXPECT_EQ(p.Text("Edit3"), "900");
}

TEST(Window, ChoicesRecomputeAndFrameClicksDiffer) {
  Program p;
  TypeReadings(p, "0.012", "1000");
  testing::PlainReadings r = SinglePhase("0.012", "1000");
  p.Click("RadioButton4", 6, 8);
  EXPECT_TRUE(p.Checked("RadioButton4"));
  EXPECT_FALSE(p.Checked("RadioButton3"));
  EXPECT_TRUE(p.Checked("RadioButton1"));  // the other group untouched
  r.co50_7 = false;
  EXPECT_EQ(p.Results(), Expected(r));
  p.Click("RadioButton4", 6, 8);  // already checked: nothing changes
  EXPECT_EQ(p.Results(), Expected(r));
  p.Click("RadioButton2", 6, 8);
  r.r4_3183 = false;
  EXPECT_EQ(p.Results(), Expected(r));
  // Only the checked button of a group is a tab stop.
  EXPECT_TRUE(p.HasStyle("RadioButton2", WS_TABSTOP));
  EXPECT_FALSE(p.HasStyle("RadioButton1", WS_TABSTOP));

  // The arrow keys move the check within the group and recompute.
  p.Key(VK_UP);
  EXPECT_EQ(p.Focused(), "RadioButton1");
  EXPECT_TRUE(p.Checked("RadioButton1"));
  r.r4_3183 = true;
  EXPECT_EQ(p.Results(), Expected(r));

  // The switch blanks the results and keeps the inputs ready: a click on the free area of the
  // Co frame computes again, one on the R4 frame does nothing.
  p.Click("CheckBox2", 8, 8);
  p.Click("CheckBox2", 8, 8);
  ASSERT_EQ(p.Results(), " | ");
  ClickFreeArea(p, "GroupBox4");
  EXPECT_EQ(p.Results(), " | ");
  ClickFreeArea(p, "GroupBox3");
  EXPECT_EQ(p.Results(), Expected(r));
}

TEST(Window, ChoiceBeforeTheInputsAreComplete) {
  Program p;
  p.Type("0.012");
  p.Click("RadioButton2", 6, 8);
  EXPECT_TRUE(p.Checked("RadioButton2"));
  EXPECT_EQ(p.Results(), " | ");
  p.Click("Edit4", 10, 10);
  p.Type("1000");
  testing::PlainReadings r = SinglePhase("0.012", "1000");
  r.r4_3183 = false;
  EXPECT_EQ(p.Results(), Expected(r));
}

TEST(Window, TabOrder) {
  Program p;
  p.Type("12");
  // Single-phase: the hidden 180-degree fields are skipped.
  const char* single[] = {"Edit4", "RadioButton3", "RadioButton1", "CheckBox2", "Edit2"};
  for (const char* name : single) {
    p.Key(VK_TAB);
    EXPECT_EQ(p.Focused(), name);
  }
  EXPECT_EQ(p.Selection("Edit2"), std::make_pair(0, 2));  // entered by keyboard: all selected
  p.Click("Edit2", 60, 10);
  EXPECT_EQ(p.Selection("Edit2").first, p.Selection("Edit2").second);  // by the mouse: not
  // Two-phase, with the Co choice moved to 49.71: its tab stop moved with the check.
  p.Click("CheckBox2", 8, 8);
  p.Click("RadioButton4", 6, 8);
  const char* two[] = {"RadioButton1", "CheckBox2", "Edit2",       "Edit4",
                       "Edit1",        "Edit3",     "RadioButton4"};
  for (const char* name : two) {
    p.Key(VK_TAB);
    EXPECT_EQ(p.Focused(), name);
  }
  // Shift+Tab goes backwards.
  p.Click("Edit1", 10, 10);
  const char* back[] = {"Edit4", "Edit2", "CheckBox2", "RadioButton1", "RadioButton4", "Edit3"};
  for (const char* name : back) {
    p.Key(VK_TAB, kShift);
    EXPECT_EQ(p.Focused(), name);
  }
}

TEST(Window, SwitchOnWithTheInvertedPhaseEmptyThenChoice) {
  Program p;
  TypeReadings(p, "0.012", "1000");
  p.Click("CheckBox2", 8, 8);
  EXPECT_EQ(p.Results(), " | ");
  // The inputs of the new mode are not complete: the choice computes nothing (and divides by
  // no empty reading).
  p.Click("RadioButton4", 6, 8);
  EXPECT_TRUE(p.Checked("RadioButton4"));
  EXPECT_EQ(p.Results(), " | ");
}

TEST(Window, ErrorBoxClosedWithEnterDoesNotReopen) {
  Program p;
  TypeReadings(p, "0.012", "1000");
  const std::string shown = p.Results();
  // A zero pasted through the context menu keeps the field's mark: the next choice divides by
  // the zero R3.
  Program::SetClipboard(L"0");
  p.Key('A', kCtrl);
  p.Click("Edit4", 20, 10, true);
  p.Type("p");
  ASSERT_EQ(p.Text("Edit4"), "0");
  const ErrorBox box = p.BoxAfter([&] { p.Click("RadioButton4", 6, 8); });
  EXPECT_EQ(box.caption, form::MainWindow().applicationTitle);
  EXPECT_EQ(box.text, "Floating point division by zero.");
  EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
  EXPECT_TRUE(box.icon);
  EXPECT_EQ(box.owner, p.Main());
  EXPECT_TRUE(box.mainWindowDisabled);
  // Centred over the window, and wide enough for its caption.
  RECT window;
  GetWindowRect(p.Main(), &window);
  EXPECT_NEAR((box.rect.left + box.rect.right) / 2, (window.left + window.right) / 2, 2);
  EXPECT_NEAR((box.rect.top + box.rect.bottom) / 2, (window.top + window.bottom) / 2, 2);
  EXPECT_GE(box.rect.right - box.rect.left, CaptionWidth(Wide(box.caption)));
  // Afterwards the window takes input again, the focus where it was, the boxes as they were.
  EXPECT_TRUE(IsWindowEnabled(p.Main()));
  EXPECT_EQ(p.Focused(), "RadioButton4");
  EXPECT_TRUE(p.Checked("RadioButton4"));
  EXPECT_EQ(p.Results(), shown);
  // The next computation is the one a fresh window makes.
  p.Click("Edit4", 20, 10);
  p.Key('A', kCtrl);
  p.Type("900");
  testing::PlainReadings r = SinglePhase("0.012", "900");
  r.co50_7 = false;
  EXPECT_EQ(p.Results(), Expected(r));
}

TEST(Window, OverflowOnEveryKeyReleaseUntilBackInRange) {
  Program p;
  p.Key(VK_RETURN);
  p.Type("2");
  p.Type(std::string(37, '0'));
  const ErrorBox box = p.BoxAfter([&] { p.Type("0"); });  // 2e38: beyond the stored range
  EXPECT_EQ(box.text, "Floating point overflow.");
  EXPECT_EQ(p.Focused(), "Edit4");
  // Every further key release in the field fails the same way, until the number is back in
  // range.
  EXPECT_EQ(p.BoxAfter([&] { p.Key(VK_LEFT); }).text, "Floating point overflow.");
  EXPECT_EQ(p.BoxAfter([&] { p.Key(VK_END); }).text, "Floating point overflow.");
  p.Key(VK_BACK);
  EXPECT_EQ(p.Text("Edit4"), "2" + std::string(37, '0'));
}

TEST(Window, ClipboardShortcutsAndContextMenu) {
  Program p;
  p.Type("12.5");
  p.Key('A', kCtrl);
  p.Key('C', kCtrl);
  p.Key(VK_RETURN);
  p.Key('V', kCtrl);  // the field's own paste: no typed character
  EXPECT_EQ(p.Text("Edit4"), "12.5");
  p.Key('A', kCtrl);
  p.Key('X', kCtrl);
  EXPECT_EQ(p.Text("Edit4"), "");
  p.Key('Z', kCtrl);
  EXPECT_EQ(p.Text("Edit4"), "12.5");
  // The context menu's Paste.
  Program::SetClipboard(L"77");
  p.Key('A', kCtrl);
  p.Click("Edit4", 20, 10, true);
  p.Type("p");
  EXPECT_EQ(p.Text("Edit4"), "77");
  EXPECT_EQ(p.Text("Edit2"), "12.5");
}

TEST(Window, PastedReadingsTakeTheirNumber) {
  Program p;
  // From a spreadsheet cell: blanks, a line end and a decimal comma around the number.
  Program::SetClipboard(L" 0,012\r\n");
  p.Key('V', kCtrl);
  EXPECT_EQ(p.Text("Edit2"), "0.012");
  p.Key(VK_RETURN);
  Program::SetClipboard(L"1000\t");
  p.Key(VK_INSERT, kShift);
  EXPECT_EQ(p.Text("Edit4"), "1000");
  EXPECT_EQ(p.Results(), "1.20|161.4");
  // Not a number: pasted as it stands, up to the line end.
  p.Key('A', kCtrl);
  Program::SetClipboard(L"1 234,5\r\nnext line");
  p.Click("Edit4", 20, 10, true);
  p.Type("p");
  EXPECT_EQ(p.Text("Edit4"), "1 234,5");
}

TEST(Window, ResultBoxesCopyTheWholeFigure) {
  Program p;
  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  EXPECT_TRUE(p.HasStyle("StaticText1", SS_ENDELLIPSIS));
  Program::SetClipboard(L"");
  p.Click("StaticText2", 10, 10, true);
  p.Type("c");
  EXPECT_EQ(Program::Clipboard(), L"161.4");
  EXPECT_EQ(p.Focused(), "Edit4");  // the field keeps the focus
  // A figure wider than its box: the box holds it whole (the ellipsis is only drawn).
  p.Key('A', kCtrl);
  p.Type("1");
  p.Key(VK_RETURN);
  p.Key('A', kCtrl);
  p.Type("1");
  p.Type(std::string(30, '0'));  // C4 = 1e30 uF
  const std::string tg = ExpectedTexts(SinglePhase("1" + std::string(30, '0'), "1")).tanDelta;
  ASSERT_GT(tg.size(), 30u);
  EXPECT_EQ(p.Text("StaticText1"), tg);
  p.Click("StaticText1", 10, 10, true);
  p.Type("c");
  EXPECT_EQ(Utf8(Program::Clipboard()), tg.substr(tg.find_first_not_of(' ')));
}

// The mouse resting on a result box too narrow for its figure shows the whole figure in a
// tooltip.
TEST(Window, ResultBoxTooltipShowsTheWholeFigure) {
  Program p;
  const std::string c4 = "1" + std::string(30, '0');  // 1e30 uF
  p.Type(c4);
  p.Key(VK_RETURN);
  p.Type("1");
  const std::string tg = ExpectedTexts(SinglePhase(c4, "1")).tanDelta;
  ASSERT_EQ(p.Text("StaticText1"), tg);
  const RECT box = p.Rect("StaticText1");
  SetCursorPos((box.left + box.right) / 2 - 1, (box.top + box.bottom) / 2);
  SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  DWORD process = 0;
  GetWindowThreadProcessId(p.Main(), &process);
  std::wstring shown;
  for (int waited = 0; waited < 100 && shown.empty(); ++waited) {
    Sleep(50);
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(w, &owner);
      wchar_t cls[32] = {};
      GetClassNameW(w, cls, 32);
      if (owner != process || !IsWindowVisible(w) || _wcsicmp(cls, L"tooltips_class32") != 0)
        continue;
      wchar_t text[256] = {};
      DWORD_PTR copied = 0;
      SendMessageTimeoutW(w, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000,
                          &copied);
      shown = text;
    }
  }
  EXPECT_EQ(Utf8(shown), tg.substr(tg.find_first_not_of(' ')));
  SetCursorPos(0, 0);
}

TEST(Window, MinimiseToTheTaskBarEntryAndRestore) {
  Program p;
  p.Type("5");
  RECT before;
  GetWindowRect(p.Main(), &before);
  PostMessageW(p.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  p.Settle();
  EXPECT_TRUE(IsIconic(p.Application()));
  EXPECT_FALSE(IsWindowVisible(p.Main()));
  PostMessageW(p.Application(), WM_SYSCOMMAND, SC_RESTORE, 0);
  p.Settle();
  EXPECT_FALSE(IsIconic(p.Application()));
  EXPECT_TRUE(IsWindowVisible(p.Main()));
  RECT after;
  GetWindowRect(p.Main(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(p.Focused(), "Edit2");
  p.Type("1");
  EXPECT_EQ(p.Text("Edit2"), "51");
}

TEST(Window, ScrollBarsWhenMadeSmaller) {
  Program p;
  RECT outer;
  GetWindowRect(p.Main(), &outer);
  SetWindowPos(p.Main(), nullptr, 0, 0, 250, 200, SWP_NOMOVE | SWP_NOZORDER);
  p.Settle();
  const LONG_PTR style = GetWindowLongPtrW(p.Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(style & WS_VSCROLL);
  const RECT edit = p.Rect("Edit2");
  SendMessageW(p.Main(), WM_VSCROLL, SB_BOTTOM, 0);
  p.Settle();
  EXPECT_LT(p.Rect("Edit2").top, edit.top);  // the controls moved up
  SetWindowPos(p.Main(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER);
  p.Settle();
  EXPECT_FALSE(GetWindowLongPtrW(p.Main(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_EQ(p.Rect("Edit2").top, edit.top);  // and back in their places
}

TEST(Window, ClosingEndsWithStatusZero) {
  {
    Program p;
    p.Type("1");
    EXPECT_EQ(p.CloseWithAltF4(), 0u);
  }
  {
    Program p;  // the close box: Close of the system menu
    PostMessageW(p.Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(p.WaitForExit(), 0u);
  }
  {
    Program p;  // "Close window" on the task-bar entry
    PostMessageW(p.Application(), WM_CLOSE, 0, 0);
    EXPECT_EQ(p.WaitForExit(), 0u);
  }
}

}  // namespace
}  // namespace tgdelta::win32test
