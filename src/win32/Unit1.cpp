#include "win32/Unit1.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "calc/phase.h"
#include "form/description.h"
#include "form/record_window.h"
#include "form/recording.h"
#include "win32/application.h"
#include "win32/dispatch.h"
#include "win32/record_ids.h"

namespace Unit1 {
tgdelta::EntryState State;
tgdelta::win32::TForm1* Form1 = nullptr;
}  // namespace Unit1

namespace tgdelta::win32 {

namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr DWORD kStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr int kScrollLine = 8;
// The timer that takes the notice away.
constexpr UINT_PTR kNoticeTimer = 1;
// The notice's font: the window's, "MS Sans Serif" at 8 points (11 pixels at 96 DPI).
constexpr form::Font kNoticeFont{'N', "MS Sans Serif", 11, 8, {0, 0, 0, true}, false, false};

// The description's places, sizes and font heights are pixels at 96 dots per inch; the window
// shows them at the DPI of its monitor.
constexpr int kDesignDpi = 96;

int Scaled(int pixels, int dpi) {
  return MulDiv(pixels, dpi, kDesignDpi);
}

// "MS Sans Serif" at its pixel height at `dpi` (a negative height asks for the character
// height).
HFONT CreateFontOf(const form::Font& f, int dpi) {
  return CreateFontW(-Scaled(f.pixelHeight, dpi), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, ToWide(f.face).c_str());
}

// A control's place on its parent at `dpi`: the description's, scaled; a label takes the size
// of its caption in its font.
RECT BoundsOf(const form::Control& c, HFONT font, int dpi) {
  const int left = Scaled(c.left, dpi);
  const int top = Scaled(c.top, dpi);
  if (c.autoSize) {
    const SIZE size = TLabel::CaptionSize(std::string(c.caption), font);
    return {left, top, left + size.cx, top + size.cy};
  }
  return {left, top, left + Scaled(c.width, dpi), top + Scaled(c.height, dpi)};
}

std::unique_ptr<TControl> CreateControl(const form::Control& c, HWND parent, int id, HFONT font,
                                        int dpi) {
  const RECT bounds = BoundsOf(c, font, dpi);
  // The initial state of the description, as the window's styles.
  const DWORD state =
      (c.visible ? WS_VISIBLE : 0) | (c.enabled ? 0 : WS_DISABLED) | (c.tabStop ? WS_TABSTOP : 0);
  const Placement place{parent, id, bounds, state};
  const std::string name(c.name);
  const std::string caption(c.caption);
  switch (c.cls) {
    case form::ControlClass::TLabel:
      return std::make_unique<TLabel>(name, caption, place);
    case form::ControlClass::TStaticText:
      return std::make_unique<TStaticText>(name, place);
    case form::ControlClass::TEdit:
      return std::make_unique<TEdit>(name, place);
    case form::ControlClass::TCheckBox:
      return std::make_unique<TCheckBox>(name, caption, place);
    case form::ControlClass::TRadioButton:
      return std::make_unique<TRadioButton>(name, caption, place);
    case form::ControlClass::TGroupBox:
      return std::make_unique<TGroupBox>(name, caption, place);
  }
  throw std::logic_error("unknown control class");
}

}  // namespace

TForm1::TForm1(HWND owner) {
  const form::Window& window = form::MainWindow();
  if (!RegisterWindowClass(kClassName, WindowProc))
    throw std::runtime_error("the window class cannot be registered");
  // The outer size is the client area the controls are placed on plus the system's frame, at
  // the DPI the window starts with; on a monitor of another DPI it is laid out again for that.
  dpi_ = SystemDpi();
  SIZE outer =
      OuterSize(Scaled(window.clientWidth, dpi_), Scaled(window.clientHeight, dpi_), kStyle, dpi_);
  handle_ = CreateWindowExW(0, kClassName, ToWide(window.caption).c_str(), kStyle, window.left,
                            window.top, outer.cx, outer.cy, owner, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("the window cannot be created");
  if (const int shown = WindowDpi(handle_); shown != dpi_) {
    dpi_ = shown;
    outer = OuterSize(Scaled(window.clientWidth, dpi_), Scaled(window.clientHeight, dpi_), kStyle,
                      dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The controls in the order of creation, each on its parent: the window ("Form1") or a group
  // box created before it.
  int id = kFirstControlId;
  for (const form::Control& c : form::Controls()) {
    HWND parent = c.parent == window.name ? handle_ : Control(c.parent)->Handle();
    HFONT& font = fonts_[c.font->id];
    if (!font) font = CreateFontOf(*c.font, dpi_);
    std::unique_ptr<TControl> control = CreateControl(c, parent, id++, font, dpi_);
    HWND h = control->Handle();
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const form::Colour& colour = c.font->colour;
    control->SetTextColour(RGB(colour.red, colour.green, colour.blue), colour.systemWindowText);
    control->SetAccessibleTexts(c.accessibleName, c.accessibleDescription);
    // The initial checks raise no OnClick (only the operator's do).
    if (c.checked) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
    controls_.emplace(std::string(c.name), control.get());
    owned_.push_back(std::move(control));
  }

  Label5 = static_cast<TLabel*>(Control("Label5"));
  StaticText1 = static_cast<TStaticText*>(Control("StaticText1"));
  Label6 = static_cast<TLabel*>(Control("Label6"));
  Label7 = static_cast<TLabel*>(Control("Label7"));
  StaticText2 = static_cast<TStaticText*>(Control("StaticText2"));
  Label8 = static_cast<TLabel*>(Control("Label8"));
  GroupBox1 = static_cast<TGroupBox*>(Control("GroupBox1"));
  Label4 = static_cast<TLabel*>(Control("Label4"));
  Label2 = static_cast<TLabel*>(Control("Label2"));
  Edit4 = static_cast<TEdit*>(Control("Edit4"));
  GroupBox2 = static_cast<TGroupBox*>(Control("GroupBox2"));
  Label1 = static_cast<TLabel*>(Control("Label1"));
  Label3 = static_cast<TLabel*>(Control("Label3"));
  Edit3 = static_cast<TEdit*>(Control("Edit3"));
  CheckBox2 = static_cast<TCheckBox*>(Control("CheckBox2"));
  Edit1 = static_cast<TEdit*>(Control("Edit1"));
  Edit2 = static_cast<TEdit*>(Control("Edit2"));
  GroupBox3 = static_cast<TGroupBox*>(Control("GroupBox3"));
  RadioButton3 = static_cast<TRadioButton*>(Control("RadioButton3"));
  RadioButton4 = static_cast<TRadioButton*>(Control("RadioButton4"));
  GroupBox4 = static_cast<TGroupBox*>(Control("GroupBox4"));
  RadioButton1 = static_cast<TRadioButton*>(Control("RadioButton1"));
  RadioButton2 = static_cast<TRadioButton*>(Control("RadioButton2"));

  Wire();
  PlaceFieldsAfterTheirLabels();

  // The record's commands: in the result boxes' context menu after Copy, and in the window's
  // system menu.
  const std::pair<UINT, std::wstring> commands[] = {
      {kRecordAddCommand, ToWide(form::MenuItem(form::RecordAction::Add))},
      {kRecordOpenCommand, ToWide(form::MenuItem(form::RecordAction::Open))}};
  for (TStaticText* box : {StaticText1, StaticText2})
    box->MenuCommands.assign(std::begin(commands), std::end(commands));
  if (HMENU system = GetSystemMenu(handle_, FALSE)) {
    AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
    for (const auto& [id, text] : commands) AppendMenuW(system, MF_STRING, id, text.c_str());
  }
  focused_ = Control(window.activeControl)->Handle();
  CreateNotice();
}

TForm1::~TForm1() {
  record_.reset();
  if (handle_) DestroyWindow(handle_);
  owned_.clear();
  for (const auto& [id, font] : fonts_) DeleteObject(font);
  if (noticeFont_) DeleteObject(noticeFont_);
}

void TForm1::LayOut(int dpi) {
  dpi_ = dpi;
  std::map<char, HFONT> fonts;
  for (const form::Control& c : form::Controls()) {
    HFONT& font = fonts[c.font->id];
    if (!font) font = CreateFontOf(*c.font, dpi);
    TControl* control = Control(c.name);
    const RECT r = BoundsOf(c, font, dpi);
    SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(control->Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  fonts_.swap(fonts);
  for (const auto& [id, font] : fonts) DeleteObject(font);
  // The result boxes measure their figures again in their new font.
  StaticText1->FontChanged();
  StaticText2->FontChanged();
  // Laid out from the top left: nothing scrolled.
  for (int bar : {SB_HORZ, SB_VERT}) SetScrollPos(handle_, bar, 0, FALSE);
  scrolled_ = {0, 0};
  PlaceNotice();
  InvalidateRect(handle_, nullptr, TRUE);
}

// A screen reader names a field by the label in front of it in the order of the windows: each
// reading field goes right after its label, the nearest one to its left on its row ("R3" for
// Edit4, which is created after both labels of its group). The controls do not overlap, so the
// picture stays the same.
void TForm1::PlaceFieldsAfterTheirLabels() {
  for (const form::Control& field : form::Controls()) {
    if (field.cls != form::ControlClass::TEdit) continue;
    const form::Control* label = nullptr;
    for (const form::Control* c : form::ChildrenOf(field.parent))
      if (c->cls == form::ControlClass::TLabel && c->top == field.top && c->left < field.left &&
          (!label || c->left > label->left))
        label = c;
    if (label)
      SetWindowPos(Control(field.name)->Handle(), Control(label->name)->Handle(), 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

TControl* TForm1::Control(std::string_view name) const {
  const auto found = controls_.find(name);
  return found == controls_.end() ? nullptr : found->second;
}

// Every control event the description wires to a handler.
void TForm1::Wire() {
  for (const form::Wiring& w : form::Wirings()) {
    TControl* control = Control(w.control);
    switch (w.event) {
      case form::Event::OnKeyPress:
        static_cast<TEdit*>(control)->OnKeyPress = [this](TEdit* s, char& key) {
          Edit2KeyPress(s, key);
        };
        break;
      case form::Event::OnKeyUp:
        static_cast<TEdit*>(control)->OnKeyUp = [this](TEdit* s, std::uint16_t& key) {
          Edit3KeyUp(s, key);
        };
        break;
      case form::Event::OnExit:
        static_cast<TEdit*>(control)->OnExit = [this](TEdit* s) { Edit3Exit(s); };
        break;
      case form::Event::OnClick: {
        TNotifyEvent handler;
        if (w.handler == form::Handler::CheckBox2Click)
          handler = [this](TControl* s) { CheckBox2Click(s); };
        else
          handler = [this](TControl* s) { GroupBox4Click(s); };
        if (auto* box = dynamic_cast<TCheckBox*>(control)) box->OnClick = handler;
        if (auto* radio = dynamic_cast<TRadioButton*>(control)) radio->OnClick = handler;
        if (auto* group = dynamic_cast<TGroupBox*>(control)) group->OnClick = handler;
        break;
      }
    }
  }
}

void TForm1::Show() {
  ShowWindow(handle_, SW_SHOWNORMAL);
  UpdateWindow(handle_);
  // The active control gets the focus, with its text selected, as by the keyboard.
  FocusControl(focused_);
}

void TForm1::FocusControl(HWND control) {
  SetFocus(control);
  if (auto* edit = dynamic_cast<TEdit*>(TControl::FromHandle(control))) edit->SelectAll();
}

bool TForm1::IsDialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  if (!handle_ || (message.hwnd != handle_ && !IsChild(handle_, message.hwnd))) return false;
  // The controls the Tab key visits, in their order, as they stand now: shown, enabled, and
  // tab stops (of the radio buttons only the checked one of each group).
  std::vector<HWND> stops;
  for (const form::Control* c : form::TabSequence()) {
    HWND h = Control(c->name)->Handle();
    if (IsWindowVisible(h) && IsWindowEnabled(h) && (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP))
      stops.push_back(h);
  }
  if (stops.empty()) return true;
  const bool backwards = GetKeyState(VK_SHIFT) < 0;
  const std::size_t n = stops.size();
  std::size_t next = backwards ? n - 1 : 0;
  HWND focus = GetFocus();
  for (std::size_t i = 0; i < n; ++i)
    if (stops[i] == focus) next = backwards ? (i + n - 1) % n : (i + 1) % n;
  FocusControl(stops[next]);
  return true;
}

// ---- The measurement record -------------------------------------------------------------

record::Measurement TForm1::ShownMeasurement() const {
  record::Measurement m;
  m.twoPhase = CheckBox2->Checked();
  m.co50_7 = RadioButton3->Checked();
  m.r4_3183 = RadioButton1->Checked();
  m.readings = {Edit2->Text(), Edit4->Text(), m.twoPhase ? Edit1->Text() : std::string(),
                m.twoPhase ? Edit3->Text() : std::string()};
  m.tg = StaticText1->Caption();
  m.cx = StaticText2->Caption();
  return m;
}

RecordWindow* TForm1::Record() {
  if (!record_) record_ = std::make_unique<RecordWindow>(handle_);
  return record_.get();
}

void TForm1::AddToRecord() {
  const record::Measurement m = ShownMeasurement();
  const bool seen = record_ && record_->Shown();
  if (const std::optional<form::Refusal> why = form::RefusalOf(m)) {
    Record()->Refuse(*why);
    if (!seen) ShowNotice(form::notice::Refused(*why));
    return;
  }
  const RecordWindow::Added added = Record()->Add(m);
  // The window may have come up to say what it found in the journal: its status line says it.
  if (seen || added.number == 0 || record_->Shown()) return;
  ShowNotice(added.saved ? form::notice::Recorded(added.number)
                         : form::notice::NotSaved(added.number));
}

void TForm1::OpenRecord() {
  Record()->Open();
}

bool TForm1::IsRecordKey(MSG& message) {
  const bool inRecord =
      record_ && (message.hwnd == record_->Handle() || IsChild(record_->Handle(), message.hwnd));
  const bool inWindow = handle_ && (message.hwnd == handle_ || IsChild(handle_, message.hwnd));
  if (!inRecord && !inWindow) return false;
  // Ctrl+R and Ctrl+Shift+R (not with Alt: AltGr is Ctrl+Alt) are taken before the control
  // sees them: no field gets a character or a key press of them.
  if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
      message.wParam == 'R' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    if ((message.lParam & (1 << 30)) == 0) {  // not a repeat of a held key
      Guarded([&] {
        if (GetKeyState(VK_SHIFT) < 0)
          OpenRecord();
        else
          AddToRecord();
      });
    }
    return true;
  }
  return inRecord && record_->IsDialogKey(message);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* creating = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    creating->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->handle_) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  try {
    Guarded([&] { result = self->WndProc(message, wParam, lParam); });
  } catch (...) {
    result = 0;  // the error box itself failed (no memory left): nothing more to show
  }
  return result;
}

LRESULT TForm1::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (TControl::ParentMessage(message, wParam, lParam, result)) return result;
  if (message == QueueStateMessage()) return QueueState();
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The control that had the focus gets it back when the window is activated again.
        HWND focus = GetFocus();
        if (focus && IsChild(handle_, focus)) focused_ = focus;
      } else if (!HIWORD(wParam) && focused_ && IsWindowVisible(focused_) &&
                 IsWindowEnabled(focused_)) {
        SetFocus(focused_);
      }
      return 0;
    case WM_SETFOCUS:
      if (focused_ && IsWindowVisible(focused_) && IsWindowEnabled(focused_)) SetFocus(focused_);
      return 0;
    case WM_COMMAND:
      if (lParam == 0 &&
          (LOWORD(wParam) == kRecordAddCommand || LOWORD(wParam) == kRecordOpenCommand)) {
        if (LOWORD(wParam) == kRecordAddCommand)
          AddToRecord();
        else
          OpenRecord();
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kRecordAddCommand) {
        AddToRecord();
        return 0;
      }
      if ((wParam & 0xFFF0) == kRecordOpenCommand) {
        OpenRecord();
        return 0;
      }
      // Minimising the window minimises the application to its task-bar entry.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        ShowWindow(ApplicationWindow(), SW_MINIMIZE);
        return 0;
      }
      break;
    case WM_SIZE:
      UpdateScrollBars();
      break;
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI (or its scaling changed): the window takes the place
      // the system suggests, laid out for the new DPI.
      const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
      LayOut(HIWORD(wParam));
      SetWindowPos(handle_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      UpdateScrollBars();
      return 0;
    }
    case WM_TIMER:
      if (wParam == kNoticeTimer) {
        HideNotice();
        return 0;
      }
      break;
    case WM_HSCROLL:
      Scroll(SB_HORZ, wParam);
      return 0;
    case WM_VSCROLL:
      Scroll(SB_VERT, wParam);
      return 0;
    case WM_CLOSE:
      DestroyWindow(handle_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND window = handle_;
      handle_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

// ---- Scrolling: the window shows scroll bars when it is smaller than its controls --------

void TForm1::UpdateScrollBars() {
  const form::Window& window = form::MainWindow();
  RECT client;
  GetClientRect(handle_, &client);
  const int extent[2] = {Scaled(window.clientWidth, dpi_), Scaled(window.clientHeight, dpi_)};
  // Where everything fits once the bars are gone, the bars go.
  const LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
  const int fullWidth = client.right + ((style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int fullHeight =
      client.bottom + ((style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  const bool fits = fullWidth >= extent[0] && fullHeight >= extent[1];
  if (fits && !(style & (WS_HSCROLL | WS_VSCROLL)) && scrolled_.x == 0 && scrolled_.y == 0)
    return;  // all in view, nothing scrolled, no bars: nothing to do
  const int page[2] = {fits ? fullWidth : client.right, fits ? fullHeight : client.bottom};
  const int bars[2] = {SB_HORZ, SB_VERT};
  for (int k = 0; k < 2; ++k) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = extent[k] - 1;
    info.nPage = static_cast<UINT>(page[k] > 0 ? page[k] : 0);
    SetScrollInfo(handle_, bars[k], &info, TRUE);
  }
  Scroll(SB_HORZ, SB_ENDSCROLL);
  Scroll(SB_VERT, SB_ENDSCROLL);
}

void TForm1::Scroll(int bar, WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(handle_, bar, &info);
  int position = info.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP:
      position -= Scaled(kScrollLine, dpi_);
      break;
    case SB_LINEDOWN:
      position += Scaled(kScrollLine, dpi_);
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = 0;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      break;
  }
  const int last = info.nMax - static_cast<int>(info.nPage) + 1;
  position = std::max(0, std::min(position, last));
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(handle_, bar, &info, TRUE);
  LONG& scrolled = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
  const int delta = scrolled - position;
  if (delta == 0) return;
  scrolled = position;
  ScrollWindowEx(handle_, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr,
                 nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

// ---- Handlers ----------------------------------------------------------------------------

void TForm1::CheckBox2Click(TControl*) {
  form::CheckBox2Click(*this, Unit1::State);
}

void TForm1::BitBtn1Click(TControl*) {
  ShowResults(*this, Unit1::State);
}

void TForm1::Edit2KeyPress(TEdit* sender, char& key) {
  FilterKey(*sender, key);
}

void TForm1::Edit3KeyUp(TEdit* sender, std::uint16_t& key) {
  KeyReleased(*this, Unit1::State, *sender, key);
}

void TForm1::Edit3Exit(TEdit* sender) {
  CompleteOnLeave(*sender);
}

void TForm1::GroupBox4Click(TControl*) {
  form::GroupBox4Click(*this, Unit1::State);
}

// ---- FormView ----------------------------------------------------------------------------

bool TForm1::Checked(std::string_view control) const {
  TControl* c = Control(control);
  if (auto* box = dynamic_cast<TCheckBox*>(c)) return box->Checked();
  if (auto* radio = dynamic_cast<TRadioButton*>(c)) return radio->Checked();
  return false;
}

void TForm1::SetEnabled(std::string_view control, bool enabled) {
  if (TControl* c = Control(control)) EnableWindow(c->Handle(), enabled);
}

void TForm1::SetVisible(std::string_view control, bool visible) {
  if (TControl* c = Control(control)) ShowWindow(c->Handle(), visible ? SW_SHOW : SW_HIDE);
}

EditField& TForm1::Field(int number) const {
  switch (number) {
    case 1:
      return *Edit1;
    case 2:
      return *Edit2;
    case 3:
      return *Edit3;
    default:
      return *Edit4;
  }
}

void TForm1::FocusField(EditField& target) {
  if (auto* edit = dynamic_cast<TEdit*>(&target)) FocusControl(edit->Handle());
}

// The results are set as a pair, tg delta first: the pair is told once both are shown.
void TForm1::SetStaticText1(const std::string& text) {
  if (StaticText1->SetCaption(text)) resultsChanged_ = true;
}

void TForm1::SetStaticText2(const std::string& text) {
  if (StaticText2->SetCaption(text)) resultsChanged_ = true;
  if (!resultsChanged_) return;
  resultsChanged_ = false;
  AnnounceResults();
}

// ---- Screen readers ----------------------------------------------------------------------

void TForm1::AnnounceResults() {
  const std::wstring tanDelta = StaticText1->Figure();
  const std::wstring cx = StaticText2->Figure();
  const std::wstring speech = tanDelta.empty() || cx.empty()
                                  ? std::wstring()
                                  : L"tg \u03B4 " + tanDelta + L" %, Cx " + cx + L" pF";
  if (speech == told_) return;
  told_ = speech;
  // One control at a time carries the results: the one that has the focus when they change.
  TControl* focused = TControl::Focused();
  if (described_ && described_ != focused) described_->SetAnnouncement(L"");
  described_ = focused;
  if (!focused) return;
  focused->SetAnnouncement(speech);
  if (!speech.empty()) Announce(focused->Handle(), speech);
}

// ---- The notice of the record -----------------------------------------------------------

// A static text of the window's own after its controls (not in the description, so no control
// of it moves and the Tab order stays), hidden until a notice is shown.
void TForm1::CreateNotice() {
  notice_ =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0, 0, 0,
                      0, handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kRecordNotice)),
                      GetModuleHandleW(nullptr), nullptr);
  PlaceNotice();
}

// Its place under the result row at the window's DPI, in the window's font of that DPI; where
// the client area is scrolled, it moves with the controls.
void TForm1::PlaceNotice() {
  if (!notice_) return;
  HFONT font = CreateFontOf(kNoticeFont, dpi_);
  SendMessageW(notice_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (noticeFont_) DeleteObject(noticeFont_);
  noticeFont_ = font;
  const form::notice::Place& at = form::notice::kPlace;
  SetWindowPos(notice_, nullptr, Scaled(at.left, dpi_) - scrolled_.x,
               Scaled(at.top, dpi_) - scrolled_.y, Scaled(at.width, dpi_), Scaled(at.height, dpi_),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::ShowNotice(const std::string& text) {
  const std::wstring wide = ToWide(text);
  SetWindowTextW(notice_, wide.c_str());
  ShowWindow(notice_, SW_SHOWNA);
  InvalidateRect(notice_, nullptr, TRUE);
  SetTimer(handle_, kNoticeTimer, form::notice::kShownFor, nullptr);
  // Told as the results are: the focused control describes it for a while and raises the
  // description change, which screen readers speak for the focus.
  TControl* focused = TControl::Focused();
  if (described_ && described_ != focused) described_->SetAnnouncement(L"");
  described_ = focused;
  if (!focused) return;
  focused->SetAnnouncement(wide);
  Announce(focused->Handle(), wide);
}

// The notice goes; the control that told it describes the results again.
void TForm1::HideNotice() {
  KillTimer(handle_, kNoticeTimer);
  ShowWindow(notice_, SW_HIDE);
  if (described_) described_->SetAnnouncement(told_);
}

}  // namespace tgdelta::win32
