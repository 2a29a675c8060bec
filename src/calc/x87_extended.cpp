#include "calc/x87_extended.h"

#include <cfenv>
#include <cmath>

namespace tgdelta::x87 {

namespace {

Result Checked(long double r) {
  if (std::isnan(r)) return {0.0L, FloatFault::kInvalidOp};
  if (std::isinf(r)) return {0.0L, FloatFault::kOverflow};
  return {r};
}

}  // namespace

Result Add(long double a, long double b) {
  return Checked(a + b);
}

Result Mul(long double a, long double b) {
  return Checked(a * b);
}

Result Div(long double a, long double b) {
  if (b == 0) {
    const bool invalid = a == 0 || std::isnan(a);
    return {0.0L, invalid ? FloatFault::kInvalidOp : FloatFault::kZeroDivide};
  }
  return Checked(a / b);
}

void Reset() {
  const std::uint16_t controlWord = 0x037F;
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

}  // namespace tgdelta::x87
