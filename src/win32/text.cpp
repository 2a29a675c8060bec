/*
 * Cuts the middle out of a long UTF-16 text, dropping one more unit where a cut would split a
 * surrogate pair.
 */
#include "win32/text.h"

namespace tgdelta::win32 {

namespace {

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::u16string Shortened(std::u16string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::u16string(text);
  std::size_t head = limit / 2;
  // Limit 10 gives head 5 and tail 4.
  std::size_t tail = limit - head - 1;  // one unit for the ellipsis
  if (head > 0 && IsHigh(text[head - 1])) --head;
  std::size_t from = text.size() - tail;
  // At limit 1 the tail is empty and from equals the size, so the bound is tested before indexing.
  if (from < text.size() && IsLow(text[from])) ++from;
  std::u16string out(text.substr(0, head));
  out += u'\u2026';
  out += text.substr(from);
  return out;
}

}  // namespace tgdelta::win32
