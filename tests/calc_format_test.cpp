// FormatFixed: half-up rounding on the exact value, the sign rule, carries, long numbers and
// the exponent form.
#include <gtest/gtest.h>

#include <clocale>

#include "calc/convert.h"
#include "calc/format.h"
#include "extended_testing.h"

namespace tgdelta {
namespace {

// The store of a value that a double holds exactly.
Real6 Stored(double x) {
  return Narrow(testing::ExtendedOf(x));
}
// The store of a decimal text through the field conversion.
Real6 StoredText(const char* text) {
  return ReadingValue(text);
}

TEST(FormatFixed, FixedFormTable) {
  const struct {
    Real6 value;
    int decimals;
    const char* text;
  } cases[] = {
      {Stored(0.125), 2, "0.13"},  // an exact tie goes away from zero
      {Stored(-0.125), 2, "-0.13"},
      {Stored(100.25), 1, "100.3"},
      {Stored(100.75), 1, "100.8"},
      {StoredText("9.996"), 2, "10.00"},  // carry lengthens the integer part
      {StoredText("99.96"), 1, "100.0"},
      {StoredText("0.04"), 1, "0.0"},
      {StoredText("0.05"), 1, "0.1"},  // the Real6 nearest to 0.05 lies just above it
      {StoredText("0.5"), 2, "0.50"},
      {Stored(0.0), 2, "0.00"},
      {Stored(0.0), 1, "0.0"},
      {StoredText("-0.004"), 2, "-0.00"},  // the sign follows the value, not its digits
      {StoredText("-0.04"), 1, "-0.0"},
      {StoredText("2.5"), 2, "2.50"},
      {StoredText("2000"), 1, "2000.0"},
      {StoredText("161.378100000089"), 1, "161.4"},
      {Stored(0x1p-128), 2, "0.00"},
      // 0.145 and 0.155 are stored just below the tie: both round down.
      {StoredText("0.145"), 2, "0.14"},
      {StoredText("0.155"), 2, "0.15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFixed(c.value, 2, c.decimals), c.text);
  }
}

TEST(FormatFixed, PadsToMinimumWidth) {
  EXPECT_EQ(FormatFixed(Stored(1.5), 8, 2), "    1.50");
  EXPECT_EQ(FormatFixed(Stored(-1.5), 6, 1), "  -1.5");
}

TEST(FormatFixed, LongNumbersKeepNineteenSignificantDigits) {
  // Just below 2^120: 37 integer digits, the places after the 19th written as 0.
  const Real6 belowExponentForm =
      Narrow(Extended::FromParts(false, 16383 + 119, 0xFFFFFFFFFF000000u));
  EXPECT_EQ(FormatFixed(belowExponentForm, 2, 2), "1329227995783706947000000000000000000.00");
  // The Real6 nearest to 123456789012345678901234 is 123456789012343857086464.
  EXPECT_EQ(FormatFixed(StoredText("123456789012345678901234"), 2, 1),
            "123456789012343857000000.0");
  // Below 10^17 every digit is the value's own.
  EXPECT_EQ(FormatFixed(Stored(0x1p56), 2, 2), "72057594037927936.00");
}

TEST(FormatFixed, ExponentFormFromTwoToThe120) {
  EXPECT_EQ(FormatFixed(Stored(0x1p120), 2, 2), " 1.3E+0036");
  EXPECT_EQ(FormatFixed(Stored(0x1p120), 2, 1), " 1.3E+0036");
  const Real6 largest = Real6::FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F);
  EXPECT_EQ(FormatFixed(largest, 2, 2), " 1.7E+0038");
  const Real6 mostNegative = Real6::FromBytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
  EXPECT_EQ(FormatFixed(mostNegative, 2, 1), "-1.7E+0038");
  EXPECT_EQ(FormatFixed(StoredText("9.96e37"), 2, 2), " 1.0E+0038");  // carry into the exponent
}

TEST(FormatFixed, IgnoresTheLocale) {
  // A Russian locale writes a decimal comma in printf; the result texts never do.
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "ru_RU.UTF-8 missing";
  EXPECT_EQ(FormatFixed(Stored(1.5), 2, 2), "1.50");
  EXPECT_EQ(FormatFixed(Stored(0x1p120), 2, 2), " 1.3E+0036");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tgdelta
