/*
 * Converts text between UTF-8 and UTF-16 and maps positions from one form to the other. One
 * decoder per encoding reads a code point and reports how much input it used, and the loops
 * advance by that amount. Malformed input yields U+FFFD and moves on by one unit or byte, so
 * conversion cannot fail or stall. The position functions decode as Narrow does, so their counts
 * match its output.
 */
#include "record/utf16.h"

namespace tgdelta::record {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

// The code point starting at `i` and how many code units it takes.
char32_t CodePointAt(std::u16string_view text, std::size_t i, std::size_t& units) {
  const char16_t u = text[i];
  units = 1;
  if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
    units = 2;
    // Each surrogate carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // U+1F600.
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  if (IsHigh(u) || IsLow(u)) return kReplacement;
  return u;
}

// The thresholds must stay equal to those in AppendUtf8, or positions drift from the text Narrow
// produces.
std::size_t Utf8Length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

// The code point of the UTF-8 sequence starting at `i` and its length in bytes; an invalid
// sequence is U+FFFD of one byte.
char32_t DecodeAt(std::string_view text, std::size_t i, std::size_t& bytes) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  bytes = 1;
  if (b0 < 0x80) return b0;
  std::size_t length;
  char32_t c;
  char32_t least;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return kReplacement;
  }
  if (i + length > text.size()) return kReplacement;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (b & 0x3F);
  }
  // `least` rejects overlong forms: C0 80 decodes to 0, below 0x80. `bytes` is still 1 here, so
  // the 80 is then read separately and gives a second U+FFFD.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  bytes = length;
  return c;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0, units = 0; i < text.size(); i += units)
    AppendUtf8(out, CodePointAt(text, i, units));
  return out;
}

std::u16string Widen(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no sequence yields more code units than it has bytes.
  out.reserve(text.size());
  for (std::size_t i = 0, bytes = 0; i < text.size(); i += bytes) {
    const char32_t c = DecodeAt(text, i, bytes);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A position between the halves of a surrogate pair counts the whole pair, four bytes.
std::size_t Utf8Position(std::u16string_view text, std::size_t units) {
  std::size_t bytes = 0;
  for (std::size_t i = 0, n = 0; i < text.size() && i < units; i += n)
    bytes += Utf8Length(CodePointAt(text, i, n));
  return bytes;
}

std::size_t Utf16Position(std::u16string_view text, long long bytes) {
  std::size_t i = 0;
  long long at = 0;
  while (i < text.size()) {
    std::size_t n = 0;
    const auto length = static_cast<long long>(Utf8Length(CodePointAt(text, i, n)));
    // Signed comparison makes a negative `bytes` stop at 0. For "é", byte 1 gives 0 and byte 2
    // gives 1.
    if (at + length > bytes) break;
    at += length;
    i += n;
  }
  return i;
}

}  // namespace tgdelta::record
