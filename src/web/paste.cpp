/*
 * Cleans up pasted text and keeps the result only if the number conversion recognises it.
 */
#include "web/paste.h"

#include <algorithm>

#include "calc/convert.h"
#include "calc/errors.h"

namespace tgdelta::web {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsNumber(std::string_view text) {
  // Text without a digit, including an empty paste, is turned down before the conversion is tried.
  if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  try {
    return TextToNumber(text).has_value();
  } catch (const EOverflow&) {
    return true;
  }
}

}  // namespace

std::string PastedReading(std::string_view pasted) {
  std::string_view trimmed = pasted;
  while (!trimmed.empty() && IsBlank(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && IsBlank(trimmed.back())) trimmed.remove_suffix(1);
  // A view cannot be written through, so the commas are replaced in a copy and the original stays
  // available for the fallback.
  std::string reading(trimmed);
  std::replace(reading.begin(), reading.end(), ',', '.');
  return IsNumber(reading) ? reading : std::string(pasted);
}

}  // namespace tgdelta::web
