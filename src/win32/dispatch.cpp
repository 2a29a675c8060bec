#include "win32/dispatch.h"

#include <algorithm>
#include <string_view>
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

BOOL CALLBACK FirstShownWindow(HWND window, LPARAM found) {
  if (window == g_applicationWindow || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// The window the box belongs to: the active one of this program, else its first shown window
// (not the application window, which is never seen itself).
HWND OwnerWindow() {
  HWND active = GetActiveWindow();
  if (active && active != g_applicationWindow) return active;
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FirstShownWindow, reinterpret_cast<LPARAM>(&found));
  return found ? found : g_applicationWindow;
}

// The box as the system made it, just before it is shown: wide enough for its caption (the
// application title is longer than most messages), and centred over its owner on the owner's
// screen.
void FitAndCentre(HWND box, HWND owner) {
  RECT frame;
  GetWindowRect(box, &frame);
  int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  int needed = 0;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    const std::wstring caption = ApplicationTitle();
    HDC dc = GetDC(box);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(box, dc);
    needed = text.cx + GetSystemMetrics(SM_CXSMICON) + 2 * GetSystemMetrics(SM_CXSIZE) +
             4 * GetSystemMetrics(SM_CXFIXEDFRAME) + 16;
  }
  if (width < needed) {
    // The box's contents move along to stay in its middle.
    const int shift = (needed - width) / 2;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
      SetWindowPos(child, nullptr, r.left + shift, r.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    width = needed;
  }
  RECT over = frame;
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &over);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  int x = (over.left + over.right - width) / 2;
  int y = (over.top + over.bottom - height) / 2;
  x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
  y = std::max(static_cast<int>(work.top), std::min(y, static_cast<int>(work.bottom) - height));
  SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

HHOOK g_placeHook = nullptr;
HWND g_boxOwner = nullptr;

// Catches the box when it is about to be activated, that is made and not yet shown.
LRESULT CALLBACK PlaceBox(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t windowClass[16] = {};
    GetClassNameW(box, windowClass, 16);
    if (std::wstring_view(windowClass) == L"#32770") {
      UnhookWindowsHookEx(g_placeHook);
      g_placeHook = nullptr;
      FitAndCentre(box, g_boxOwner);
      return 0;
    }
  }
  return CallNextHookEx(g_placeHook, code, wParam, lParam);
}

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
  g_boxOwner = OwnerWindow();
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
  ++g_errorBoxesOpened;
  g_placeHook = SetWindowsHookExW(WH_CBT, PlaceBox, nullptr, GetCurrentThreadId());
  MessageBoxW(g_boxOwner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
  if (g_placeHook) {
    UnhookWindowsHookEx(g_placeHook);
    g_placeHook = nullptr;
  }
  for (HWND window : disabled)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (active && IsWindow(active)) SetActiveWindow(active);
}

void ReportCurrentException() {
  ShowErrorBox(form::CurrentErrorMessage());
}

}  // namespace tgdelta::win32
