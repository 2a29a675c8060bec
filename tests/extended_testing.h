// Extended values in tests: exact conversion from double, and readable failure messages.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "calc/extended.h"

namespace tgdelta {

// gtest prints an extended value as its fields: sign, exponent and significand in hex.
inline void PrintTo(const Extended& x, std::ostream* os) {
  const ExtendedParts p = x.Parts();
  char text[40];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", p.negative ? '-' : '+', p.exponent,
                static_cast<unsigned long long>(p.significand));
  *os << text;
}

namespace testing {

// A double as an extended value, exactly (every double is one, its denormals as normals).
inline Extended ExtendedOf(double x) {
  const bool negative = std::signbit(x);
  if (x == 0) return Extended::FromParts(negative, 0, 0);
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(x), &exponent);  // in [0.5, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return Extended::FromParts(negative, static_cast<std::uint16_t>(kExtendedBias + exponent - 1),
                             significand);
}

}  // namespace testing
}  // namespace tgdelta
