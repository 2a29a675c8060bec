// The fields of an 80-bit extended value, as the x87 lays them out.
#pragma once

#include <cstdint>

namespace tgdelta {

// Sign, 15-bit biased exponent (bias 16383) and the 64-bit significand with its explicit
// integer bit at bit 63. Exponent 0 holds zero and the denormals (value significand *
// 2^(1 - 16383 - 63)); exponent 7FFF the infinities and not-a-number values.
struct ExtendedParts {
  bool negative = false;
  std::uint16_t exponent = 0;
  std::uint64_t significand = 0;

  friend constexpr bool operator==(const ExtendedParts&, const ExtendedParts&) = default;
};

inline constexpr int kExtendedBias = 16383;
inline constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

}  // namespace tgdelta
