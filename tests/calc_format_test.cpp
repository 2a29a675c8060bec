// FormatFixed: half-up rounding on the exact value, the sign rule, carries, long numbers and
// the exponent form.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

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

#if defined(__cpp_lib_to_chars)
// The same rules on the digits of the C++ library's exact floating conversion: a Real6 is a
// double, and with 168 - E places after the point its decimal expansion is complete.
std::string LibraryDigitsText(Real6 v, int width, int decimals) {
  const double value = ToDouble(v);
  char buf[400];
  const auto digitsOf = [&](double magnitude, int places) {
    const auto end =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, places);
    return std::string(buf, end.ptr);
  };
  std::string lead = digitsOf(std::fabs(value), 0);
  if (std::fabs(value) >= 0x1p120) {
    int exponent = static_cast<int>(lead.size()) - 1;
    const bool up = lead[2] >= '5';
    lead.resize(2);
    if (up && ++lead[1] > '9') {
      lead[1] = '0';
      if (++lead[0] > '9') {
        lead = "10";
        ++exponent;
      }
    }
    char out[16];
    std::snprintf(out, sizeof out, "%c%c.%cE+%04d", value < 0 ? '-' : ' ', lead[0], lead[1],
                  exponent);
    return out;
  }
  const std::string exact = digitsOf(std::fabs(value), std::max(168 - v.bytes[0], 0));
  const std::size_t point = exact.find('.');
  std::string fraction = point == std::string::npos ? "" : exact.substr(point + 1);
  const std::size_t d = static_cast<std::size_t>(decimals);
  const bool up = fraction.size() > d && fraction[d] >= '5';
  fraction.resize(d, '0');
  std::string digits = exact.substr(0, point) + fraction;
  for (std::size_t i = digits.size(); up && i-- > 0;) {  // one unit in the last place
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
  }
  const std::size_t integerDigits = digits.size() - d;
  for (std::size_t i = integerDigits > 17 ? 19 : digits.size(); i < digits.size(); ++i)
    digits[i] = '0';
  if (integerDigits > 17) std::fill(digits.begin() + integerDigits, digits.end(), '0');
  std::string text = value < 0 ? "-" : "";
  text.append(digits, 0, integerDigits);
  text += '.';
  text.append(digits, integerDigits);
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
  return text;
}

TEST(FormatFixed, SameTextsAsTheLibraryDigitsForEveryExponent) {
  std::mt19937_64 rng(20240611);
  for (int e = 0; e < 256; ++e) {
    for (int i = 0; i < 80; ++i) {
      std::uint64_t bits = rng();
      if (i % 4 == 0) bits &= ~std::uint64_t{0} << (rng() % 40);  // short: exact ties
      if (i == 1) bits = ~std::uint64_t{0};
      Real6 v;
      v.bytes[0] = static_cast<std::uint8_t>(e);
      for (int b = 1; b < 6; ++b, bits >>= 8) v.bytes[b] = static_cast<std::uint8_t>(bits);
      for (int decimals : {1, 2, 3, 12, 45}) {
        SCOPED_TRACE(ToHex(v) + " with " + std::to_string(decimals) + " decimals");
        ASSERT_EQ(FormatFixed(v, 2, decimals), LibraryDigitsText(v, 2, decimals));
      }
    }
  }
}
#endif

TEST(FormatFixed, IgnoresTheLocale) {
  // A Russian locale writes a decimal comma in printf; the result texts never do.
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "ru_RU.UTF-8 missing";
  EXPECT_EQ(FormatFixed(Stored(1.5), 2, 2), "1.50");
  EXPECT_EQ(FormatFixed(Stored(0x1p120), 2, 2), " 1.3E+0036");
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tgdelta
