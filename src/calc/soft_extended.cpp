#include "calc/soft_extended.h"

#include <bit>
#include <utility>

namespace tgdelta::soft {

namespace {

constexpr int kMaxExponent = kExtendedExponentMask;      // 7FFF: infinities and not-a-number values
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // half a unit, in the bits below

enum class Kind { kZero, kFinite, kInfinity, kNaN };

// An operand taken apart: for a finite one the value is sig * 2^(exp - 16383 - 63). After
// Normalize, sig has its leading bit at bit 63 and exp may lie below 1 (a denormal operand).
struct Operand {
  bool negative;
  int exp;
  std::uint64_t sig;
  Kind kind;
};

Operand Unpack(ExtendedParts x) {
  const bool integerBit = (x.significand & kIntegerBit) != 0;
  if (x.exponent == kMaxExponent) {
    const bool infinity = integerBit && (x.significand << 1) == 0;
    return {x.negative, kMaxExponent, x.significand, infinity ? Kind::kInfinity : Kind::kNaN};
  }
  if (x.exponent != 0) {
    return {x.negative, x.exponent, x.significand, integerBit ? Kind::kFinite : Kind::kNaN};
  }
  // Zero, denormal, pseudo-denormal: the scale of exponent 1.
  return {x.negative, 1, x.significand, x.significand == 0 ? Kind::kZero : Kind::kFinite};
}

void Normalize(Operand& x) {
  const int shift = std::countl_zero(x.sig);
  x.sig <<= shift;
  x.exp -= shift;
}

// Shifts the 128 bits sig:extra right by count; every bit shifted out is or-ed into bit 0 of
// extra (sticky), so that extra still compares with kHalf as the exact bits would.
void ShiftRightJam(std::uint64_t& sig, std::uint64_t& extra, int count) {
  if (count <= 0) return;
  if (count < 64) {
    const bool lost = (extra << (64 - count)) != 0;
    extra = (sig << (64 - count)) | (extra >> count) | (lost ? 1 : 0);
    sig >>= count;
  } else if (count == 64) {
    extra = sig | (extra != 0 ? 1 : 0);
    sig = 0;
  } else if (count < 128) {
    const bool lost = ((sig << (128 - count)) | extra) != 0;
    extra = (sig >> (count - 64)) | (lost ? 1 : 0);
    sig = 0;
  } else {
    extra = (sig | extra) != 0 ? 1 : 0;
    sig = 0;
  }
}

Result Exact(bool negative, int exponent, std::uint64_t sig) {
  return {{negative, static_cast<std::uint16_t>(exponent), sig}, FloatFault::kNone};
}

Result Fault(FloatFault fault) {
  return {{}, fault};
}

// Rounds sig.extra * 2^(exp - 16383 - 63) to extended, once: to nearest, ties to even, on the
// bits of extra. sig has its leading bit at bit 63. Below the normal range the value is first
// shifted to the denormal scale and then rounded; a rounding carry into bit 63 makes it the
// smallest normal value. From 2^16384 upward (after rounding) the result overflows.
Result RoundPack(bool negative, int exp, std::uint64_t sig, std::uint64_t extra) {
  if (exp <= 0) {
    ShiftRightJam(sig, extra, 1 - exp);
    exp = 0;
  }
  const bool up = extra > kHalf || (extra == kHalf && (sig & 1) != 0);
  if (up) {
    ++sig;
    if (sig == 0) {  // 0xFFFF...F rounded up: the next binade
      sig = kIntegerBit;
      ++exp;
    } else if (exp == 0 && (sig & kIntegerBit) != 0) {
      exp = 1;
    }
  }
  if (exp >= kMaxExponent) return Fault(FloatFault::kOverflow);
  return Exact(negative, exp, sig);
}

// A finite non-zero operand as a canonical extended value (a pseudo-denormal gets exponent 1).
Result Canonical(Operand x) {
  Normalize(x);
  return RoundPack(x.negative, x.exp, x.sig, 0);
}

// |x| + |y| with the sign of x; both normalized.
Result AddMagnitudes(Operand x, Operand y) {
  if (x.exp < y.exp) std::swap(x, y);
  std::uint64_t ySig = y.sig;
  std::uint64_t extra = 0;
  ShiftRightJam(ySig, extra, x.exp - y.exp);
  std::uint64_t sig = x.sig + ySig;
  int exp = x.exp;
  if (sig < x.sig) {  // carry out of bit 63: one place to the right
    extra = (sig << 63) | (extra >> 1) | (extra & 1);
    sig = (sig >> 1) | kIntegerBit;
    ++exp;
  }
  return RoundPack(x.negative, exp, sig, extra);
}

// |x| - |y| with the sign of the larger; both normalized. An exact cancellation gives +0.
Result SubtractMagnitudes(Operand x, Operand y) {
  if (x.exp < y.exp || (x.exp == y.exp && x.sig < y.sig)) std::swap(x, y);
  if (x.exp == y.exp && x.sig == y.sig) return Exact(false, 0, 0);
  std::uint64_t ySig = y.sig;
  std::uint64_t yExtra = 0;
  ShiftRightJam(ySig, yExtra, x.exp - y.exp);
  // x.sig:0 - ySig:yExtra. A sticky bit in yExtra means an exponent gap of two or more, where
  // at most one leading place cancels, so the sticky bit stays far below the rounding point.
  std::uint64_t extra = 0 - yExtra;
  std::uint64_t sig = x.sig - ySig - (yExtra != 0 ? 1 : 0);
  int exp = x.exp;
  if (sig == 0) {
    sig = extra;
    extra = 0;
    exp -= 64;
  }
  const int shift = std::countl_zero(sig);
  if (shift != 0) {
    sig = (sig << shift) | (extra >> (64 - shift));
    extra <<= shift;
    exp -= shift;
  }
  return RoundPack(x.negative, exp, sig, extra);
}

// A 128-bit integer as two halves.
struct U128 {
  std::uint64_t hi;
  std::uint64_t lo;
};

// The portable wide operations, on 32-bit halves.
struct PortableWide {
  static U128 Mul(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow = 0xFFFFFFFFu;
    const std::uint64_t aLo = a & kLow, aHi = a >> 32, bLo = b & kLow, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t middle = (ll >> 32) + (lh & kLow) + (hl & kLow);  // below 3 * 2^32
    return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & kLow)};
  }

  // (hi:lo) / d and its remainder, for hi < d and d with its bit 63 set: the quotient fits in
  // 64 bits. Long division in two 32-bit quotient digits, each estimated from the leading
  // digit of d and corrected at most twice (Knuth, algorithm D).
  static std::uint64_t Div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                           std::uint64_t& remainder) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const std::uint64_t dHi = d >> 32, dLo = d & (kBase - 1);
    const std::uint64_t n1 = lo >> 32, n0 = lo & (kBase - 1);
    const auto digit = [&](std::uint64_t top, std::uint64_t next) {
      std::uint64_t q = top / dHi;
      std::uint64_t r = top - q * dHi;
      while (q >= kBase || q * dLo > ((r << 32) | next)) {
        --q;
        r += dHi;
        if (r >= kBase) break;
      }
      return q;
    };
    const std::uint64_t q1 = digit(hi, n1);
    const std::uint64_t middle = (hi << 32) + n1 - q1 * d;  // the partial remainder, below d
    const std::uint64_t q0 = digit(middle, n0);
    remainder = (middle << 32) + n0 - q0 * d;
    return (q1 << 32) | q0;
  }
};

#if TGDELTA_SOFT_HAVE_INT128
struct Int128Wide {
  using u128 = unsigned __int128;
  static U128 Mul(std::uint64_t a, std::uint64_t b) {
    const u128 p = static_cast<u128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
  }
  static std::uint64_t Div(std::uint64_t hi, std::uint64_t lo, std::uint64_t d,
                           std::uint64_t& remainder) {
    const u128 n = (static_cast<u128>(hi) << 64) | lo;
    const std::uint64_t q = static_cast<std::uint64_t>(n / d);
    remainder = lo - q * d;  // the remainder is below d: its low 64 bits are all of it
    return q;
  }
};
#endif

template <class Wide>
Result Multiply(ExtendedParts a, ExtendedParts b) {
  Operand x = Unpack(a), y = Unpack(b);
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return Fault(FloatFault::kInvalidOp);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::kInfinity || y.kind == Kind::kInfinity) {
    const bool zeroOperand = x.kind == Kind::kZero || y.kind == Kind::kZero;
    return Fault(zeroOperand ? FloatFault::kInvalidOp : FloatFault::kOverflow);
  }
  if (x.kind == Kind::kZero || y.kind == Kind::kZero) return Exact(negative, 0, 0);
  Normalize(x);
  Normalize(y);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  U128 p = Wide::Mul(x.sig, y.sig);
  int exp = x.exp + y.exp - (kExtendedBias - 1);
  if ((p.hi & kIntegerBit) == 0) {
    p.hi = (p.hi << 1) | (p.lo >> 63);
    p.lo <<= 1;
    --exp;
  }
  return RoundPack(negative, exp, p.hi, p.lo);
}

template <class Wide>
Result Divide(ExtendedParts a, ExtendedParts b) {
  Operand x = Unpack(a), y = Unpack(b);
  if (y.kind == Kind::kZero) {
    const bool invalid = x.kind == Kind::kZero || x.kind == Kind::kNaN;
    return Fault(invalid ? FloatFault::kInvalidOp : FloatFault::kZeroDivide);
  }
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return Fault(FloatFault::kInvalidOp);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::kInfinity) {
    return Fault(y.kind == Kind::kInfinity ? FloatFault::kInvalidOp : FloatFault::kOverflow);
  }
  if (y.kind == Kind::kInfinity || x.kind == Kind::kZero) return Exact(negative, 0, 0);
  Normalize(x);
  Normalize(y);
  // A 64-bit quotient with its leading bit at bit 63: x.sig * 2^63 / y.sig when x.sig >= y.sig,
  // x.sig * 2^64 / y.sig otherwise. The high half stays below y.sig, as the division needs.
  const bool shifted = x.sig >= y.sig;
  const std::uint64_t hi = shifted ? x.sig >> 1 : x.sig;
  const std::uint64_t lo = shifted ? x.sig << 63 : 0;
  std::uint64_t r = 0;
  const std::uint64_t q = Wide::Div(hi, lo, y.sig, r);
  const int exp = x.exp - y.exp + (shifted ? kExtendedBias : kExtendedBias - 1);
  // Only the position of the remainder against half the divisor matters for the rounding.
  std::uint64_t extra = 0;
  if (r != 0) {
    const std::uint64_t rest = y.sig - r;
    extra = r > rest ? kHalf | 1 : r == rest ? kHalf : 1;
  }
  return RoundPack(negative, exp, q, extra);
}

}  // namespace

ExtendedParts FromUint64(std::uint64_t n) {
  if (n == 0) return {};
  const int shift = std::countl_zero(n);
  return {false, static_cast<std::uint16_t>(kExtendedBias + 63 - shift), n << shift};
}

bool IsBelowZero(ExtendedParts x) {
  const Kind kind = Unpack(x).kind;
  return x.negative && (kind == Kind::kFinite || kind == Kind::kInfinity);
}

Result Add(ExtendedParts a, ExtendedParts b) {
  const Operand x0 = Unpack(a), y0 = Unpack(b);
  if (x0.kind == Kind::kNaN || y0.kind == Kind::kNaN) return Fault(FloatFault::kInvalidOp);
  if (x0.kind == Kind::kInfinity || y0.kind == Kind::kInfinity) {
    const bool opposite = x0.kind == y0.kind && x0.negative != y0.negative;
    return Fault(opposite ? FloatFault::kInvalidOp : FloatFault::kOverflow);
  }
  if (y0.kind == Kind::kZero) {
    if (x0.kind == Kind::kZero) return Exact(x0.negative && y0.negative, 0, 0);
    return Canonical(x0);
  }
  if (x0.kind == Kind::kZero) return Canonical(y0);
  Operand x = x0, y = y0;
  Normalize(x);
  Normalize(y);
  return x.negative == y.negative ? AddMagnitudes(x, y) : SubtractMagnitudes(x, y);
}

Result MulPortable(ExtendedParts a, ExtendedParts b) {
  return Multiply<PortableWide>(a, b);
}

Result DivPortable(ExtendedParts a, ExtendedParts b) {
  return Divide<PortableWide>(a, b);
}

#if TGDELTA_SOFT_HAVE_INT128
Result MulInt128(ExtendedParts a, ExtendedParts b) {
  return Multiply<Int128Wide>(a, b);
}

Result DivInt128(ExtendedParts a, ExtendedParts b) {
  return Divide<Int128Wide>(a, b);
}
#endif

#if TGDELTA_SOFT_HAVE_INT128 && !defined(TGDELTA_SOFT_EXTENDED_PORTABLE)
Result Mul(ExtendedParts a, ExtendedParts b) {
  return Multiply<Int128Wide>(a, b);
}

Result Div(ExtendedParts a, ExtendedParts b) {
  return Divide<Int128Wide>(a, b);
}
#else
Result Mul(ExtendedParts a, ExtendedParts b) {
  return Multiply<PortableWide>(a, b);
}

Result Div(ExtendedParts a, ExtendedParts b) {
  return Divide<PortableWide>(a, b);
}
#endif

}  // namespace tgdelta::soft
