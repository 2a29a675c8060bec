#include "calc/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tgdelta {

namespace {

constexpr double kExponentFormFrom = 0x1p120;
constexpr int kSignificantDigitsKept = 19;

// Adds one unit in the last place of a string of decimal digits; returns true on a carry out
// of the front (the string is then all zeros and a "1" belongs in front of it).
bool IncrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

// Exact decimal digits of a non-negative Real6 magnitude: the integer part and every fraction
// digit up to the last non-zero one. The value is m * 2^(E-168) with a 40-bit m, so 168 - E
// fraction digits make the expansion exact and to_chars never has to round.
void ExactDigits(double magnitude, int biasedExponent, std::string& integerPart,
                 std::string& fraction) {
  const int fractionDigits = biasedExponent < 168 ? 168 - biasedExponent : 0;
  char buf[400];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, fractionDigits);
  const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t point = text.find('.');
  integerPart.assign(text.substr(0, point));
  fraction.assign(point == std::string_view::npos ? std::string_view{} : text.substr(point + 1));
}

std::string ExponentForm(double magnitude, bool negative) {
  std::string digits, unusedFraction;
  ExactDigits(magnitude, 255, digits, unusedFraction);  // an integer: no fraction digits
  int exponent = static_cast<int>(digits.size()) - 1;
  std::string lead = digits.substr(0, 2);
  if (digits[2] >= '5' && IncrementDigits(lead)) {
    lead = "10";
    ++exponent;
  }
  char out[16];
  std::snprintf(out, sizeof out, "%c%c.%cE+%04d", negative ? '-' : ' ', lead[0], lead[1], exponent);
  return out;
}

}  // namespace

std::string FormatFixed(Real6 v, int width, int decimals) {
  const double value = ToDouble(v);
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  if (magnitude >= kExponentFormFrom) return ExponentForm(magnitude, negative);

  std::string integerPart, fraction;
  ExactDigits(magnitude, v.bytes[0], integerPart, fraction);
  const std::size_t d = static_cast<std::size_t>(decimals);
  const bool roundUp = fraction.size() > d && fraction[d] >= '5';
  fraction.resize(d, '0');

  std::string digits = integerPart + fraction;
  if (roundUp && IncrementDigits(digits)) digits.insert(digits.begin(), '1');
  const std::size_t integerDigits = digits.size() - d;
  if (integerDigits > 17) {  // 10^17 and above: the places after the 19th significant digit
    for (std::size_t i = kSignificantDigitsKept; i < digits.size(); ++i) digits[i] = '0';
    for (std::size_t i = integerDigits; i < digits.size(); ++i) digits[i] = '0';
  }

  std::string text;
  text.reserve(digits.size() + 2);
  if (negative) text += '-';
  text.append(digits, 0, integerDigits);
  text += '.';
  text.append(digits, integerDigits, d);
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace tgdelta
