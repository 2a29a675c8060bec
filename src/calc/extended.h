// 80-bit extended arithmetic: 64-bit significand, round to nearest with ties to even.
//
// Every operation the calculation performs goes through Add, Mul and Div, which round once to
// extended and turn the faults into errors by explicit checks:
//   a non-zero value divided by zero -> EZeroDivide, zero by zero -> EInvalidOp,
//   a result beyond the extended range -> EOverflow.
// Underflow and inexact results raise nothing (a tiny result becomes a denormal or zero).
//
// Two backends give the same bits: the x87 floating-point unit, where the compiler's
// `long double` is that format (TGDELTA_EXTENDED_X87=1), and integer arithmetic everywhere
// else. The build chooses one; nothing outside this header and extended.cpp knows which.
#pragma once

#include <cstdint>

#include "calc/errors.h"
#include "calc/extended_parts.h"

// The arithmetic is exact only if the compiler keeps every operation as written.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__) || \
    defined(__ASSOCIATIVE_MATH__) || defined(__RECIPROCAL_MATH__) || defined(__NO_SIGNED_ZEROS__)
#error "tgdelta needs strict floating-point semantics: no -ffast-math or its parts"
#endif

#if !defined(TGDELTA_EXTENDED_X87)
#error "TGDELTA_EXTENDED_X87 (0 or 1) selects the extended backend; the CMake build sets it"
#endif

#if TGDELTA_EXTENDED_X87
#include "calc/x87_extended.h"
#endif

namespace tgdelta {

// An extended value. Default-constructed: +0.
class Extended {
 public:
  constexpr Extended() = default;

  // Any encoding; the exponent is taken modulo 2^15.
  static Extended FromParts(bool negative, std::uint16_t exponent, std::uint64_t significand);
  // n exactly.
  static Extended FromUint64(std::uint64_t n);

  ExtendedParts Parts() const;
  // +0 or -0 (a denormal is not zero).
  bool IsZero() const;
  // Below zero: a negative non-zero value (-0 is not below zero).
  bool IsNegative() const;
  // The same value with the other sign (exact; zero too).
  Extended Negated() const;

  // The same encoding: sign, exponent and significand (so -0 and +0 differ).
  friend bool operator==(const Extended& a, const Extended& b) { return a.Parts() == b.Parts(); }

 private:
#if TGDELTA_EXTENDED_X87
  using Representation = long double;
#else
  using Representation = ExtendedParts;
#endif
  explicit Extended(Representation value) : value_(value) {}
  // The value of an operation, or its fault raised as an error.
  static Extended Checked(FloatFault fault, Representation value);

  Representation value_{};

  friend Extended Add(Extended a, Extended b);
  friend Extended Mul(Extended a, Extended b);
  friend Extended Div(Extended a, Extended b);
};

Extended Add(Extended a, Extended b);
Extended Mul(Extended a, Extended b);
Extended Div(Extended a, Extended b);

// Loads the floating-point state the calculation runs under; called at start-up and after
// every fault that became an error. The x87 backend empties the register stack, clears the
// exception flags and loads 64-bit precision with rounding to nearest; the integer backend
// has no such state.
void FpuReset();

}  // namespace tgdelta
