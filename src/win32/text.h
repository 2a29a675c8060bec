// Texts between the program's 8-bit strings (UTF-8) and the system's wide (UTF-16) strings,
// and positions in one counted in the other. Toolkit-free, so the conversions are tested on
// every platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tgdelta::win32 {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Narrow(std::u16string_view text);

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Widen(std::string_view text);

// The UTF-8 length of the first `units` code units of `text` (a position in the wide text as a
// position in the 8-bit text). Positions beyond the end count the whole text.
std::size_t Utf8Position(std::u16string_view text, std::size_t units);

// The code unit of `text` at which byte `bytes` of its UTF-8 form falls, rounded down to the
// start of the character holding it; positions beyond the end give the end, negative ones 0.
std::size_t Utf16Position(std::u16string_view text, long long bytes);

// A message shortened for a box: at most `limit` code units, the beginning and the end with an
// ellipsis between; a surrogate pair is never split.
std::u16string Shortened(std::u16string_view text, std::size_t limit);

}  // namespace tgdelta::win32
