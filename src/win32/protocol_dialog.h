// The protocol's settings on Win32: a small modal window over the record window with the fields
// of the protocol's header (form::SettingsFields(): each label with its mnemonic, then its
// field), OK and Cancel; sized for the display's dpi as the record window is, every text in the
// program's language, the fields named so for screen readers. Enter is OK, Escape Cancel.
#pragma once

#include <windows.h>

#include "form/protocol_settings.h"
#include "record/passport_book.h"
#include "record/protocol.h"

namespace tgdelta::win32 {

// Shows `settings` for editing over `owner` in `font` at `dpi`; returns whether the operator
// accepted them (what was typed is then in `settings`, else it is left as it was).
bool EditProtocolSettings(HWND owner, HFONT font, int dpi, record::ProtocolSettings& settings);

}  // namespace tgdelta::win32
