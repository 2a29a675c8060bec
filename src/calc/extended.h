// 80-bit extended arithmetic: 64-bit significand, round to nearest with ties to even.
//
// The x87 `long double` of gcc and clang on x86-64 is exactly this format. Every operation the
// calculation performs goes through Add, Mul and Div, which round once to extended and turn the
// faults into errors by explicit checks, so no result depends on trapping or on compiler flags:
//   a non-zero value divided by zero -> EZeroDivide, zero by zero -> EInvalidOp,
//   a result beyond the extended range -> EOverflow.
// Underflow and inexact results raise nothing (a tiny quotient becomes a denormal or zero).
#pragma once

#include <cfloat>
#include <cstdint>

#include "calc/errors.h"

namespace tgdelta {

static_assert(LDBL_MANT_DIG == 64, "the calculation needs the 80-bit extended long double");
static_assert(LDBL_MAX_EXP == 16384, "the calculation needs the 80-bit extended long double");

using Extended = long double;

// The fields of an extended value: sign, 15-bit biased exponent (bias 16383), and the 64-bit
// significand with its explicit leading bit.
struct ExtendedParts {
  bool negative;
  std::uint16_t exponent;
  std::uint64_t significand;
};

ExtendedParts Decompose(Extended x);
Extended Compose(bool negative, std::uint16_t exponent, std::uint64_t significand);

// Loads the floating-point unit's state the calculation runs under: the register stack emptied,
// the exception flags cleared, 64-bit precision, rounding to nearest. Called at start-up and
// after every fault that became an error.
void FpuReset();

Extended Add(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);

}  // namespace tgdelta
