#include "win32/dispatch.h"

#include <vector>

#include "calc/errors.h"
#include "form/guard.h"
#include "win32/controls.h"
#include "win32/text.h"

namespace tgdelta::win32 {

namespace {

HWND g_applicationWindow = nullptr;
int g_errorBoxesOpened = 0;

// A message of a megabyte (a pasted text quoted in it) would make the box unusable: the box
// shows its beginning and its end.
constexpr std::size_t kLongestShownMessage = 2000;

BOOL CALLBACK DisableWindow(HWND window, LPARAM disabled) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    EnableWindow(window, FALSE);
    reinterpret_cast<std::vector<HWND>*>(disabled)->push_back(window);
  }
  return TRUE;
}

}  // namespace

void SetApplicationWindow(HWND window) {
  g_applicationWindow = window;
}

HWND ApplicationWindow() {
  return g_applicationWindow;
}

std::wstring ApplicationTitle() {
  wchar_t title[256] = {};
  if (g_applicationWindow) GetWindowTextW(g_applicationWindow, title, 256);
  return title;
}

int ErrorBoxesOpened() {
  return g_errorBoxesOpened;
}

void ShowErrorBox(const std::string& message) {
  const std::u16string shown = Shortened(Widen(DisplayText(message)), kLongestShownMessage);
  const std::wstring text(shown.begin(), shown.end());
  const std::wstring caption = ApplicationTitle();
  if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
  HWND active = GetActiveWindow();
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
  ++g_errorBoxesOpened;
  MessageBoxW(g_applicationWindow, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
  for (HWND window : disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (active && IsWindow(active)) SetActiveWindow(active);
}

void ReportCurrentException() {
  ShowErrorBox(form::CurrentErrorMessage());
}

}  // namespace tgdelta::win32
