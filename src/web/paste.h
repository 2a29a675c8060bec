// What a paste puts into a reading field.
#pragma once

#include <string>
#include <string_view>

namespace tgdelta::web {

// The pasted text trimmed of blanks, tabs and line ends, with a comma read as a point, when
// that is a number in the conversion's grammar with at least one digit ("  0,012\n" gives
// "0.012"); otherwise the pasted text as it stands. A number beyond the range still counts as
// a number: the next key release in the field reports its overflow.
std::string PastedReading(std::string_view pasted);

}  // namespace tgdelta::web
