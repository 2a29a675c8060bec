/*
 * Does decimal arithmetic on digit strings, so that no figure passes through binary floating
 * point. A Decimal is a sign, a string of digits and a power of ten: 12.5 is 125 with exponent -1,
 * and zero has no digits. The public functions work out sign and exponent, leave the digits to the
 * magnitude helpers and usually finish with Normalized. Sums, differences and products are exact;
 * rounding happens only in DivideRounded and Round, the latter also serving FormatDecimal.
 */
#include "record/decimal.h"

#include <algorithm>
#include <vector>

namespace tgdelta::record {

namespace {

// Magnitudes: decimal digit strings, most significant first, without leading zeros.

void StripLeadingZeros(std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
}

int CompareMagnitude(const std::string& a, const std::string& b) {
  // Without leading zeros the longer string is the larger number; equal lengths compare as text,
  // digit by digit.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string AddMagnitude(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  // The loop runs on while a carry is left, so 99 + 1 gets its third digit.
  for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    int digit = carry;
    if (i < a.size()) digit += a[a.size() - 1 - i] - '0';
    if (i < b.size()) digit += b[b.size() - 1 - i] - '0';
    sum.push_back(static_cast<char>('0' + digit % 10));
    carry = digit / 10;
  }
  std::reverse(sum.begin(), sum.end());
  StripLeadingZeros(sum);
  return sum;
}

// a - b for a >= b.
std::string SubtractMagnitude(const std::string& a, const std::string& b) {
  // With a smaller than b the last borrow would be lost, so Add compares the magnitudes first.
  std::string difference;
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int digit = a[a.size() - 1 - i] - '0' - borrow;
    if (i < b.size()) digit -= b[b.size() - 1 - i] - '0';
    borrow = digit < 0 ? 1 : 0;
    difference.push_back(static_cast<char>('0' + digit + 10 * borrow));
  }
  std::reverse(difference.begin(), difference.end());
  StripLeadingZeros(difference);
  return difference;
}

std::string MultiplyMagnitude(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return {};
  // Each cell first collects its whole column of products, and carries are settled afterwards. For
  // 12 × 34 the cells are 0, 3, 10, 8, which become 0408 and then 408.
  std::vector<int> product(a.size() + b.size(), 0);
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) product[i + j + 1] += (a[i] - '0') * (b[j] - '0');
  }
  for (std::size_t k = product.size(); k-- > 1;) {
    product[k - 1] += product[k] / 10;
    product[k] %= 10;
  }
  std::string digits;
  for (int digit : product) digits.push_back(static_cast<char>('0' + digit));
  StripLeadingZeros(digits);
  return digits;
}

// Long division: the quotient, and the remainder in `remainder`.
std::string DivideMagnitude(const std::string& a, const std::string& b, std::string& remainder) {
  std::string quotient;
  remainder.clear();
  for (char digit : a) {
    remainder.push_back(digit);
    StripLeadingZeros(remainder);
    char count = '0';
    // The remainder is below b before each digit is brought down, so at most nine subtractions
    // follow and `count` stays a digit. 74 / 6 gives 1, then 14 gives 2, with remainder 2. The
    // divisor must not be zero, or the loop would not end.
    while (CompareMagnitude(remainder, b) >= 0) {
      remainder = SubtractMagnitude(remainder, b);
      ++count;
    }
    quotient.push_back(count);
  }
  StripLeadingZeros(quotient);
  return quotient;
}

// Gives one form to each value: 1200 with exponent -1 becomes 12 with exponent 1. Zero loses its
// sign and exponent.
Decimal Normalized(Decimal a) {
  StripLeadingZeros(a.digits);
  if (a.digits.empty()) return {};
  const std::size_t last = a.digits.find_last_not_of('0');
  a.exponent += static_cast<int>(a.digits.size() - 1 - last);
  a.digits.resize(last + 1);
  return a;
}

// Both magnitudes scaled to the smaller exponent.
void Align(const Decimal& a, const Decimal& b, std::string& x, std::string& y) {
  // For 2.5 and 3 the smaller exponent is -1, giving 25 and 30, which can be added digit by digit.
  const int exponent = std::min(a.exponent, b.exponent);
  x = a.digits + std::string(a.IsZero() ? 0 : a.exponent - exponent, '0');
  y = b.digits + std::string(b.IsZero() ? 0 : b.exponent - exponent, '0');
}

Decimal Add(const Decimal& a, const Decimal& b) {
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  std::string x, y;
  Align(a, b, x, y);
  Decimal sum;
  sum.exponent = std::min(a.exponent, b.exponent);
  if (a.negative == b.negative) {
    sum.digits = AddMagnitude(x, y);
    sum.negative = a.negative;
  } else if (CompareMagnitude(x, y) >= 0) {
    sum.digits = SubtractMagnitude(x, y);
    sum.negative = a.negative;
  } else {
    sum.digits = SubtractMagnitude(y, x);
    sum.negative = b.negative;
  }
  return Normalized(sum);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digit limit counts leading zeros and decimals too. Both limits bound the strings of zeros
// that aligning has to add.
constexpr std::size_t kMaxDigits = 100;
constexpr int kMaxExponent = 1000;

}  // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  Decimal number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  bool point = false;
  std::size_t count = 0;
  int fraction = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      // Point and comma both serve as the decimal sign, once only, so 1,234 is a little over one
      // and 1.2.3 is refused.
      if (++count > kMaxDigits) return std::nullopt;
      number.digits.push_back(c);
      if (point) ++fraction;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (count == 0) return std::nullopt;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      // Checked after each digit, so a long exponent is refused before the int can overflow.
      if (exponent > kMaxExponent) return std::nullopt;
    }
    if (i == start) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // For -1,250e2 the digits are 1250 with three decimals, so the exponent is 2 - 3 = -1 and the
  // value -125.
  number.exponent = exponent - fraction;
  return Normalized(number);
}

int Compare(const Decimal& a, const Decimal& b) {
  // The sign of the exact difference decides, so 1.0 and 1 are equal.
  const Decimal difference = Subtract(a, b);
  if (difference.IsZero()) return 0;
  return difference.negative ? -1 : 1;
}

Decimal Subtract(const Decimal& a, const Decimal& b) {
  Decimal negated = b;
  negated.negative = !b.negative && !b.IsZero();
  return Add(a, negated);
}

Decimal Multiply(const Decimal& a, const Decimal& b) {
  Decimal product;
  product.digits = MultiplyMagnitude(a.digits, b.digits);
  product.exponent = a.exponent + b.exponent;
  product.negative = a.negative != b.negative;
  return Normalized(product);
}

Decimal DivideRounded(const Decimal& a, const Decimal& b, int decimals) {
  // a / b × 10^decimals = a.digits × 10^shift / b.digits
  const int shift = a.exponent - b.exponent + decimals;
  const std::string numerator = a.digits + std::string(shift > 0 ? shift : 0, '0');
  const std::string denominator = b.digits + std::string(shift < 0 ? -shift : 0, '0');
  std::string remainder;
  Decimal quotient;
  quotient.digits = DivideMagnitude(numerator, denominator, remainder);
  // Twice the remainder reaching the divisor means a half or more, which rounds away from zero. 2
  // / 3 to two decimals is 200 / 3 = 66, remainder 2; 4 >= 3 makes it 67, so 0.67.
  if (CompareMagnitude(AddMagnitude(remainder, remainder), denominator) >= 0)
    quotient.digits = AddMagnitude(quotient.digits, "1");
  quotient.exponent = -decimals;
  quotient.negative = a.negative != b.negative;
  return Normalized(quotient);
}

Decimal Round(const Decimal& a, int decimals) {
  if (a.exponent >= -decimals) return a;
  const std::size_t drop = static_cast<std::size_t>(-decimals - a.exponent);
  Decimal rounded;
  rounded.negative = a.negative;
  rounded.exponent = -decimals;
  char first = '0';  // the most significant digit dropped
  // For 0.05 to one decimal the only digit is dropped and, being 5, rounds the empty rest up to
  // 0.1. For 0.005 the first dropped place is an unwritten zero, so the result is zero.
  if (drop <= a.digits.size()) {
    rounded.digits = a.digits.substr(0, a.digits.size() - drop);
    first = a.digits[a.digits.size() - drop];
  }
  if (first >= '5') rounded.digits = AddMagnitude(rounded.digits, "1");
  return Normalized(rounded);
}

std::string FormatDecimal(const Decimal& a, int decimals) {
  const Decimal rounded = Round(a, decimals);
  std::string digits = rounded.digits;
  // Round leaves no exponent below -decimals, so the count is not negative: 1.5 to three decimals
  // becomes 1500, then 1.500.
  if (!rounded.IsZero()) digits += std::string(rounded.exponent + decimals, '0');
  if (digits.size() < static_cast<std::size_t>(decimals) + 1)
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  // The sign is taken after rounding, so -0.004 to two decimals is written 0.00 without a minus.
  return (rounded.negative && !rounded.IsZero() ? "-" : "") + digits;
}

}  // namespace tgdelta::record
