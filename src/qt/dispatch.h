// The guarded dispatch of event handlers and the application's error box.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace tgdelta::ui {

// The application title: the task-bar text and the caption of every error box.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Runs one event handler under a guard: an exception escaping it ends the handler (what it did
// stays done), the floating-point state is reset after a floating-point fault, and the error is
// shown in the error box. Nothing crosses the event loop.
void Guarded(const std::function<void()>& handler);

// The error box: stop icon, one OK button, the application title as caption, the message with
// the final-period rule; every program window is blocked while it is open, and the window and
// control that had the focus get it back afterwards.
void ShowErrorBox(const std::string& message);

// How many error boxes have been opened so far. A key held down while a box opened belongs to
// the box from then on: its release is no field's.
int ErrorBoxesOpened();

}  // namespace tgdelta::ui
