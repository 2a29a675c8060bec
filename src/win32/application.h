// The application on Win32: the hidden owner window that carries the task-bar entry under the
// application title, the program's icon, and the queue state answered to automation.
#pragma once

#include <windows.h>

namespace tgdelta::win32 {

// A function of user32 that not every Windows has (those of display scaling: Windows 10 1607
// and later), or nullptr.
template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The DPI a new window gets (the system's), and the DPI of the monitor a window is shown on
// (the system's where Windows cannot tell, before Windows 10 1607).
int SystemDpi();
int WindowDpi(HWND window);

// The outer size of a window of `style` (no extended style, no menu) whose client area is
// `clientWidth` x `clientHeight` at `dpi`, as the system frames it at that DPI.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, int dpi);

// The program's icon (large, or small for caption bars): the icon resource TGDELTA_ICON.
HICON ApplicationIcon(bool small);

// Registers a window class of the program (its icon, the arrow cursor, the face colour as
// background) once; later calls do nothing. Returns false when the system refuses it.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure);

// A registered message the measurement window answers with the kinds of messages (the high
// word of GetQueueStatus: input, posted, paint) still waiting in its thread's queue. A driver
// that sent input knows by it when the window has handled everything.
UINT QueueStateMessage();
LRESULT QueueState();

}  // namespace tgdelta::win32
