// What a paste puts into a reading field.
#pragma once

#include <string>
#include <string_view>

namespace tgdelta {

// A reading pasted from elsewhere (a spreadsheet cell, a report, a mail) often comes with
// blanks, tabs or a line end around it, and with a decimal comma. Trimmed of blanks, tabs,
// CR and LF at both ends and with its comma read as a point, a text that is a number by the
// field conversion is pasted in that form; any other text is pasted as it stands.
//   " 1,5\r\n" -> "1.5"     "1,5e3" -> "1.5e3"     "1 234,5" and "1,2,3" stay as they are
std::string PastedReading(std::string_view pasted);

}  // namespace tgdelta
