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
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

}  // namespace tgdelta
