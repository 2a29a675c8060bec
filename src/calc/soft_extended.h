// 80-bit extended arithmetic in integers: the results the x87 gives under 64-bit precision
// control and rounding to nearest with every exception masked, bit for bit.
//
//  - Each operation rounds its exact result once to a 64-bit significand, to nearest, ties to
//    even.
//  - A result below the normal range is denormalised first and then rounded once (gradual
//    underflow); a tiny result keeps its sign, also when it rounds to zero.
//  - Faults are reported, not trapped: a not-a-number operand, 0/0, 0 * infinity and
//    infinity - infinity -> kInvalidOp; a non-zero value divided by zero -> kZeroDivide; a
//    result that rounds beyond the largest finite value, or is infinite -> kOverflow. A faulting
//    operation has no value.
//  - Operands as the x87 reads them: an exponent field of 0 with the integer bit set (a
//    pseudo-denormal) counts as exponent 1; a non-zero exponent without the integer bit (an
//    unnormal, pseudo-infinity, pseudo-not-a-number) is an invalid operand.
//
// Multiplication and division need 64x64->128-bit products and 128/64-bit quotients: on
// unsigned __int128 where the compiler has it, and by hand on 32-bit halves (the portable
// path) everywhere. Both are always built so that they can be held against each other.
#pragma once

#include <cstdint>

#include "calc/errors.h"
#include "calc/extended_parts.h"

#if defined(__SIZEOF_INT128__)
#define TGDELTA_SOFT_HAVE_INT128 1
#else
#define TGDELTA_SOFT_HAVE_INT128 0
#endif

namespace tgdelta::soft {

struct Result {
  ExtendedParts value;  // meaningful only without a fault
  FloatFault fault = FloatFault::kNone;
};

// n exactly (64 significant bits fit).
ExtendedParts FromUint64(std::uint64_t n);

// True for a value below zero: a negative finite non-zero value or minus infinity.
bool IsBelowZero(ExtendedParts x);

Result Add(ExtendedParts a, ExtendedParts b);

// The path the build computes with: __int128 where available, unless the portable path was
// chosen at configure time.
Result Mul(ExtendedParts a, ExtendedParts b);
Result Div(ExtendedParts a, ExtendedParts b);

Result MulPortable(ExtendedParts a, ExtendedParts b);
Result DivPortable(ExtendedParts a, ExtendedParts b);
#if TGDELTA_SOFT_HAVE_INT128
Result MulInt128(ExtendedParts a, ExtendedParts b);
Result DivInt128(ExtendedParts a, ExtendedParts b);
#endif

}  // namespace tgdelta::soft
