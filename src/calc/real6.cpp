#include "calc/real6.h"

#include <cmath>

namespace tgdelta {

namespace {
constexpr int kExtendedToReal6Bias = 16383 - 129;  // 16254
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
}  // namespace

Real6 Narrow(Extended x) {
  const ExtendedParts p = x.Parts();
  if (p.exponent == 0x7FFF && (p.significand << 1) != 0) throw EInvalidOp();  // a NaN
  if (p.significand == 0) return Real6{};
  std::uint64_t q = (p.significand >> 24) + ((p.significand >> 23) & 1);
  int e = p.exponent;
  // A carry out of 40 one bits leaves 2^40; halving it and raising e keeps the value. This must
  // precede the range checks, because it can lift biased from 255 to 256.
  if (q == (std::uint64_t{1} << 40)) {
    q = std::uint64_t{1} << 39;
    ++e;
  }
  const int biased = e - kExtendedToReal6Bias;
  if (biased <= 0) return Real6{};  // below 2^-128: zero, silently (extended denormals too)
  // Infinity passes the NaN check and ends here: 32767 - 16254 is far above 255.
  if (biased >= 256) throw EOverflow();
  const std::uint64_t f = q & kFractionMask;
  Real6 r;
  r.bytes[0] = static_cast<std::uint8_t>(biased);
  r.bytes[1] = static_cast<std::uint8_t>(f);
  r.bytes[2] = static_cast<std::uint8_t>(f >> 8);
  r.bytes[3] = static_cast<std::uint8_t>(f >> 16);
  r.bytes[4] = static_cast<std::uint8_t>(f >> 24);
  r.bytes[5] = static_cast<std::uint8_t>(((f >> 32) & 0x7F) | (p.negative ? 0x80 : 0));
  return r;
}

namespace {
std::uint64_t Fraction(Real6 r) {
  return std::uint64_t{r.bytes[1]} | (std::uint64_t{r.bytes[2]} << 8) |
         (std::uint64_t{r.bytes[3]} << 16) | (std::uint64_t{r.bytes[4]} << 24) |
         (std::uint64_t{r.bytes[5] & 0x7Fu} << 32);
}
constexpr int kSignificandBits = 40;
}  // namespace

Real6Magnitude MagnitudeOf(Real6 r) {
  // The leading bit is added unconditionally, so a zero would come out non-zero. For 1000, byte 0
  // is 0x8A = 138: exponent 138 - 168 = -30, significand 1000 * 2^30.
  return {(std::uint64_t{1} << (kSignificandBits - 1)) | Fraction(r),
          r.bytes[0] - 129 - (kSignificandBits - 1)};
}

Extended Widen(Real6 r) {
  if (r.IsZero()) return Extended();
  return Extended::FromParts((r.bytes[5] & 0x80) != 0,
                             static_cast<std::uint16_t>(r.bytes[0] + kExtendedToReal6Bias),
                             (std::uint64_t{1} << 63) | (Fraction(r) << 24));
}

double ToDouble(Real6 r) {
  if (r.IsZero()) return 0.0;
  const Real6Magnitude m = MagnitudeOf(r);
  const double v = std::ldexp(static_cast<double>(m.significand), m.exponent);  // exact
  return (r.bytes[5] & 0x80) ? -v : v;
}

std::string ToHex(Real6 r) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(12, '0');
  for (int i = 0; i < 6; ++i) {
    s[2 * i] = kDigits[r.bytes[i] >> 4];
    s[2 * i + 1] = kDigits[r.bytes[i] & 0xF];
  }
  return s;
}

}  // namespace tgdelta
