// The guarded dispatch of event handlers and the application's error box.
#pragma once

#include <windows.h>

#include <string>

namespace tgdelta::win32 {

// The application window: it carries the task-bar entry, its text is the application title,
// and it owns the main window.
void SetApplicationWindow(HWND window);
HWND ApplicationWindow();
// The application title as the application window holds it (at most 255 characters).
std::wstring ApplicationTitle();

// The error box: stop icon, one OK button, the application title as caption (the box is wide
// enough for it), the message with the final-period rule (a very long one shows its beginning
// and its end), owned by the window it belongs to (the active one) and centred over it. Every
// program window is disabled while it is open; afterwards they are enabled again and the window
// that was active is activated again.
void ShowErrorBox(const std::string& message);

// How many error boxes have been opened so far. A key held down while a box opened belongs to
// the box from then on: its release is no field's.
int ErrorBoxesOpened();

// Shows the error that is being handled (inside a catch block): the floating-point unit is
// reset first when the error began as a floating-point fault.
void ReportCurrentException();

// Runs one event handler under a guard: an exception escaping it ends the handler (what it did
// stays done) and is reported; nothing crosses the message loop. Returns whether the handler
// ran to its end.
template <typename Handler>
bool Guarded(Handler&& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}

}  // namespace tgdelta::win32
