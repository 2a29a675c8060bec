#include "calc/format.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace tgdelta {

namespace {

constexpr int kExponentFormFrom = 129 + 120;  // the exponent byte of 2^120
constexpr std::size_t kSignificantDigitsKept = 19;

// A non-negative integer in little-endian 32-bit words: room for every Real6 integer part
// (below 2^127) and for a Real6 fraction (at most 167 bits) scaled to the binary point below.
constexpr std::size_t kWords = 7;
using Words = std::array<std::uint32_t, kWords>;
// Fractions sit with their binary point here: words 0-5 below it, word 6 above.
constexpr int kFractionPoint = 192;

// v * 2^shift, for shift >= 0 and a product below 2^224.
Words Shifted(std::uint64_t v, int shift) {
  Words w{};
  const std::size_t word = static_cast<std::size_t>(shift / 32);
  const int bit = shift % 32;
  for (std::size_t j = 0; j < 2; ++j) {
    const std::uint64_t moved = ((v >> (32 * j)) & 0xFFFFFFFFu) << bit;
    if (word + j < kWords) w[word + j] |= static_cast<std::uint32_t>(moved);
    if (word + j + 1 < kWords) w[word + j + 1] |= static_cast<std::uint32_t>(moved >> 32);
  }
  return w;
}

bool IsZero(const Words& w) {
  return std::all_of(w.begin(), w.end(), [](std::uint32_t x) { return x == 0; });
}

// w <- w / d; returns the remainder.
std::uint32_t DivideInPlace(Words& w, std::uint32_t d) {
  std::uint64_t remainder = 0;
  for (std::size_t i = kWords; i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | w[i];
    w[i] = static_cast<std::uint32_t>(current / d);
    remainder = current % d;
  }
  return static_cast<std::uint32_t>(remainder);
}

// w <- w * d, for a product that fits.
void MultiplyInPlace(Words& w, std::uint32_t d) {
  std::uint64_t carry = 0;
  for (std::uint32_t& x : w) {
    const std::uint64_t product = std::uint64_t{x} * d + carry;
    x = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
}

// The decimal digits of the integer part of m * 2^e (m below 2^40), exactly: at least one
// digit, no leading zeros.
std::string IntegerDigits(std::uint64_t m, int e) {
  if (e < 0) {
    m = e > -64 ? m >> -e : 0;
    e = 0;
  }
  if (e < 64 - 40) return std::to_string(m << e);  // below 2^64
  Words w = Shifted(m, e);
  std::string reversed;  // least significant digit first, nine digits per division
  do {
    std::uint32_t chunk = DivideInPlace(w, 1'000'000'000);
    for (int i = 0; i < 9; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
  } while (!IsZero(w));
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return {reversed.rbegin(), reversed.rend()};
}

// The first `count` decimal digits of the fraction f / 2^s (f < 2^s, 1 <= s <= 188), exactly:
// the digits after the point, truncated.
std::string FractionDigits(std::uint64_t f, int s, std::size_t count) {
  std::string digits(count, '0');
  if (s <= 60) {  // f * 10 stays below 2^64
    for (char& c : digits) {
      f *= 10;
      c = static_cast<char>('0' + (f >> s));
      f &= (std::uint64_t{1} << s) - 1;
    }
    return digits;
  }
  Words w = Shifted(f, kFractionPoint - s);
  for (char& c : digits) {
    MultiplyInPlace(w, 10);
    c = static_cast<char>('0' + w[kWords - 1]);
    w[kWords - 1] = 0;
  }
  return digits;
}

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

// From 2^120 upward: sign position, two significant digits rounded half up on the third, and a
// four-digit decimal exponent.
std::string ExponentForm(Real6Magnitude magnitude, bool negative) {
  const std::string digits = IntegerDigits(magnitude.significand, magnitude.exponent);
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
  const bool negative = v.IsNegative();
  const std::size_t d = static_cast<std::size_t>(decimals);
  std::string integerPart = "0";
  std::string fraction;  // the first d + 1 fraction digits; empty for a whole number
  if (!v.IsZero()) {
    const Real6Magnitude m = MagnitudeOf(v);
    if (v.bytes[0] >= kExponentFormFrom) return ExponentForm(m, negative);
    integerPart = IntegerDigits(m.significand, m.exponent);
    if (m.exponent < 0) {
      const int s = -m.exponent;
      const std::uint64_t f =
          s < 64 ? m.significand & ((std::uint64_t{1} << s) - 1) : m.significand;
      fraction = FractionDigits(f, s, d + 1);
    }
  }
  // Half up on the exact value: the digit after the last one shown decides.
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
