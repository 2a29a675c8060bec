// Texts between the program's 8-bit strings (UTF-8) and 16-bit ones (UTF-16, the strings of the
// Windows API), and positions in one counted in the other. Below the faces: the journal's file
// operations on Windows name their paths in UTF-16, the Win32 window's fields hold UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tgdelta::record {

// Appends the UTF-8 form of the code point `c`.
void AppendUtf8(std::string& out, char32_t c);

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

}  // namespace tgdelta::record
