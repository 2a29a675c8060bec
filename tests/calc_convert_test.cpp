// The conversion of a field's text: grammar, exact gathering, scaling and overflow.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "calc/convert.h"
#include "extended_testing.h"

namespace tgdelta {
namespace {

using testing::ExtendedOf;

// 2^n exactly.
Extended Power2(int n) {
  return Extended::FromParts(false, static_cast<std::uint16_t>(kExtendedBias + n), kIntegerBit);
}

TEST(TextToNumber, WellFormedTextsKeepTheirValue) {
  const struct {
    const char* text;
    Extended value;
  } cases[] = {
      {"", Extended()},
      {"-", Extended()},
      {"+", Extended()},
      {".", Extended()},
      {"-.", ExtendedOf(-0.0)},  // the sign of a zero mantissa survives until the store
      {"   ", Extended()},
      {"  7", ExtendedOf(7)},
      {"5.", ExtendedOf(5)},
      {".5", ExtendedOf(0.5)},
      {"E5", Extended()},
      {"1e5", ExtendedOf(1e5)},
      {"+3", ExtendedOf(3)},
      {"-12.5", ExtendedOf(-12.5)},
      {"1E+2", ExtendedOf(100)},
      {"25e-1", ExtendedOf(2.5)},
      {"-e5", ExtendedOf(-0.0)},
      {"0.", Extended()},
      {"007", ExtendedOf(7)},
      {"18446744073709551615", Extended::FromUint64(UINT64_MAX)},  // 20 digits: exact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = TextToNumber(c.text);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
}

TEST(TextToNumber, IllFormedTextsAreNotNumbers) {
  for (const char* text : {"3-5", "1.5-2", "2.5 ", "- 5", "1e", "1e+", "1.2.3", "abc", "1,5", "--1",
                           "+-1", "1e5.0", ".e", "5 ", "0x10", "1-", "\t5", "1e-+3"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TextToNumber(text).has_value());
  }
  try {
    ReadingValue("1.5-2");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "\"1.5-2\" is not a number");
  }
}

// A non-negative integer in 32-bit words, least significant first: just enough to work out
// powers of ten exactly.
using Big = std::vector<std::uint32_t>;

void MultiplyBy(Big& x, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& w : x) {
    const std::uint64_t product = std::uint64_t{w} * factor + carry;
    w = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
}

bool Bit(const Big& x, std::size_t i) {
  return i / 32 < x.size() && ((x[i / 32] >> (i % 32)) & 1) != 0;
}

// The nearest extended value to the integer x: the leading 64 bits rounded to nearest, ties to
// even.
ExtendedParts Nearest(const Big& x) {
  std::size_t length = 32 * x.size();
  while (!Bit(x, length - 1)) --length;
  std::uint64_t significand = 0;
  for (std::size_t i = 0; i < 64; ++i) {
    const bool bit = i < length && Bit(x, length - 1 - i);
    significand = (significand << 1) | (bit ? 1 : 0);
  }
  int exponent = kExtendedBias + static_cast<int>(length) - 1;
  if (length > 64) {
    const std::size_t below = length - 64;  // bits below the significand
    bool sticky = false;
    for (std::size_t i = 0; i + 1 < below; ++i) sticky = sticky || Bit(x, i);
    const bool half = Bit(x, below - 1);
    if (half && (sticky || (significand & 1) != 0) && ++significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    }
  }
  return {false, static_cast<std::uint16_t>(exponent), significand};
}

Extended Power(int n) {
  for (const PowerOfTen& p : ScalingPowersOfTen()) {
    if (p.n == n) return Extended::FromParts(false, p.exponent, p.significand);
  }
  ADD_FAILURE() << "10^" << n << " is not a scaling power";
  return Extended();
}

TEST(TextToNumber, PowersOfTenAreTheNearestExtendedValues) {
  // Every power the scaling uses, in its order: 10^0..10^31, 10^(32 j), 10^(512 j).
  std::vector<int> wanted;
  for (int k = 0; k < 32; ++k) wanted.push_back(k);
  for (int j = 0; j < 16; ++j) wanted.push_back(32 * j);
  for (int j = 0; j < 10; ++j) wanted.push_back(512 * j);
  const std::span<const PowerOfTen> table = ScalingPowersOfTen();
  ASSERT_EQ(table.size(), wanted.size());
  std::vector<ExtendedParts> nearest(4609);
  Big power{1};
  for (int n = 0; n <= 4608; ++n) {
    nearest[n] = Nearest(power);
    MultiplyBy(power, 10);
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(wanted[i]);
    EXPECT_EQ(table[i].n, wanted[i]);
    const ExtendedParts want = nearest[wanted[i]];
    EXPECT_EQ(table[i].exponent, want.exponent);
    EXPECT_EQ(table[i].significand, want.significand);
    if (wanted[i] <= 27) {  // exact: 10^n = 5^n * 2^n with 5^27 below 2^64
      std::uint64_t five = 1;
      for (int k = 0; k < wanted[i]; ++k) five *= 5;
      EXPECT_EQ(Power(wanted[i]), Mul(Extended::FromUint64(five), Power2(wanted[i])));
    }
  }
}

TEST(TextToNumber, ScalesWithUpToThreePowersInOrder) {
  // 1.234: 1234 divided by 10^3 once, then narrowed: the Real6 nearest to 1.234.
  EXPECT_EQ(ToHex(ReadingValue("1.234")), "81A245B6F31D");
  // 10^600 is 1 * 10^(600 mod 32) * 10^(32*((600/32) mod 16)) * 10^512, each product rounded.
  const Extended one = Extended::FromUint64(1);
  const Extended expected600 =
      Mul(Mul(Mul(one, Power(600 % 32)), Power(32 * ((600 / 32) % 16))), Power(512));
  EXPECT_EQ(*TextToNumber("1e600"), expected600);
  const Extended seven = Extended::FromUint64(7);
  const Extended expectedMinus600 =
      Div(Div(Div(seven, Power(600 % 32)), Power(32 * ((600 / 32) % 16))), Power(512));
  EXPECT_EQ(*TextToNumber("7e-600"), expectedMinus600);
  // Fraction digits lower the power: 0.5e1 is 5e0.
  EXPECT_EQ(*TextToNumber("0.5e1"), Extended::FromUint64(5));
  // Only the second and third power: 10^32 = 10^0 * 10^32 and 10^1024 = 10^0 * 10^1024.
  EXPECT_EQ(*TextToNumber("1e32"), Power(32));
  EXPECT_EQ(*TextToNumber("1e1024"), Power(1024));
}

TEST(TextToNumber, RangeLimits) {
  EXPECT_THROW(TextToNumber("1e5000"), EOverflow);  // beyond the extended range
  EXPECT_THROW(TextToNumber("1e5120"), EOverflow);  // beyond every scaling
  EXPECT_THROW(TextToNumber("1e99999999999999"), EOverflow);
  EXPECT_EQ(*TextToNumber("0e99999"), Extended());
  EXPECT_EQ(*TextToNumber("1e-5120"), Extended());
  const ExtendedParts denormal = TextToNumber("5e-4940")->Parts();  // below the normal range
  EXPECT_FALSE(denormal.negative);
  EXPECT_EQ(denormal.exponent, 0);
  EXPECT_NE(denormal.significand, 0u);
  EXPECT_THROW(TextToNumber(std::string(5000, '9')), EOverflow);  // gathering leaves the range
  // Within extended, beyond Real6: the narrowing of a reading overflows.
  EXPECT_THROW(ReadingValue("1" + std::string(39, '0')), EOverflow);
  EXPECT_TRUE(ReadingValue("0." + std::string(38, '0') + "1").IsZero());  // below 2^-128
  EXPECT_TRUE(ReadingValue("-").IsZero());
  EXPECT_TRUE(ReadingValue("-0").IsZero());
}

}  // namespace
}  // namespace tgdelta
