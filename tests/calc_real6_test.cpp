// Real6 narrowing and widening, byte for byte.
#include <gtest/gtest.h>

#include "calc/extended.h"
#include "calc/real6.h"
#include "extended_testing.h"

namespace tgdelta {
namespace {

// Checks the conversion between 80-bit extended values and the six-byte Real6 at the edges of its
// range, mostly by comparing stored bytes. Values built from parts are narrowed, first where a
// result exists and then where narrowing must throw; the last test widens and narrows back.
// Exponents are written as kBias + e for a factor of 2^e.
constexpr std::uint16_t kBias = 16383;

// The significand carries its leading 1 bit explicitly. In hex the exponent byte comes first, 129
// above the power of two, and the sign is the top bit of the last byte: 1000 is 1.953125 * 2^9,
// and 9 + 129 gives 8A.
struct NarrowCase {
  const char* what;
  bool negative;
  std::uint16_t exponent;
  std::uint64_t significand;
  const char* hex;
};

TEST(Real6Narrowing, RoundsTiesAwayFlushesAndKeepsLayout) {
  // A Real6 fraction has 39 bits, so 2^-40 is half a unit in the last place. The flush to zero is
  // decided after rounding: a value just under 2^-128 that rounds up to it survives with exponent
  // byte 01.
  const NarrowCase cases[] = {
      {"1000", false, kBias + 9, 0xFA00000000000000u, "8A000000007A"},
      {"100", false, kBias + 6, 0xC800000000000000u, "870000000048"},
      {"0.5", false, kBias - 1, 0x8000000000000000u, "800000000000"},
      {"1 + 2^-40 (tie, away from zero)", false, kBias, 0x8000000000800000u, "810100000000"},
      {"-(1 + 2^-40)", true, kBias, 0x8000000000800000u, "810100000080"},
      {"1 + 2^-40 - 2^-63 (below the tie)", false, kBias, 0x80000000007FFFFFu, "810000000000"},
      {"(2 - 2^-40) * 2^-129 rounds up to 2^-128", false, kBias - 129, 0xFFFFFFFFFF800000u,
       "010000000000"},
      {"next smaller flushes to zero", false, kBias - 129, 0xFFFFFFFFFF7FFFFFu, "000000000000"},
      {"negative tiny value flushes to a positive zero", true, kBias - 140, 0x8000000000000000u,
       "000000000000"},
      {"(2 - 2^-40 - 2^-63) * 2^126 is the largest Real6", false, kBias + 126, 0xFFFFFFFFFF7FFFFFu,
       "FFFFFFFFFF7F"},
      {"extended zero", false, 0, 0, "000000000000"},
      {"extended denormal", false, 0, 0x0000000012345678u, "000000000000"},
  };
  for (const NarrowCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = c.hex;
    EXPECT_EQ(ToHex(Narrow(Extended::FromParts(c.negative, c.exponent, c.significand))), expected);
  }
}

TEST(Real6Narrowing, OverflowsFromTheThresholdUp) {
  // Exponent byte FF stands for 2^126 and is the last one. Rounding 2 - 2^-40 up to 2 would need
  // the next, so this is the smallest magnitude that throws.
  EXPECT_THROW(Narrow(Extended::FromParts(false, kBias + 126, 0xFFFFFFFFFF800000u)), EOverflow);
  EXPECT_THROW(Narrow(Extended::FromParts(true, kBias + 126, 0xFFFFFFFFFF800000u)), EOverflow);
  EXPECT_THROW(Narrow(Extended::FromParts(false, kBias + 127, 0x8000000000000000u)), EOverflow);
  EXPECT_THROW(Narrow(Extended::FromParts(false, 0x7FFF, 0x8000000000000000u)),
               EOverflow);  // infinity
  try {
    Narrow(Extended::FromParts(false, kBias + 200, 0x8000000000000000u));
    FAIL() << "no overflow";
  } catch (const EOverflow& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
  }
}

TEST(Real6Widening, IsExactAndRoundTrips) {
  const Real6 v1234 = Real6::FromBytes(0x81, 0xA2, 0x45, 0xB6, 0xF3, 0x1D);
  EXPECT_EQ(ToDouble(v1234), 1.2340000000003783);
  EXPECT_EQ(Widen(v1234), testing::ExtendedOf(ToDouble(v1234)));
  EXPECT_EQ(Narrow(Widen(v1234)), v1234);
  const Real6 largest = Real6::FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
  EXPECT_EQ(Narrow(Widen(largest)), largest);
  EXPECT_EQ(ToDouble(Real6::FromBytes(0x01, 0, 0, 0, 0, 0)), 0x1p-128);
  // Any pattern with exponent byte 0 reads as zero, whatever its other bits.
  const Real6 dirtyZero = Real6::FromBytes(0x00, 0x12, 0, 0, 0, 0x80);
  EXPECT_EQ(Widen(dirtyZero), Extended());
  // The top bit of the last byte is set here, but the zero exponent byte overrides it.
  EXPECT_FALSE(dirtyZero.IsNegative());
}

}  // namespace
}  // namespace tgdelta
