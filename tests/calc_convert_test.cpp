// The conversion of a field's text: grammar, exact gathering, scaling and overflow.
#include <gtest/gtest.h>

#include <cfloat>

#include "calc/convert.h"

namespace tgdelta {
namespace {

TEST(TextToNumber, WellFormedTextsKeepTheirValue) {
  const struct {
    const char* text;
    long double value;
  } cases[] = {
      {"", 0.0L},
      {"-", 0.0L},
      {"+", 0.0L},
      {".", 0.0L},
      {"-.", 0.0L},
      {"   ", 0.0L},
      {"  7", 7.0L},
      {"5.", 5.0L},
      {".5", 0.5L},
      {"E5", 0.0L},
      {"1e5", 1e5L},
      {"+3", 3.0L},
      {"-12.5", -12.5L},
      {"1E+2", 100.0L},
      {"25e-1", 2.5L},
      {"-e5", 0.0L},
      {"0.", 0.0L},
      {"007", 7.0L},
      {"18446744073709551615", 18446744073709551615.0L},  // 20 digits: exact in extended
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

TEST(TextToNumber, PowersOfTenAreTheNearestExtendedValues) {
  // Nearest extended values of 10^n, worked out with exact integer arithmetic.
  const struct {
    int n;
    std::uint16_t exponent;
    std::uint64_t significand;
  } powers[] = {
      {28, 0x405C, 0x813F3978F8940984ULL},   {29, 0x405F, 0xA18F07D736B90BE5ULL},
      {30, 0x4062, 0xC9F2C9CD04674EDFULL},   {31, 0x4065, 0xFC6F7C4045812296ULL},
      {32, 0x4069, 0x9DC5ADA82B70B59EULL},   {64, 0x40D3, 0xC2781F49FFCFA6D5ULL},
      {96, 0x413D, 0xEFB3AB16C59B14A3ULL},   {128, 0x41A8, 0x93BA47C980E98CE0ULL},
      {160, 0x4212, 0xB616A12B7FE617AAULL},  {192, 0x427C, 0xE070F78D3927556BULL},
      {224, 0x42E7, 0x8A5296FFE33CC930ULL},  {256, 0x4351, 0xAA7EEBFB9DF9DE8EULL},
      {288, 0x43BB, 0xD226FC195C6A2F8CULL},  {320, 0x4426, 0x81842F29F2CCE376ULL},
      {352, 0x4490, 0x9FA42700DB900AD2ULL},  {384, 0x44FA, 0xC4C5E310AEF8AA17ULL},
      {416, 0x4564, 0xF28A9C07E9B09C59ULL},  {448, 0x45CF, 0x957A4AE1EBF7F3D4ULL},
      {480, 0x4639, 0xB83ED8DC0795A262ULL},  {512, 0x46A3, 0xE319A0AEA60E91C7ULL},
      {1024, 0x4D48, 0xC976758681750C17ULL}, {1536, 0x53ED, 0xB2B8353B3993A7E4ULL},
      {2048, 0x5A92, 0x9E8B3B5DC53D5DE5ULL}, {2560, 0x6137, 0x8CA554C020A1F0A6ULL},
      {3072, 0x67DB, 0xF9895D25D88B5A8BULL}, {3584, 0x6E80, 0xDD5DC8A2BF27F3F8ULL},
      {4096, 0x7525, 0xC46052028A20979BULL}, {4608, 0x7BCA, 0xAE3511626ED559F0ULL},
  };
  for (const auto& p : powers) {
    SCOPED_TRACE(p.n);
    const ExtendedParts got = Decompose(NearestPowerOfTen(p.n));
    EXPECT_EQ(got.exponent, p.exponent);
    EXPECT_EQ(got.significand, p.significand);
  }
  for (int n = 0; n <= 27; ++n) {
    long double exact = 1.0L;
    for (int i = 0; i < n; ++i) exact *= 10.0L;
    EXPECT_EQ(NearestPowerOfTen(n), exact) << n;
  }
}

TEST(TextToNumber, ScalesWithUpToThreePowersInOrder) {
  // 1.234: 1234 divided by 10^3 once, then narrowed: the Real6 nearest to 1.234.
  EXPECT_EQ(ToHex(ReadingValue("1.234")), "81A245B6F31D");
  // 10^600 is 1 * 10^(600 mod 32) * 10^(32*((600/32) mod 16)) * 10^512, each product rounded.
  const long double expected600 = (1.0L * NearestPowerOfTen(600 % 32)) *
                                  NearestPowerOfTen(32 * ((600 / 32) % 16)) *
                                  NearestPowerOfTen(512);
  EXPECT_EQ(*TextToNumber("1e600"), expected600);
  const long double expectedMinus600 =
      ((7.0L / NearestPowerOfTen(600 % 32)) / NearestPowerOfTen(32 * ((600 / 32) % 16))) /
      NearestPowerOfTen(512);
  EXPECT_EQ(*TextToNumber("7e-600"), expectedMinus600);
  // Fraction digits lower the power: 0.5e1 is 5e0.
  EXPECT_EQ(*TextToNumber("0.5e1"), 5.0L);
}

TEST(TextToNumber, RangeLimits) {
  EXPECT_THROW(TextToNumber("1e5000"), EOverflow);  // beyond the extended range
  EXPECT_THROW(TextToNumber("1e5120"), EOverflow);  // beyond every scaling
  EXPECT_THROW(TextToNumber("1e99999999999999"), EOverflow);
  EXPECT_EQ(*TextToNumber("0e99999"), 0.0L);
  EXPECT_EQ(*TextToNumber("1e-5120"), 0.0L);
  const long double denormal = *TextToNumber("5e-4940");  // below the normal range: no error
  EXPECT_GT(denormal, 0.0L);
  EXPECT_LT(denormal, LDBL_MIN);
  EXPECT_THROW(TextToNumber(std::string(5000, '9')), EOverflow);  // gathering leaves the range
  // Within extended, beyond Real6: the narrowing of a reading overflows.
  EXPECT_THROW(ReadingValue("1" + std::string(39, '0')), EOverflow);
  EXPECT_TRUE(ReadingValue("0." + std::string(38, '0') + "1").IsZero());  // below 2^-128
  EXPECT_TRUE(ReadingValue("-").IsZero());
  EXPECT_TRUE(ReadingValue("-0").IsZero());
}

}  // namespace
}  // namespace tgdelta
