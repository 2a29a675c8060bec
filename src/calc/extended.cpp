#include "calc/extended.h"

#include <cfenv>
#include <cmath>
#include <cstring>

namespace tgdelta {

ExtendedParts Decompose(Extended x) {
  unsigned char raw[sizeof(Extended)] = {};
  std::memcpy(raw, &x, sizeof(Extended));
  std::uint64_t significand = 0;
  std::memcpy(&significand, raw, 8);
  const std::uint16_t signExp = static_cast<std::uint16_t>(raw[8] | (raw[9] << 8));
  return {(signExp & 0x8000u) != 0, static_cast<std::uint16_t>(signExp & 0x7FFFu), significand};
}

Extended Compose(bool negative, std::uint16_t exponent, std::uint64_t significand) {
  unsigned char raw[sizeof(Extended)] = {};
  std::memcpy(raw, &significand, 8);
  const std::uint16_t signExp =
      static_cast<std::uint16_t>((exponent & 0x7FFFu) | (negative ? 0x8000u : 0u));
  raw[8] = static_cast<unsigned char>(signExp & 0xFF);
  raw[9] = static_cast<unsigned char>(signExp >> 8);
  Extended x;
  std::memcpy(&x, raw, sizeof(Extended));
  return x;
}

void FpuReset() {
#if defined(__x86_64__) || defined(__i386__)
  // 0x037F: every exception masked (faults are found by explicit checks), precision control
  // 64-bit significand, rounding to nearest.
  const std::uint16_t controlWord = 0x037F;
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
#endif
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

namespace {

Extended Checked(Extended r) {
  if (std::isnan(r)) throw EInvalidOp();
  if (std::isinf(r)) throw EOverflow();
  return r;
}

}  // namespace

Extended Add(Extended a, Extended b) {
  return Checked(a + b);
}

Extended Mul(Extended a, Extended b) {
  return Checked(a * b);
}

Extended Div(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
  }
  return Checked(a / b);
}

}  // namespace tgdelta
