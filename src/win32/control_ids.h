// The control ID (GetDlgCtrlID) of each control of the measurement window: its place in the
// window's description plus kFirstControlId. Automation (the window tests) finds the controls
// by these numbers.
#pragma once

#include <string_view>

#include "form/description.h"

namespace tgdelta::win32 {

inline constexpr int kFirstControlId = 100;

// The ID of the control of that name, or 0 when the window has no such control.
inline int ControlId(std::string_view name) {
  int id = kFirstControlId;
  for (const form::Control& c : form::Controls()) {
    if (c.name == name) return id;
    ++id;
  }
  return 0;
}

}  // namespace tgdelta::win32
