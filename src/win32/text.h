// Texts between the program's 8-bit strings (UTF-8) and the system's wide (UTF-16) strings,
// and positions in one counted in the other (the record's conversions, which the journal uses
// too), and a message shortened for a box. Toolkit-free, so they are tested on every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "record/utf16.h"

namespace tgdelta::win32 {

using record::Narrow;
using record::Utf16Position;
using record::Utf8Position;
using record::Widen;

// A message shortened for a box: at most `limit` code units, the beginning and the end with an
// ellipsis between; a surrogate pair is never split.
std::u16string Shortened(std::u16string_view text, std::size_t limit);

}  // namespace tgdelta::win32
