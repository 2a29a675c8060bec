/*
 * Turns fault codes into typed exceptions and finishes messages for display.
 */
#include "calc/errors.h"

namespace tgdelta {

void ThrowIfFault(FloatFault fault) {
  switch (fault) {
    case FloatFault::kNone:
      return;
    case FloatFault::kInvalidOp:
      throw EInvalidOp();
    case FloatFault::kZeroDivide:
      throw EZeroDivide();
    case FloatFault::kOverflow:
      throw EOverflow();
  }
}

std::string DisplayText(const std::string& message) {
  std::string text = message;
  // Without the cast, bytes above 127 would be negative where char is signed and get no period.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text.push_back('.');
  return text;
}

}  // namespace tgdelta
