#include "calc/convert.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace tgdelta {

Extended NearestPowerOfTen(int n) {
  // The C library's conversion is correctly rounded to the nearest long double; "1eN" holds no
  // decimal point, so the locale plays no part.
  const std::string text = "1e" + std::to_string(n);
  return std::strtold(text.c_str(), nullptr);
}

namespace {

// The three families of powers the scaling multiplies or divides by.
struct PowerTables {
  std::array<Extended, 32> units{};        // 10^k,        k = 0..31  (exact up to 10^27)
  std::array<Extended, 16> thirtytwos{};   // 10^(32 j),   j = 0..15
  std::array<Extended, 10> fivetwelves{};  // 10^(512 j), j = 0..9
  PowerTables() {
    for (int k = 0; k < 32; ++k) units[k] = NearestPowerOfTen(k);
    for (int j = 0; j < 16; ++j) thirtytwos[j] = NearestPowerOfTen(32 * j);
    for (int j = 0; j < 10; ++j) fivetwelves[j] = NearestPowerOfTen(512 * j);
  }
};

const PowerTables& Powers() {
  static const PowerTables tables;
  return tables;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// An exponent of ten digits or more is held at this magnitude: far beyond every scaling, so
// the value is 0 or an overflow as for any |P| >= 5120.
constexpr std::int64_t kExponentCap = 1'000'000'000;

Extended Scale(Extended v, std::int64_t p) {
  if (p == 0) return v;
  const std::int64_t k = p < 0 ? -p : p;
  if (k >= 5120) {
    if (p < 0 || v == 0) return 0.0L;
    throw EOverflow();
  }
  const PowerTables& t = Powers();
  const auto apply = [p](Extended x, Extended power) {
    return p > 0 ? Mul(x, power) : Div(x, power);
  };
  v = apply(v, t.units[k % 32]);
  if (k >= 32 && (k / 32) % 16 != 0) v = apply(v, t.thirtytwos[(k / 32) % 16]);
  if (k >= 512) v = apply(v, t.fivetwelves[k / 512]);
  return v;
}

}  // namespace

std::optional<Extended> TextToNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) return 0.0L;  // nothing but blanks and at most a sign (the empty text too)

  // Check the grammar first: a text that is not a number yields nothing, not a partial value.
  const std::size_t intBegin = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::size_t intEnd = i;
  std::size_t fracBegin = i, fracEnd = i;
  if (i < n && text[i] == '.') {
    fracBegin = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fracEnd = i;
  }
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    if (i == n || !IsDigit(text[i])) return std::nullopt;
    while (i < n && IsDigit(text[i])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (expNegative) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  // Gather the digits of both runs. Below 2^64 every step is exact in extended, so the first 19
  // digits are gathered as an integer and the rest step by step, rounded to extended.
  Extended v = 0.0L;
  std::uint64_t whole = 0;
  int wholeDigits = 0;
  bool inWhole = true;
  const auto gather = [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      const int d = text[j] - '0';
      if (inWhole && wholeDigits < 19) {
        whole = whole * 10 + static_cast<std::uint64_t>(d);
        ++wholeDigits;
        continue;
      }
      if (inWhole) {
        v = static_cast<Extended>(whole);
        inWhole = false;
      }
      v = Add(Mul(v, 10.0L), static_cast<Extended>(d));
    }
  };
  gather(intBegin, intEnd);
  gather(fracBegin, fracEnd);
  if (inWhole) v = static_cast<Extended>(whole);

  const std::int64_t p = exponent - static_cast<std::int64_t>(fracEnd - fracBegin);
  v = Scale(v, p);
  return negative ? -v : v;
}

Real6 ReadingValue(std::string_view text) {
  const std::optional<Extended> value = TextToNumber(text);
  if (!value) throw EConvertError(std::string(text));
  return Narrow(*value);
}

}  // namespace tgdelta
