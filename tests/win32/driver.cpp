/*
 * Starts tgdelta.exe as a separate process, drives it with synthesized keyboard and mouse input,
 * and reads its state back through window messages. Program's constructor finds the main window
 * and records its controls by name, and the other methods look controls up in that table. Input
 * helpers send their events and then call Settle, which waits until the program reports an empty
 * queue and turns an unexpected dialog into a Failure. boxesAllowed_ is the shared switch that
 * suspends this check while BoxAfter provokes a box on purpose. Screenshot works apart from that,
 * copying a window's pixels off the screen for counting colours or saving.
 */
#include "driver.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "form/description.h"
#include "win32/control_ids.h"

namespace tgdelta::win32test {

// Program's constructor builds its command line from program, so that path must be set before the
// first Program is created.
std::wstring Paths::program;
std::wstring Paths::calc;
std::wstring Paths::hook;
std::wstring Paths::data;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartDeadline = std::chrono::seconds(60);
constexpr auto kSettleDeadline = std::chrono::seconds(20);
constexpr UINT kAnswerTimeoutMs = 10000;

// Registering the same string gives the same message number in every process of the session, so
// the number can be sent across the process boundary. WaitIdle takes an answer of 0 to mean that
// nothing is waiting.
UINT QueueStateMessage() {
  static const UINT message = RegisterWindowMessageW(L"tgdelta.QueueState");
  return message;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// The LPARAM carries the address of the caller's vector. Returning TRUE keeps the enumeration
// going to the last window.
BOOL CALLBACK Collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// The class must match exactly, and windows of other processes are dropped, so another running
// copy of the program is not mistaken for this one.
std::vector<HWND> TopLevelWindows(DWORD process, std::wstring_view windowClass,
                                  bool shownOnly = true) {
  std::vector<HWND> all, found;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  for (HWND window : all)
    if (ProcessOf(window) == process && ClassOf(window) == windowClass &&
        (!shownOnly || IsWindowVisible(window)))
      found.push_back(window);
  return found;
}

}  // namespace

// EnumChildWindows also descends into children of children, so controls nested inside a group or
// panel are found too.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

namespace {

// These keys share scan codes with the numeric keypad, or exist only with the extended prefix.
// Without the flag, Shift with an arrow could be taken for a keypad key.
bool ExtendedKey(WORD vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT:
    case VK_DELETE:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

// SendInput returns the number of events inserted, so anything but 1 means that the input was
// blocked.
void Send(INPUT input) {
  if (SendInput(1, &input, sizeof input) != 1) throw Failure("SendInput failed");
}

// Control ids run consecutively from kFirstControlId in the order of form::Controls(), so
// kFirstControlId + 2 names the third entry. An id outside that range gives an empty name.
std::string NameOfId(int id) {
  const auto controls = form::Controls();
  const int index = id - win32::kFirstControlId;
  if (index < 0 || index >= static_cast<int>(controls.size())) return {};
  return std::string(controls[static_cast<std::size_t>(index)].name);
}

}  // namespace

// The first call measures and the second converts. Empty input returns early because the API
// rejects a length of 0. The explicit length keeps a terminator out of the result.
std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// The text is asked for by message because GetWindowText does not fetch the text of a control in
// another process. The timeouts turn a hung program into a Failure instead of a hung test. The
// buffer has room for the terminator, and the final resize cuts it to what was really copied.
std::string WindowTextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_BLOCK, kAnswerTimeoutMs, &length))
    throw Failure("a window does not answer WM_GETTEXTLENGTH");
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                           SMTO_BLOCK, kAnswerTimeoutMs, &copied))
    throw Failure("a window does not answer WM_GETTEXT");
  text.resize(copied);
  return Utf8(text);
}

// ---- Program -----------------------------------------------------------------------------

Program::Program() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command line, so it needs a mutable string. The quotes keep
  // a path with spaces together as one argument.
  std::wstring commandLine = L"\"" + Paths::program + L"\"";
  if (!CreateProcessW(Paths::program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process_))
    throw Failure("tgdelta.exe cannot be started");
  const auto deadline = Clock::now() + kStartDeadline;
  // Polls every 20 ms until the window is shown. An early end of the process is reported at once
  // rather than after the full 60 seconds.
  while (!main_) {
    const std::vector<HWND> windows = TopLevelWindows(process_.dwProcessId, L"TForm1");
    if (!windows.empty()) main_ = windows.front();
    if (!Running()) throw Failure("tgdelta.exe ended at start");
    if (Clock::now() > deadline) throw Failure("the window did not appear");
    if (!main_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  thread_ = GetWindowThreadProcessId(main_, nullptr);
  application_ = GetWindow(main_, GW_OWNER);
  // The handles are looked up once and kept for the life of the Program. Children whose id is not
  // in the description are left out, so Control() throws for them.
  for (HWND child : Children(main_)) {
    const std::string name = NameOfId(GetDlgCtrlID(child));
    if (!name.empty()) controls_.emplace(name, child);
  }
  Settle();
  // SendInput delivers keystrokes to whatever window is in the foreground, so the main window has
  // to be there before any test types.
  if (GetForegroundWindow() != main_) {
    SetForegroundWindow(main_);
    Settle();
  }
}

Program::~Program() {
  if (!Running()) {
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    return;
  }
  // Ended at once: closing is tested by the tests that close, and a closing window waits for
  // a window manager that Xvfb does not have.
  TerminateProcess(process_.hProcess, 99);
  // TerminateProcess returns before the process is gone. The wait keeps its windows from lingering
  // into the next test.
  WaitForSingleObject(process_.hProcess, 10000);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

// A process handle becomes signalled when the process ends, so a wait of zero milliseconds that
// times out means it is still running.
bool Program::Running() const {
  return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> Program::Windows(std::wstring_view windowClass, bool shownOnly) const {
  return TopLevelWindows(process_.dwProcessId, windowClass, shownOnly);
}

HWND Program::Control(std::string_view name) const {
  const auto found = controls_.find(name);
  if (found == controls_.end()) throw Failure("no control " + std::string(name));
  return found->second;
}

std::string Program::Text(std::string_view name) const {
  return WindowTextOf(Control(name));
}

// Joins both result fields so that one comparison covers them: "1.20|161.4" when filled, " | "
// when each holds a single space.
std::string Program::Results() const {
  return Text("StaticText1") + "|" + Text("StaticText2");
}

// If the control does not answer, state stays 0 and the result is false, the same as for an
// unchecked button.
bool Program::Checked(std::string_view name) const {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(Control(name), BM_GETCHECK, 0, 0, SMTO_BLOCK, kAnswerTimeoutMs, &state);
  return state == BST_CHECKED;
}

bool Program::Visible(std::string_view name) const {
  return IsWindowVisible(Control(name));
}

bool Program::Enabled(std::string_view name) const {
  return IsWindowEnabled(Control(name));
}

// True only if every bit in style is set, not just one of them.
bool Program::HasStyle(std::string_view name, LONG_PTR style) const {
  return (GetWindowLongPtrW(Control(name), GWL_STYLE) & style) == style;
}

// GetFocus would see only this thread's own windows, so the program's GUI thread is queried
// instead. The result is empty both when nothing has the focus and when the focused window's id is
// not in the description.
std::string Program::Focused() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(thread_, &info) || !info.hwndFocus) return {};
  return NameOfId(GetDlgCtrlID(info.hwndFocus));
}

RECT Program::Rect(std::string_view name) const {
  RECT rect{};
  GetWindowRect(Control(name), &rect);
  return rect;
}

// EM_GETSEL returns start and end packed into the low and high 16 bits, so this form holds
// positions only up to 65535.
std::pair<int, int> Program::Selection(std::string_view name) const {
  DWORD_PTR selection = 0;
  SendMessageTimeoutW(Control(name), EM_GETSEL, 0, 0, SMTO_BLOCK, kAnswerTimeoutMs, &selection);
  return {LOWORD(selection), HIWORD(selection)};
}

// Returns only after two empty-queue answers in a row, since any other answer starts the count
// again: answers of 3, 0, 1, 0, 0 give quiet = 0, 1, 0, 1, 2 and end the loop at the fifth. A
// program that ended, does not answer, or stays busy past the deadline raises a Failure.
void Program::WaitIdle() {
  const auto deadline = Clock::now() + kSettleDeadline;
  int quiet = 0;
  while (quiet < 2) {
    if (!Running()) throw Failure("tgdelta.exe ended");
    DWORD_PTR waiting = 0;
    if (!SendMessageTimeoutW(main_, QueueStateMessage(), 0, 0, SMTO_BLOCK, kAnswerTimeoutMs,
                             &waiting))
      throw Failure("tgdelta.exe does not answer (hangs)");
    quiet = waiting == 0 ? quiet + 1 : 0;
    if (Clock::now() > deadline) throw Failure("tgdelta.exe is still busy after 20 s");
    if (waiting != 0) Sleep(1);  // leave the processor to the program
  }
}

// Because the input methods finish here, an unexpected box fails the test at the action that
// opened it. The box check comes after the wait, when the program has handled its input.
void Program::Settle() {
  WaitIdle();
  if (boxesAllowed_) return;
  const std::vector<ErrorBox> boxes = Boxes();
  if (!boxes.empty())
    throw Failure("unexpected error box: " + boxes.front().caption + ": " + boxes.front().text);
}

// Sends one half of a keystroke without settling, so callers can build a whole chord before the
// program is waited for.
void Program::SendKey(WORD virtualKey, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags =
      (up ? KEYEVENTF_KEYUP : 0) | (ExtendedKey(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0);
  Send(input);
}

void Program::SendModifiers(unsigned modifiers, bool up) {
  if (modifiers & kShift) SendKey(VK_SHIFT, up);
  if (modifiers & kCtrl) SendKey(VK_CONTROL, up);
  if (modifiers & kAlt) SendKey(VK_MENU, up);
}

// The modifiers go down before the key and come up after it, and the wait comes only once
// everything is released, so no modifier is left held for the next input.
void Program::Key(WORD virtualKey, unsigned modifiers) {
  SendModifiers(modifiers, false);
  SendKey(virtualKey, false);
  SendKey(virtualKey, true);
  SendModifiers(modifiers, true);
  Settle();
}

// With KEYEVENTF_UNICODE the UTF-16 unit travels in wScan and wVk must be 0, which the zero
// initialisation provides.
void Program::TypeUnit(wchar_t unit) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = unit;
  input.ki.dwFlags = KEYEVENTF_UNICODE;
  Send(input);
  input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
  Send(input);
}

void Program::Type(std::string_view utf8) {
  const std::wstring text = Wide(utf8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // The low byte of VkKeyScanW's result is the virtual key and the high byte the shift state: 1
    // Shift, 2 Ctrl, 4 Alt. On a US layout '%' gives 0x0135, so key 0x35 is sent with Shift.
    // Characters that need Ctrl or Alt fail the mask of 6 and go to TypeUnit, as do control and
    // non-ASCII characters.
    const SHORT scan = c < 0x80 && c >= 0x20 ? VkKeyScanW(c) : -1;
    if (scan != -1 && (HIBYTE(scan) & 6) == 0) {
      Key(LOBYTE(scan), (HIBYTE(scan) & 1) ? kShift : kNone);
      continue;
    }
    // Characters the keyboard has no key for come as the system's packet keys.
    TypeUnit(c);
    // Both halves of a surrogate pair are sent before settling, so the program is not examined
    // with half a character. U+1F600, for example, goes out as D83D and then DE00.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) TypeUnit(text[++i]);
    Settle();
  }
}

void Program::Mnemonic(std::string_view utf8) {
  const std::wstring text = Wide(utf8);
  if (text.size() != 1) throw Failure("a mnemonic is one character: " + std::string(utf8));
  // Given a value with a zero high part instead of a pointer, CharUpperW converts that single
  // character and returns it the same way. The virtual keys of A to Z and 0 to 9 equal their
  // upper-case character codes, so the result can go straight to Key; other characters are sent as
  // Unicode input with Alt held.
  const wchar_t c = static_cast<wchar_t>(
      reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(UINT_PTR{text[0]}))));
  if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return Key(static_cast<WORD>(c), kAlt);
  SendModifiers(kAlt, false);
  TypeUnit(text[0]);
  SendModifiers(kAlt, true);
  Settle();
}

// The button events carry no position and act where the cursor is, so the cursor has to be moved
// first.
void Program::ClickAt(POINT screen, bool right) {
  SetCursorPos(screen.x, screen.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  Send(input);
  input.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  Send(input);
  Settle();
}

// The offsets are counted in pixels from the control's outer top-left corner and are not scaled
// here; a test at 144 DPI has to scale them itself.
void Program::Click(std::string_view name, int x, int y, bool right) {
  RECT rect;
  GetWindowRect(Control(name), &rect);
  ClickAt({rect.left + x, rect.top + y}, right);
}

void Program::SetClipboard(std::wstring_view text) {
  // Only one window at a time can hold the clipboard open, so a refusal is retried every 10 ms for
  // about a second.
  for (int attempt = 0; !OpenClipboard(nullptr); ++attempt) {
    if (attempt > 100) throw Failure("the clipboard cannot be opened");
    Sleep(10);
  }
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* data = static_cast<wchar_t*>(GlobalLock(memory));
  text.copy(data, text.size());
  data[text.size()] = L'\0';
  GlobalUnlock(memory);
  // Once this succeeds the system owns the memory, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

std::wstring Program::Clipboard() {
  for (int attempt = 0; !OpenClipboard(nullptr); ++attempt) {
    if (attempt > 100) throw Failure("the clipboard cannot be opened");
    Sleep(10);
  }
  std::wstring text;
  // The handle still belongs to the clipboard, so the text is copied out before closing and the
  // handle is not freed. Without Unicode text on the clipboard the result is empty.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Gathers every visible window of the system's dialog class in the process, not only error boxes.
// The text is the first non-empty static that is not an icon, and hidden buttons are skipped. The
// rectangle and the main window's disabled state are filled in by CloseBox.
std::vector<ErrorBox> Program::Boxes() const {
  std::vector<ErrorBox> boxes;
  for (HWND window : TopLevelWindows(process_.dwProcessId, L"#32770")) {
    ErrorBox box;
    box.handle = window;
    box.owner = GetWindow(window, GW_OWNER);
    box.caption = WindowTextOf(window);
    for (HWND child : Children(window)) {
      const std::wstring cls = ClassOf(child);
      const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
      if (_wcsicmp(cls.c_str(), L"Button") == 0 && (style & WS_VISIBLE)) {
        box.buttons.push_back(WindowTextOf(child));
      } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        // The static control types are numbered values rather than separate flags, so the type
        // bits are masked out and compared whole.
        if ((style & SS_TYPEMASK) == SS_ICON)
          box.icon = true;
        else if (box.text.empty())
          box.text = WindowTextOf(child);
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Requires exactly one open box and presses Enter for its default button. Its rectangle and the
// main window's state are read first, because both are lost once it closes. Boxes are then
// disallowed while settling, so one that stays open or reappears raises a Failure, and the former
// setting is restored either way.
ErrorBox Program::CloseBox() {
  const std::vector<ErrorBox> boxes = Boxes();
  if (boxes.size() != 1)
    throw Failure("expected one error box, found " + std::to_string(boxes.size()));
  ErrorBox box = boxes.front();
  box.mainWindowDisabled = !IsWindowEnabled(main_);
  GetWindowRect(box.handle, &box.rect);
  SetForegroundWindow(box.handle);
  SendKey(VK_RETURN, false);
  SendKey(VK_RETURN, true);
  const bool allowed = boxesAllowed_;
  boxesAllowed_ = false;
  try {
    Settle();  // the Enter that closed the box opens none again
  } catch (...) {
    boxesAllowed_ = allowed;
    throw;
  }
  boxesAllowed_ = allowed;
  return box;
}

// The action's own Settle would throw on the box it is meant to provoke, so boxes are allowed
// before it runs. Restoring the saved value rather than false lets calls nest, and an action that
// opens no box fails in CloseBox.
ErrorBox Program::BoxAfter(const std::function<void()>& action) {
  const bool allowed = boxesAllowed_;
  boxesAllowed_ = true;
  try {
    action();
    ErrorBox box = CloseBox();
    boxesAllowed_ = allowed;
    return box;
  } catch (...) {
    boxesAllowed_ = allowed;
    throw;
  }
}

// Does not go through Key, whose Settle would throw as soon as the program had ended.
DWORD Program::CloseWithAltF4() {
  SendModifiers(kAlt, false);
  SendKey(VK_F4, false);
  SendKey(VK_F4, true);
  SendModifiers(kAlt, true);
  return WaitForExit();
}

// The process handle stays open, so the exit code can still be read; the destructor closes it
// later.
DWORD Program::WaitForExit() {
  if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0)
    throw Failure("tgdelta.exe did not end");
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return status;
}

// ---- Screenshot --------------------------------------------------------------------------

Screenshot::Screenshot(HWND window) {
  // The pixels come from the screen rather than from the window itself, so anything lying over the
  // window is captured as well.
  GetWindowRect(window, &rect_);
  width_ = rect_.right - rect_.left;
  height_ = rect_.bottom - rect_.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width_, height_);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width_, height_, screen, rect_.left, rect_.top, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so the old one is
  // put back first.
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height_), pixels_.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// The area is in screen coordinates and is clipped to the captured window, so an area wholly
// outside counts 0. COLORREF keeps red in the low byte while the pixels keep blue there, so
// RGB(255, 128, 0) is looked for as 0xFF8000.
int Screenshot::Count(const RECT& area, COLORREF colour) const {
  const std::uint32_t wanted = (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
                               (static_cast<std::uint32_t>(GetGValue(colour)) << 8) |
                               GetBValue(colour);
  int count = 0;
  for (LONG y = std::max(area.top, rect_.top); y < std::min(area.bottom, rect_.bottom); ++y)
    for (LONG x = std::max(area.left, rect_.left); x < std::min(area.right, rect_.right); ++x) {
      const std::uint32_t pixel =
          pixels_[static_cast<std::size_t>(y - rect_.top) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x - rect_.left)];
      // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is masked off before
      // comparing.
      if ((pixel & 0xFFFFFF) == wanted) ++count;
    }
  return count;
}

// The negative height matches the top-down order of pixels_, and four bytes per pixel leave the
// rows without padding. The pixels begin at offset 14 + 40 = 54, so a 10 by 10 picture makes a
// file of 454 bytes.
bool Screenshot::SaveBmp(const std::wstring& path) const {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width_;
  header.biHeight = -height_;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  const DWORD imageBytes = static_cast<DWORD>(pixels_.size() * 4);
  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + imageBytes;
  std::fwrite(&fileHeader, sizeof fileHeader, 1, file);
  std::fwrite(&header, sizeof header, 1, file);
  std::fwrite(pixels_.data(), 4, pixels_.size(), file);
  return std::fclose(file) == 0;
}

}  // namespace tgdelta::win32test
