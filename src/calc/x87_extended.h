// 80-bit extended arithmetic on the x87 floating-point unit: the `long double` of gcc and clang
// on x86. Built only where the compiler has that type (TGDELTA_HAVE_X87).
//
// The unit runs with every exception masked; the faults are found by explicit checks on the
// operands and the result, so no result depends on trapping:
//   a non-zero value divided by zero -> kZeroDivide, zero (or not-a-number) by zero ->
//   kInvalidOp, a not-a-number result -> kInvalidOp, an infinite result -> kOverflow.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>

#include "calc/errors.h"
#include "calc/extended_parts.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the x87 arithmetic needs the 80-bit extended long double");

namespace tgdelta::x87 {

// The x87 register image, little-endian: significand in bytes 0-7, sign and exponent in 8-9,
// padding (12 or 16 bytes in all) after it.
using Image = std::array<unsigned char, sizeof(long double)>;

constexpr long double FromParts(ExtendedParts p) {
  Image raw{};
  for (int i = 0; i < 8; ++i) raw[i] = static_cast<unsigned char>(p.significand >> (8 * i));
  const unsigned signExp = (p.exponent & kExtendedExponentMask) | (p.negative ? 0x8000u : 0u);
  raw[8] = static_cast<unsigned char>(signExp & 0xFF);
  raw[9] = static_cast<unsigned char>(signExp >> 8);
  return std::bit_cast<long double>(raw);
}

constexpr ExtendedParts PartsOf(long double x) {
  const Image raw = std::bit_cast<Image>(x);
  std::uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | raw[i];
  const unsigned signExp = raw[8] | (raw[9] << 8);
  return {(signExp & 0x8000u) != 0, static_cast<std::uint16_t>(signExp & kExtendedExponentMask),
          significand};
}

struct Result {
  long double value;  // meaningful only without a fault
  FloatFault fault = FloatFault::kNone;
};

Result Add(long double a, long double b);
Result Mul(long double a, long double b);
Result Div(long double a, long double b);

// Loads the state the arithmetic runs under: the register stack emptied, the exception flags
// cleared, control word 037F (every exception masked, 64-bit precision, rounding to nearest).
void Reset();

}  // namespace tgdelta::x87
