// tgdelta on Win32: start-up. The floating-point unit is set up first, then the application
// window with its title, then the one measurement window; the message loop runs until that
// window is closed.
#include "app/application.h"

#include <exception>
#include <string>

#include "calc/extended.h"
#include "form/description.h"
#include "record/texts.h"
#include "resource_ids.h"
#include "win32/Unit1.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"
#include "win32/language.h"

namespace tgdelta::win32 {

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
constexpr UINT kActivateMainWindow = WM_APP + 1;

HWND MainWindow() {
  return Unit1::Form1 ? Unit1::Form1->Handle() : nullptr;
}

// The application window: never seen itself (no size), it carries the task-bar entry with the
// application title and icon. Minimising it hides the main window; restoring it brings the main
// window back; activating it activates the main window.
LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND main = MainWindow();
  switch (message) {
    case WM_SIZE:
      if (main && wParam == SIZE_MINIMIZED) {
        ShowWindow(main, SW_HIDE);
      } else if (main && wParam == SIZE_RESTORED && !IsWindowVisible(main)) {
        ShowWindow(main, SW_SHOW);
        PostMessageW(window, kActivateMainWindow, 0, 0);
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam))
        PostMessageW(window, kActivateMainWindow, 0, 0);
      return 0;
    case kActivateMainWindow:
      if (main && IsWindowVisible(main) && IsWindowEnabled(main) && !IsIconic(window))
        SetActiveWindow(main);
      return 0;
    case WM_CLOSE:  // "Close window" on the task-bar entry
      if (main) PostMessageW(main, WM_CLOSE, 0, 0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND CreateApplicationWindow(const std::wstring& title) {
  if (!RegisterWindowClass(kApplicationClass, ApplicationProc)) return nullptr;
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
  return CreateWindowExW(0, kApplicationClass, title.c_str(),
                         WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x,
                         y, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

int RunMessageLoop(TForm1& form, HWND application) {
  MSG message;
  BOOL got;
  bool entryShown = false;
  for (;;) {
    // The task-bar entry appears once the window has painted itself and nothing waits: the
    // window comes first.
    if (!entryShown && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      ShowWindow(application, SW_SHOWNOACTIVATE);
      entryShown = true;
    }
    if ((got = GetMessageW(&message, nullptr, 0, 0)) <= 0) break;
    if (form.IsRecordKey(message) || form.IsDialogKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return got == 0 ? static_cast<int>(message.wParam) : 0;
}

}  // namespace

int SystemDpi() {
  static const auto forSystem = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
  if (forSystem) return static_cast<int>(forSystem());
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int WindowDpi(HWND window) {
  static const auto forWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  const int dpi = forWindow ? static_cast<int>(forWindow(window)) : 0;
  return dpi > 0 ? dpi : SystemDpi();
}

SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, int dpi) {
  static const auto forDpi =
      User32Function<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
  RECT outer{0, 0, clientWidth, clientHeight};
  if (!forDpi || !forDpi(&outer, style, FALSE, 0, static_cast<UINT>(dpi)))
    AdjustWindowRectEx(&outer, style, FALSE, 0);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

HICON ApplicationIcon(bool small) {
  const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
  auto icon =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(TGDELTA_ICON),
                                    IMAGE_ICON, size, size, LR_SHARED));
  return icon ? icon : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return true;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = ApplicationIcon(false);
  wc.hIconSm = ApplicationIcon(true);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

UINT QueueStateMessage() {
  static const UINT message = RegisterWindowMessageW(L"tgdelta.QueueState");
  return message;
}

LRESULT QueueState() {
  return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_TIMER | QS_HOTKEY));
}

}  // namespace tgdelta::win32

namespace tgdelta::app {

int RunApplication(int&, char**) {
  tgdelta::FpuReset();
  // The record speaks the language of the user's interface; the measurement window keeps its
  // own texts in every language.
  texts::SetCurrent(win32::LanguageOf(GetUserDefaultUILanguage()));
  try {
    const std::wstring title = win32::ToWide(form::MainWindow().applicationTitle);
    HWND application = win32::CreateApplicationWindow(title);
    if (!application) throw std::runtime_error("the application window cannot be created");
    win32::SetApplicationWindow(application);
    int status = 0;
    {
      win32::TForm1 form(application);
      Unit1::Form1 = &form;
      form.Show();
      status = win32::RunMessageLoop(form, application);
      Unit1::Form1 = nullptr;
    }
    win32::SetApplicationWindow(nullptr);
    DestroyWindow(application);
    return status;
  } catch (const std::exception& e) {
    // Before the message loop nothing guards: the generic box, and the program ends.
    MessageBoxW(nullptr, win32::ToWide(e.what()).c_str(), L"Application Error",
                MB_OK | MB_ICONERROR);
    return 1;
  }
}

}  // namespace tgdelta::app
