#include "entry/paste.h"

#include "calc/convert.h"
#include "calc/errors.h"

namespace tgdelta {

namespace {

bool IsSurrounding(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the conversion takes `text` as a number. A number too large for any scaling is still
// written as a number: its overflow is the computation's to report, not the paste's.
bool IsNumber(std::string_view text) {
  try {
    return TextToNumber(text).has_value();
  } catch (const EOverflow&) {
    return true;
  }
}

}  // namespace

std::string PastedReading(std::string_view pasted) {
  std::string_view trimmed = pasted;
  while (!trimmed.empty() && IsSurrounding(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && IsSurrounding(trimmed.back())) trimmed.remove_suffix(1);
  std::string reading(trimmed);
  const std::size_t comma = reading.find(',');
  if (comma != std::string::npos) reading[comma] = '.';
  if (IsNumber(reading)) return reading;
  return std::string(pasted);
}

}  // namespace tgdelta
