// 80-bit extended arithmetic on the x87 floating-point unit: the `long double` of gcc and clang
// on x86. Built only where the compiler has that type (TGDELTA_HAVE_X87).
//
// The unit runs with every exception masked; the faults are found by explicit checks on the
// operands and the result, so no result depends on trapping:
//   a non-zero value divided by zero -> kZeroDivide, zero (or not-a-number) by zero ->
//   kInvalidOp, a not-a-number result -> kInvalidOp, an infinite result -> kOverflow.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "calc/errors.h"
#include "calc/extended_parts.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the x87 arithmetic needs the 80-bit extended long double");

namespace tgdelta::x87 {

// The x87 register image, little-endian: significand in bytes 0-7, sign and exponent in 8-9,
// padding (12 or 16 bytes in all) after it.
inline long double FromParts(ExtendedParts p) {
  unsigned char raw[sizeof(long double)] = {};
  const std::uint16_t signExp = static_cast<std::uint16_t>((p.exponent & kExtendedExponentMask) |
                                                           (p.negative ? 0x8000u : 0u));
  std::memcpy(raw, &p.significand, 8);
  std::memcpy(raw + 8, &signExp, 2);
  long double x;
  std::memcpy(&x, raw, sizeof x);
  return x;
}

inline ExtendedParts PartsOf(long double x) {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &x, sizeof x);
  std::uint64_t significand;
  std::uint16_t signExp;
  std::memcpy(&significand, raw, 8);
  std::memcpy(&signExp, raw + 8, 2);
  return {(signExp & 0x8000u) != 0, static_cast<std::uint16_t>(signExp & kExtendedExponentMask),
          significand};
}

struct Result {
  long double value;  // meaningful only without a fault
  FloatFault fault = FloatFault::kNone;
};

inline Result Checked(long double r) {
  if (std::isnan(r)) return {0.0L, FloatFault::kInvalidOp};
  if (std::isinf(r)) return {0.0L, FloatFault::kOverflow};
  return {r};
}

inline Result Add(long double a, long double b) {
  return Checked(a + b);
}

inline Result Mul(long double a, long double b) {
  return Checked(a * b);
}

inline Result Div(long double a, long double b) {
  if (b == 0) {
    const bool invalid = a == 0 || std::isnan(a);
    return {0.0L, invalid ? FloatFault::kInvalidOp : FloatFault::kZeroDivide};
  }
  return Checked(a / b);
}

// Loads the state the arithmetic runs under: the register stack emptied, the exception flags
// cleared, control word 037F (every exception masked, 64-bit precision, rounding to nearest).
void Reset();

}  // namespace tgdelta::x87
