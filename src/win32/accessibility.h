// What screen readers hear of the measurement window's controls on Windows.
//  - A control's accessible object is the system's standard one for its class, behind a proxy
//    that gives the control's own name and description where the control has them (the reading
//    fields "C4, 0°"..., a result box its figure and "tg δ, %"...): answered to WM_GETOBJECT.
//  - An announcement (a new pair of results) is raised once, for the control that has the focus:
//    as a UI Automation notification where Windows has one (Windows 10 1709 and later) and a
//    UI Automation client listens, else as a description change of that control (the control's
//    description then being the announcement), which screen readers speak for the focus.
// The accessibility libraries are loaded the first time they are needed: a session without a
// screen reader never loads them.
#pragma once

#include <windows.h>

#include <string>

namespace tgdelta::win32 {

// What a control tells a screen reader about itself: each answers false where the control has
// no text of its own, and the standard object's stands.
class AccessibleTexts {
 public:
  virtual ~AccessibleTexts() = default;
  virtual bool AccessibleName(std::wstring& name) const = 0;
  virtual bool AccessibleDescription(std::wstring& description) const = 0;
};

// The answer to WM_GETOBJECT for `window`, whose texts `find` gives (looked up at each call, so
// that a screen reader holding the object after the control is gone gets the standard answers);
// 0 where the standard object is to answer alone.
using FindTexts = const AccessibleTexts* (*)(HWND window);
LRESULT AccessibleObject(HWND window, WPARAM wParam, LPARAM lParam, FindTexts find);

// Raises the announcement `speech` for `window` (which has the focus).
void Announce(HWND window, const std::wstring& speech);

}  // namespace tgdelta::win32
