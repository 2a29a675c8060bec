/*
 * Puts one of two arithmetic backends, chosen at compile time, behind the Extended type. Add, Mul
 * and Div pass the raw representations to that backend and get back a value with a fault, which
 * Checked either raises or wraps. A throw leaves the floating-point state as it is, so whoever
 * catches it calls FpuReset before computing again.
 */
#include "calc/extended.h"

#if !TGDELTA_EXTENDED_X87
#include "calc/soft_extended.h"
#endif

namespace tgdelta {

// The fault is raised before the value is wrapped, so a faulted result never reaches the caller.
Extended Extended::Checked(FloatFault fault, Representation value) {
  ThrowIfFault(fault);
  return Extended(value);
}

#if TGDELTA_EXTENDED_X87

Extended Extended::FromParts(bool negative, std::uint16_t exponent, std::uint64_t significand) {
  return Extended(x87::FromParts({negative, exponent, significand}));
}

Extended Extended::FromUint64(std::uint64_t n) {
  return Extended(static_cast<long double>(n));  // exact: 64 significant bits
}

ExtendedParts Extended::Parts() const {
  return x87::PartsOf(value_);
}

bool Extended::IsZero() const {
  return value_ == 0;
}

bool Extended::IsNegative() const {
  return value_ < 0;
}

Extended Extended::Negated() const {
  // Unary minus flips the sign of zero too; 0 - value_ would turn +0 into +0, not -0.
  return Extended(-value_);
}

void FpuReset() {
  x87::Reset();
}

#else  // the integer backend

Extended Extended::FromParts(bool negative, std::uint16_t exponent, std::uint64_t significand) {
  // The mask drops bit 15: 0x8001 is stored as 1.
  return Extended(ExtendedParts{
      negative, static_cast<std::uint16_t>(exponent & kExtendedExponentMask), significand});
}

Extended Extended::FromUint64(std::uint64_t n) {
  return Extended(soft::FromUint64(n));
}

ExtendedParts Extended::Parts() const {
  return value_;
}

bool Extended::IsZero() const {
  // Denormals share exponent 0, so the significand must be tested too; the sign is left out so
  // that -0 counts.
  return value_.exponent == 0 && value_.significand == 0;
}

bool Extended::IsNegative() const {
  return soft::IsBelowZero(value_);
}

Extended Extended::Negated() const {
  ExtendedParts negated = value_;
  negated.negative = !negated.negative;
  return Extended(negated);
}

void FpuReset() {}  // integers only: no floating-point state to load

#endif

// The operations of the chosen backend, their faults raised as errors.
#if TGDELTA_EXTENDED_X87
namespace backend = x87;
#else
namespace backend = soft;
#endif

Extended Add(Extended a, Extended b) {
  const backend::Result r = backend::Add(a.value_, b.value_);
  return Extended::Checked(r.fault, r.value);
}

Extended Mul(Extended a, Extended b) {
  const backend::Result r = backend::Mul(a.value_, b.value_);
  return Extended::Checked(r.fault, r.value);
}

Extended Div(Extended a, Extended b) {
  const backend::Result r = backend::Div(a.value_, b.value_);
  return Extended::Checked(r.fault, r.value);
}

}  // namespace tgdelta
