// The editor of an object's passport on Win32, drawn from its description
// (form/passport_editor.h): a modal window of labelled fields for the object, the list of its
// test points in the order of the test plan with the selected point's fields under it (the
// reference's source a drop-down list of its choices), the points' buttons (add, remove, move
// up, move down), why the passport cannot be saved as it stands, OK and Cancel.
#pragma once

#include <windows.h>

#include "record/passport.h"

namespace tgdelta::win32 {

// Edits `passport` in a modal window of `owner`, in `font` at `dpi`. OK keeps the window open
// with the reason while form::CheckPassport refuses the passport; returns whether the operator
// accepted one (it is then in `passport`).
bool EditPassport(HWND owner, HFONT font, int dpi, record::ObjectPassport& passport);

}  // namespace tgdelta::win32
