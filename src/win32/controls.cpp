#include "win32/controls.h"

#include <commctrl.h>
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "entry/paste.h"
#include "win32/dispatch.h"
#include "win32/text.h"

namespace tgdelta::win32 {

namespace {

std::u16string_view U16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// Ctrl held without Alt: a chord, not AltGr (which types characters of its own).
bool ControlChord() {
  return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

// The character codes that Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z give.
constexpr WPARAM kCopy = 3, kPaste = 22, kCut = 24, kUndo = 26;

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  const std::u16string wide = Widen(utf8);
  return {wide.begin(), wide.end()};
}

std::string FromWide(std::wstring_view wide) {
  return Narrow(U16(wide));
}

bool CommonControlsReady(DWORD classes) {
  HMODULE library = LoadLibraryW(L"comctl32.dll");
  if (!library) return false;
  using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = reinterpret_cast<Init>(
      reinterpret_cast<void*>(GetProcAddress(library, "InitCommonControlsEx")));
  const INITCOMMONCONTROLSEX wanted{sizeof(INITCOMMONCONTROLSEX), classes};
  return init && init(&wanted);
}

void CopyToClipboard(HWND owner, std::wstring_view text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    auto* data = static_cast<wchar_t*>(GlobalLock(memory));
    text.copy(data, text.size());
    data[text.size()] = L'\0';
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

// ---- TControl ----------------------------------------------------------------------------

namespace {
TControl* g_focused = nullptr;
}  // namespace

TControl* TControl::Focused() {
  return g_focused;
}

TControl::~TControl() {
  if (handle_) {
    HWND window = handle_;
    Detach();
    DestroyWindow(window);
  }
}

void TControl::Detach() {
  if (g_focused == this) g_focused = nullptr;
  SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  handle_ = nullptr;
}

void TControl::Create(const wchar_t* windowClass, DWORD style, DWORD exStyle,
                      const std::string& caption, const Placement& place) {
  const RECT& r = place.bounds;
  handle_ = CreateWindowExW(
      exStyle, windowClass, ToWide(caption).c_str(), style | place.state | WS_CHILD, r.left, r.top,
      r.right - r.left, r.bottom - r.top, place.parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), GetModuleHandleW(nullptr), nullptr);
  if (!handle_) throw std::runtime_error("the control " + name_ + " cannot be created");
  // The window's user data leads back to the control (the system's controls leave it to the
  // program); the control's procedure goes first and passes on to the class's own.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
}

void TControl::SetTextColour(COLORREF colour, bool system) {
  colour_ = colour;
  systemColour_ = system;
}

void TControl::SetAccessibleTexts(std::string_view name, std::string_view description) {
  accessibleName_ = ToWide(name);
  accessibleDescription_ = ToWide(description);
}

bool TControl::AccessibleName(std::wstring& name) const {
  if (accessibleName_.empty()) return false;
  name = accessibleName_;
  return true;
}

bool TControl::AccessibleDescription(std::wstring& description) const {
  const std::wstring& own = announcement_.empty() ? accessibleDescription_ : announcement_;
  if (own.empty()) return false;
  description = own;
  return true;
}

TControl* TControl::FromHandle(HWND window) {
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
  auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return control && control->handle_ == window ? control : nullptr;
}

bool TControl::ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
        child->Notify(HIWORD(wParam));
        result = 0;
        return true;
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
        result = reinterpret_cast<LRESULT>(child->CtlColor(reinterpret_cast<HDC>(wParam)));
        return true;
      }
      return false;
    default:
      return false;
  }
}

HBRUSH TControl::CtlColor(HDC dc) {
  SetTextColor(dc, systemColour_ ? GetSysColor(COLOR_WINDOWTEXT) : colour_);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT TControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return Default(message, wParam, lParam);
}

LRESULT TControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(original_, handle_, message, wParam, lParam);
}

LRESULT CALLBACK TControl::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TControl* control = FromHandle(window);
  if (!control) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_SETFOCUS) g_focused = control;
  if (message == WM_KILLFOCUS && g_focused == control) g_focused = nullptr;
  if (message == WM_GETOBJECT) {
    // The control's accessible object: the standard one with the control's own texts.
    const LRESULT object = AccessibleObject(window, wParam, lParam, [](HWND w) {
      return static_cast<const AccessibleTexts*>(FromHandle(w));
    });
    if (object) return object;
  }
  if (message == WM_NCDESTROY) {
    const WNDPROC original = control->original_;
    control->Detach();
    return CallWindowProcW(original, window, message, wParam, lParam);
  }
  // No exception leaves a window procedure: the system's code is between it and the loop.
  LRESULT result = 0;
  try {
    Guarded([&] { result = control->WndProc(message, wParam, lParam); });
  } catch (...) {
    result = 0;  // the error box itself failed (no memory left): nothing more to show
  }
  return result;
}

// ---- TEdit -------------------------------------------------------------------------------

TEdit::TEdit(const std::string& name, const Placement& place) : TControl(name) {
  Create(L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, "", place);
  SendMessageW(Handle(), EM_SETLIMITTEXT, kLongestText, 0);  // typing beyond it beeps
}

std::string TEdit::Text() const {
  return FromWide(WindowText(Handle()));
}

void TEdit::SetText(const std::string& text) {
  const std::wstring wide = ToWide(text);
  if (wide != WindowText(Handle())) SetWindowTextW(Handle(), wide.c_str());
}

void TEdit::Selection(DWORD& start, DWORD& end) const {
  start = end = 0;
  SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
}

int TEdit::SelStart() const {
  DWORD start, end;
  Selection(start, end);
  return static_cast<int>(Utf8Position(U16(WindowText(Handle())), start));
}

int TEdit::SelLength() const {
  DWORD start, end;
  Selection(start, end);
  if (start == end) return 0;
  const std::wstring text = WindowText(Handle());
  return static_cast<int>(Utf8Position(U16(text), end) - Utf8Position(U16(text), start));
}

void TEdit::DeleteSelection() {
  DWORD start, end;
  Selection(start, end);
  if (start != end) SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

void TEdit::SetCaret(int position) {
  const auto at = static_cast<WPARAM>(Utf16Position(U16(WindowText(Handle())), position));
  SendMessageW(Handle(), EM_SETSEL, at, static_cast<LPARAM>(at));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void TEdit::SelectAll() {
  SendMessageW(Handle(), EM_SETSEL, 0, -1);
}

HBRUSH TEdit::CtlColor(HDC dc) {
  TControl::CtlColor(dc);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

void TEdit::TypeCharacter(WPARAM code, LPARAM lParam) {
  // The rules see 8-bit characters: Latin-1 codes stand for themselves, anything beyond is a
  // character none of them accepts.
  constexpr char kForeign = 0x1A;
  const char typed = code < 256 ? static_cast<char>(code) : kForeign;
  char key = typed;
  if (OnKeyPress && !Guarded([&] { OnKeyPress(this, key); })) key = 0;
  if (key == 0) return;
  const WPARAM applied = key == typed ? code : static_cast<unsigned char>(key);
  Default(WM_CHAR, applied, lParam);
}

void TEdit::PasteReading() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(Handle())) return;
  std::wstring pasted;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      pasted = text;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  // A reading from a spreadsheet or a report comes in as its number (trimmed, decimal comma
  // read as a point); anything else as it stands, up to its first line break (the field holds
  // one line).
  std::wstring reading = ToWide(PastedReading(FromWide(pasted)));
  reading.resize(std::min(reading.size(), reading.find_first_of(L"\r\n")));
  // Not cut to what fits: a reading cut short is another reading.
  DWORD start, end;
  Selection(start, end);
  const auto kept = static_cast<std::size_t>(GetWindowTextLengthW(Handle())) - (end - start);
  if (kept + reading.size() > static_cast<std::size_t>(kLongestText)) {
    MessageBeep(MB_OK);
    return;
  }
  SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(reading.c_str()));
}

void TEdit::KeyReleased(WPARAM virtualKey) {
  // Only the release of a key pressed here, and not held while an error box opened: a key
  // pressed in an error box (or in another control) and released after the focus came back
  // is not this field's.
  const auto pressed = pressedKeys_.find(virtualKey);
  if (pressed == pressedKeys_.end()) return;
  const bool heldOverABox = pressed->second != ErrorBoxesOpened();
  pressedKeys_.erase(pressed);
  if (heldOverABox || !OnKeyUp) return;
  auto key = static_cast<std::uint16_t>(virtualKey);
  Guarded([&] { OnKeyUp(this, key); });
}

LRESULT TEdit::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if ((lParam & (1 << 30)) == 0) pressedKeys_[wParam] = ErrorBoxesOpened();  // not a repeat
      if (message == WM_KEYDOWN && wParam == 'A' && ControlChord()) {
        SelectAll();
        return 0;
      }
      if (message == WM_KEYDOWN && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 &&
          GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
        PasteReading();  // Shift+Insert, which the system's field pastes with by itself
        return 0;
      }
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const LRESULT result = Default(message, wParam, lParam);
      KeyReleased(wParam);
      return result;
    }
    case WM_CHAR:
      // With Ctrl held (not AltGr) the system gives control characters only: the field's own
      // clipboard and undo commands, which are no typed characters, and chords that type
      // nothing (Ctrl+H would otherwise be a Backspace).
      if (wParam < 32 && ControlChord()) {
        if (wParam == kCopy || wParam == kPaste || wParam == kCut || wParam == kUndo)
          return Default(message, wParam, lParam);
        return 0;  // Ctrl+A selected all at the key's press
      }
      TypeCharacter(wParam, lParam);
      return 0;
    case WM_IME_CHAR:
      TypeCharacter(wParam, lParam);
      return 0;
    case WM_PASTE:  // Ctrl+V, Shift+Insert, the context menu
      PasteReading();
      return 0;
    case WM_IME_COMPOSITION:
      // A composed text arrives as WM_IME_CHAR, one character at a time, through the filter.
      if (lParam & GCS_RESULTSTR) return DefWindowProcW(Handle(), message, wParam, lParam);
      break;
    case WM_KILLFOCUS: {
      pressedKeys_.clear();
      const LRESULT result = Default(message, wParam, lParam);
      // Leaving for another control of the window; not an error box, a menu or another
      // program taking the focus for a while.
      const auto to = reinterpret_cast<HWND>(wParam);
      HWND window = GetAncestor(Handle(), GA_ROOT);
      if (to && to != window && GetAncestor(to, GA_ROOT) == window && OnExit)
        Guarded([&] { OnExit(this); });
      return result;
    }
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

// ---- TLabel, TStaticText -----------------------------------------------------------------

TLabel::TLabel(const std::string& name, const std::string& caption, const Placement& place)
    : TControl(name) {
  Create(L"STATIC", SS_LEFT | SS_NOPREFIX, 0, caption, place);
}

SIZE TLabel::CaptionSize(const std::string& caption, HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = ToWide(caption);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {size.cx, metrics.tmHeight};
}

TStaticText::TStaticText(const std::string& name, const Placement& place) : TControl(name) {
  // A figure wider than the box ends in an ellipsis; its text (what a screen reader says, what
  // Copy takes) stays whole, and a tooltip shows it. SS_NOTIFY: the box takes the mouse, for its
  // context menu and its tooltip.
  Create(L"STATIC", SS_CENTER | SS_SUNKEN | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY, 0, "", place);
}

namespace {

// The common controls' tooltip class, loaded the first time a figure needs a tooltip: most
// sessions never show one, and the program starts without loading the library.
bool ToolTipClassReady() {
  static const bool ready = CommonControlsReady(ICC_BAR_CLASSES);
  return ready;
}

// The tooltip's record of a box: the box is the tool, named by its window on its parent.
TTTOOLINFOW ToolOf(HWND box, wchar_t* text) {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the common controls
  tool.hwnd = GetParent(box);
  tool.uId = reinterpret_cast<UINT_PTR>(box);
  tool.lpszText = text;
  return tool;
}

}  // namespace

void TStaticText::CreateToolTip() {
  if (!ToolTipClassReady()) return;  // no tooltip; the box works without one
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                         WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(Handle(), GA_ROOT), nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  if (!tip_) return;
  // The box is the tool; the box passes its mouse messages on (TTM_RELAYEVENT), so the tooltip
  // does not take over the box's window procedure. An empty text shows no tooltip.
  TTTOOLINFOW tool = ToolOf(Handle(), const_cast<wchar_t*>(L""));
  tool.uFlags = TTF_IDISHWND;
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

TStaticText::~TStaticText() {
  if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
  ForgetMeasure();
}

void TStaticText::ForgetMeasure() {
  if (!measure_) return;
  SelectObject(measure_, unselected_);
  DeleteDC(measure_);
  measure_ = nullptr;
}

void TStaticText::FontChanged() {
  ForgetMeasure();
  if (!caption_.empty()) UpdateToolTip();
}

LRESULT TStaticText::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (tip_ && message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
    MSG relayed{Handle(), message, wParam, lParam, 0, {}};
    SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  if (message != WM_CONTEXTMENU) return Default(message, wParam, lParam);
  // Copy of the whole figure, without taking the focus from the field being typed in.
  const std::wstring figure = Figure();
  HMENU menu = CreatePopupMenu();
  constexpr UINT kCopy = 1;
  AppendMenuW(menu, MF_STRING | (figure.empty() ? MF_GRAYED : 0), kCopy, L"&Copy");
  if (!MenuCommands.empty()) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (const auto& [id, text] : MenuCommands) AppendMenuW(menu, MF_STRING, id, text.c_str());
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (at.x == -1 && at.y == -1) {
    RECT r;
    GetWindowRect(Handle(), &r);
    at = {r.left, r.bottom};
  }
  const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x,
                                     at.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen == kCopy) {
    CopyToClipboard(Handle(), figure);
  } else if (chosen != 0) {
    SendMessageW(GetAncestor(Handle(), GA_ROOT), WM_COMMAND, static_cast<WPARAM>(chosen), 0);
  }
  return 0;
}

bool TStaticText::SetCaption(const std::string& text) {
  if (text == caption_) return false;
  caption_ = text;
  SetWindowTextW(Handle(), ToWide(text).c_str());
  UpdateToolTip();
  return true;
}

bool TStaticText::AccessibleName(std::wstring& name) const {
  name = Figure();
  return true;
}

std::string TStaticText::Caption() const {
  return caption_;
}

std::wstring TStaticText::Figure() const {
  const std::wstring text = ToWide(caption_);
  const auto first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

void TStaticText::UpdateToolTip() {
  // Too wide: the caption, in the box's font, is wider than the inside of the box. The box's
  // own memory device context with its font, and the width inside its frame, are made at the
  // first figure and again only when the box gets another font (FontChanged): making them is a
  // round trip to the window server under wine, and this runs for every new figure.
  if (!measure_) {
    measure_ = CreateCompatibleDC(nullptr);
    unselected_ =
        SelectObject(measure_, reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0)));
    RECT inside;
    GetClientRect(Handle(), &inside);
    insideWidth_ = inside.right - inside.left;
  }
  const std::wstring text = ToWide(caption_);
  SIZE size{};
  GetTextExtentPoint32W(measure_, text.c_str(), static_cast<int>(text.size()), &size);
  std::wstring tip = size.cx > insideWidth_ ? Figure() : std::wstring();
  if (tip == tipText_) return;
  if (!tip_) CreateToolTip();
  if (!tip_) return;
  tipText_ = std::move(tip);
  TTTOOLINFOW tool = ToolOf(Handle(), tipText_.data());
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::wstring TStaticText::ToolTipText() const {
  if (!tip_) return L"";
  std::wstring text(1024, L'\0');
  TTTOOLINFOW tool = ToolOf(Handle(), text.data());
  SendMessageW(tip_, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
  text.resize(wcslen(text.c_str()));
  return text;
}

// ---- TCheckBox ---------------------------------------------------------------------------

TCheckBox::TCheckBox(const std::string& name, const std::string& caption, const Placement& place)
    : TControl(name) {
  Create(L"BUTTON", BS_AUTOCHECKBOX, 0, caption, place);
}

bool TCheckBox::Checked() const {
  return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::Notify(WORD code) {
  if (code == BN_CLICKED && OnClick) Guarded([&] { OnClick(this); });
}

// ---- TRadioButton ------------------------------------------------------------------------

TRadioButton::TRadioButton(const std::string& name, const std::string& caption,
                           const Placement& place)
    : TControl(name) {
  Create(L"BUTTON", BS_RADIOBUTTON, 0, caption, place);
}

bool TRadioButton::Checked() const {
  return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TRadioButton::Check() {
  HWND parent = GetParent(Handle());
  for (HWND sibling = GetWindow(parent, GW_CHILD); sibling;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (dynamic_cast<TRadioButton*>(FromHandle(sibling)) == nullptr) continue;
    const bool self = sibling == Handle();
    SendMessageW(sibling, BM_SETCHECK, self ? BST_CHECKED : BST_UNCHECKED, 0);
    const LONG_PTR style = GetWindowLongPtrW(sibling, GWL_STYLE);
    SetWindowLongPtrW(sibling, GWL_STYLE, self ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  }
}

void TRadioButton::CheckByOperator() {
  if (Checked()) return;  // the checked button clicked again: no event
  Check();
  if (OnClick) Guarded([&] { OnClick(this); });
}

void TRadioButton::Notify(WORD code) {
  if (code == BN_CLICKED) CheckByOperator();
}

LRESULT TRadioButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN &&
      (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)) {
    // The arrow keys move the check to the previous or next button of the group.
    const bool forward = wParam == VK_DOWN || wParam == VK_RIGHT;
    HWND parent = GetParent(Handle());
    std::vector<TRadioButton*> group;
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (auto* radio = dynamic_cast<TRadioButton*>(FromHandle(w))) group.push_back(radio);
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (group[i] != this) continue;
      TRadioButton* next = group[(i + (forward ? 1 : group.size() - 1)) % group.size()];
      SetFocus(next->Handle());
      next->CheckByOperator();
      break;
    }
    return 0;
  }
  return Default(message, wParam, lParam);
}

// ---- TGroupBox ---------------------------------------------------------------------------

TGroupBox::TGroupBox(const std::string& name, const std::string& caption, const Placement& place)
    : TControl(name) {
  Create(L"BUTTON", BS_GROUPBOX, WS_EX_CONTROLPARENT, caption, place);
}

LRESULT TGroupBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ParentMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ERASEBKGND: {
      // The frame draws only its line and caption: the face colour fills the rest.
      RECT area;
      GetClientRect(Handle(), &area);
      FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_NCHITTEST:
      return HTCLIENT;  // the frame's own area takes the mouse (the system lets it through)
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      pressed_ = true;
      SetCapture(Handle());
      return 0;
    case WM_LBUTTONUP: {
      const bool wasPressed = pressed_;
      pressed_ = false;
      if (!wasPressed) return 0;
      ReleaseCapture();
      RECT area;
      GetClientRect(Handle(), &area);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&area, at) && OnClick) Guarded([&] { OnClick(this); });
      return 0;
    }
    case WM_CAPTURECHANGED:
      pressed_ = false;
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace tgdelta::win32
