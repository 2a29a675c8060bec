// Drives the real tgdelta.exe from a process of its own, as the operator would: real keyboard
// and mouse input through SendInput, texts read with WM_GETTEXT, the controls found by their
// control IDs, error boxes found as the program's dialog windows. Every wait has a deadline;
// an error box that a test did not ask for fails it at once.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tgdelta::win32test {

// Ends the test at once: an unexpected error box, a program that stops answering, a deadline.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The paths of tgdelta.exe, tgdelta-calc.exe and the event hook's library, from the command
// line.
struct Paths {
  static std::wstring program;
  static std::wstring calc;
  static std::wstring hook;
  static std::wstring data;  // a folder the tests may keep their files in (--data=), or ""
};

enum Modifiers : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// What an error box shows.
struct ErrorBox {
  HWND handle = nullptr;
  HWND owner = nullptr;
  std::string caption;  // UTF-8
  std::string text;
  std::vector<std::string> buttons;
  bool icon = false;
  bool mainWindowDisabled = false;  // while the box was open
  RECT rect{};                      // its place on the screen
};

std::string Utf8(std::wstring_view wide);
std::wstring Wide(std::string_view utf8);

// The text of any window, read through its owner's message loop.
std::string WindowTextOf(HWND window);

// All windows below `parent`, at any depth.
std::vector<HWND> Children(HWND parent);

// A running tgdelta.exe with its window shown and active.
class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  HWND Main() const { return main_; }
  HWND Application() const { return application_; }
  HWND Control(std::string_view name) const;

  std::string Text(std::string_view name) const;
  // The two result boxes as "tg|cx".
  std::string Results() const;
  bool Checked(std::string_view name) const;
  bool Visible(std::string_view name) const;
  bool Enabled(std::string_view name) const;
  bool HasStyle(std::string_view name, LONG_PTR style) const;
  // The name of the control that has the keyboard focus; "" for none.
  std::string Focused() const;
  // The control's place on the screen.
  RECT Rect(std::string_view name) const;
  // The selection of an edit field, in characters: {start, end}.
  std::pair<int, int> Selection(std::string_view name) const;

  // Input. Each action waits until the program has handled it; an error box then fails the
  // test unless the action runs inside BoxAfter.
  void Type(std::string_view utf8);
  void Key(WORD virtualKey, unsigned modifiers = kNone);
  // Alt with the character a caption's mnemonic marks (UTF-8): a Latin letter or digit by its
  // key, a letter of another script (Cyrillic) as the system's packet key typed with Alt held.
  void Mnemonic(std::string_view utf8);
  void Click(std::string_view name, int x, int y, bool right = false);
  void ClickAt(POINT screen, bool right = false);
  // Puts a text on the clipboard; reads it.
  static void SetClipboard(std::wstring_view text);
  static std::wstring Clipboard();

  // Runs `action`, which must open exactly one error box; reads the box, closes it with the
  // Enter key, and checks that no box opens again.
  ErrorBox BoxAfter(const std::function<void()>& action);
  // Whether an error box may be open after an action (the soak's random actions).
  void AllowBoxes(bool allowed) { boxesAllowed_ = allowed; }
  // Reads the one open error box and closes it with the Enter key; no box may open again.
  ErrorBox CloseBox();
  // The error boxes open now.
  std::vector<ErrorBox> Boxes() const;

  // Waits until the program has handled everything it was sent; fails on an error box unless
  // boxes are allowed now.
  void Settle();
  // Alt+F4; returns the exit code.
  DWORD CloseWithAltF4();
  // Waits for the program to end by itself; returns the exit code.
  DWORD WaitForExit();
  bool Running() const;
  // The program's top-level windows of a class (shown ones only, or hidden ones too).
  std::vector<HWND> Windows(std::wstring_view windowClass, bool shownOnly = true) const;

 private:
  void WaitIdle();
  void SendKey(WORD virtualKey, bool up);
  void SendModifiers(unsigned modifiers, bool up);
  void TypeUnit(wchar_t unit);

  PROCESS_INFORMATION process_{};
  DWORD thread_ = 0;
  HWND main_ = nullptr;
  HWND application_ = nullptr;
  std::map<std::string, HWND, std::less<>> controls_;
  bool boxesAllowed_ = false;
};

// A picture of the screen area of a window, 32-bit pixels (BGRA as GetDIBits gives them).
class Screenshot {
 public:
  explicit Screenshot(HWND window);
  // How many pixels inside `area` (screen coordinates) have exactly this colour.
  int Count(const RECT& area, COLORREF colour) const;
  bool SaveBmp(const std::wstring& path) const;

 private:
  RECT rect_{};
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace tgdelta::win32test
