// Real6: the six-byte real in which every stored quantity is held.
//
//   byte 0      biased exponent E, bias 129; E = 0 means zero
//   bytes 1..4  fraction bits 0..31
//   byte 5      bits 0..6: fraction bits 32..38; bit 7: sign (1 = negative)
//
// Value (-1)^sign * 2^(E-129) * (1 + f/2^39): 40 significant bits, magnitudes from 2^-128 to
// just under 2^127, no infinities, no NaNs, no denormals.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "calc/extended.h"

namespace tgdelta {

struct Real6 {
  std::array<std::uint8_t, 6> bytes{};

  static constexpr Real6 FromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                   std::uint8_t b3, std::uint8_t b4, std::uint8_t b5) {
    return Real6{{b0, b1, b2, b3, b4, b5}};
  }
  bool IsZero() const { return bytes[0] == 0; }
  bool IsNegative() const { return !IsZero() && (bytes[5] & 0x80) != 0; }
  friend bool operator==(const Real6&, const Real6&) = default;
};

// The magnitude of a non-zero Real6, exactly: significand * 2^exponent with a 40-bit
// significand (leading bit 39) and exponent = E - 168.
struct Real6Magnitude {
  std::uint64_t significand;
  int exponent;
};
Real6Magnitude MagnitudeOf(Real6 r);

// Narrowing, at every store. Rounds the significand to its upper 40 bits by adding bit 23
// (nearest, ties away from zero; the bits below bit 23 are not consulted), flushes magnitudes
// below 2^-128 to zero silently and raises EOverflow from (2 - 2^-40) * 2^126 upward.
Real6 Narrow(Extended x);

// Widening, at every use: exact, never fails.
Extended Widen(Real6 r);

// The same value as a double: exact, since 40 significant bits and the exponent range fit.
double ToDouble(Real6 r);

// The six bytes, byte 0 first, as 12 upper-case hex digits: 1000 is "8A000000007A".
std::string ToHex(Real6 r);

}  // namespace tgdelta
