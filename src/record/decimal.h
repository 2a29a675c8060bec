// Exact decimal arithmetic on the texts of the record, for its derived figures: the same digits
// on every processor and in every build, with no binary floating point in between.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tgdelta::record {

// A decimal number: digits × 10^exponent, the digits without leading zeros ("" for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
};

// Reads a decimal number written as the result boxes show them or as an operator types one:
// blanks around it, an optional sign, digits with at most one decimal point or comma, an
// optional exponent ("1.3E+0036"). Longer than 100 digits or an exponent beyond ±1000 is taken
// for no number at all.
std::optional<Decimal> ParseDecimal(std::string_view text);

// -1, 0 or 1 as a is less than, equal to or greater than b.
int Compare(const Decimal& a, const Decimal& b);

Decimal Subtract(const Decimal& a, const Decimal& b);
Decimal Multiply(const Decimal& a, const Decimal& b);

// a / b rounded to `decimals` places, ties away from zero; b must not be zero.
Decimal DivideRounded(const Decimal& a, const Decimal& b, int decimals);
// a rounded to `decimals` places, ties away from zero.
Decimal Round(const Decimal& a, int decimals);

// The text with exactly `decimals` places ("-0.38", "2.50"); a zero has no sign.
std::string FormatDecimal(const Decimal& a, int decimals);

}  // namespace tgdelta::record
