// FormatFixed on every Real6 bit pattern: at most 41 characters, the sign of the value, and
// below 10^17 the text is the value rounded half away from zero to its decimals, checked
// exactly in integers.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calc/format.h"

namespace {

using u128 = unsigned __int128;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckFixed(tgdelta::Real6 r, int decimals, const std::string& text) {
  const double v = tgdelta::ToDouble(r);
  const bool negative = !text.empty() && text[0] == '-';
  Check(negative == (v < 0));
  const std::string body = negative ? text.substr(1) : text;
  const std::size_t point = body.find('.');
  Check(point != std::string::npos && point >= 1 &&
        body.size() - point - 1 == std::size_t(decimals));
  u128 n = 0;  // the text's figure times 10^decimals
  for (char c : body) {
    if (c == '.') continue;
    Check(c >= '0' && c <= '9');
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (r.IsZero()) {
    Check(n == 0);
    return;
  }
  // |v| = m * 2^e exactly, m of 40 bits.
  std::uint64_t f = 0;
  for (int i = 4; i >= 1; --i) f = (f << 8) | r.bytes[i];
  f |= std::uint64_t(r.bytes[5] & 0x7F) << 32;
  const std::uint64_t m = (std::uint64_t{1} << 39) | f;
  const int e = r.bytes[0] - 168;
  const u128 scale = decimals == 1 ? 10 : 100;
  if (e >= 0) {
    Check(n == (u128(m) << e) * scale);
    return;
  }
  const int s = -e;
  if (s > 100) {  // |v| < 2^-60: rounds to zero
    Check(n == 0);
    return;
  }
  const u128 exact = u128(m) * scale;  // |v| * 10^d * 2^s
  Check(n < (u128(1) << (127 - s)));
  const u128 shown = n << s;
  const u128 half = u128(1) << (s - 1);
  const u128 diff = shown > exact ? shown - exact : exact - shown;
  Check(diff <= half);
  if (diff == half) Check(shown > exact);  // a tie goes away from zero
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  tgdelta::Real6 r;
  for (int i = 0; i < 6; ++i) r.bytes[i] = data[i];
  const double magnitude = std::fabs(tgdelta::ToDouble(r));
  for (int decimals : {1, 2}) {
    const std::string text = tgdelta::FormatFixed(r, 2, decimals);
    Check(text.size() <= 41 && text.size() >= 3);
    if (magnitude >= 0x1p120) {
      Check(text.size() == 10 && text[2] == '.' && text.compare(4, 2, "E+") == 0);
    } else if (magnitude < 1e17) {
      CheckFixed(r, decimals, text);
    } else {
      // The leading 19 significant digits are the value's own, the rest are zeros.
      char exact[64];
      const auto end =
          std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::fixed, 0);
      const std::string digits(exact, end.ptr);
      const std::size_t start = text[0] == '-' ? 1 : 0;
      const std::string shown = text.substr(start, digits.size());
      Check(shown.compare(0, 19, digits, 0, 19) == 0);
      Check(shown.find_first_not_of('0', 19) == std::string::npos);
      Check(text.substr(start + digits.size()) == (decimals == 1 ? ".0" : ".00"));
    }
  }
  return 0;
}
