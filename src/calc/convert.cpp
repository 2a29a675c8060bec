#include "calc/convert.h"

#include <array>
#include <cstdint>
#include <string>

namespace tgdelta {

namespace {

// The nearest extended values to the powers of ten the scaling uses, worked out in exact
// integer arithmetic (tests re-derive every entry): 10^k for k < 32 (exact up to 10^27), then
// 10^(32 j) for j < 16, then 10^(512 j) for j < 10.
constexpr std::array<PowerOfTen, 58> kPowersOfTen = {{
    {0, 0x3FFF, 0x8000000000000000U},    {1, 0x4002, 0xA000000000000000U},
    {2, 0x4005, 0xC800000000000000U},    {3, 0x4008, 0xFA00000000000000U},
    {4, 0x400C, 0x9C40000000000000U},    {5, 0x400F, 0xC350000000000000U},
    {6, 0x4012, 0xF424000000000000U},    {7, 0x4016, 0x9896800000000000U},
    {8, 0x4019, 0xBEBC200000000000U},    {9, 0x401C, 0xEE6B280000000000U},
    {10, 0x4020, 0x9502F90000000000U},   {11, 0x4023, 0xBA43B74000000000U},
    {12, 0x4026, 0xE8D4A51000000000U},   {13, 0x402A, 0x9184E72A00000000U},
    {14, 0x402D, 0xB5E620F480000000U},   {15, 0x4030, 0xE35FA931A0000000U},
    {16, 0x4034, 0x8E1BC9BF04000000U},   {17, 0x4037, 0xB1A2BC2EC5000000U},
    {18, 0x403A, 0xDE0B6B3A76400000U},   {19, 0x403E, 0x8AC7230489E80000U},
    {20, 0x4041, 0xAD78EBC5AC620000U},   {21, 0x4044, 0xD8D726B7177A8000U},
    {22, 0x4048, 0x878678326EAC9000U},   {23, 0x404B, 0xA968163F0A57B400U},
    {24, 0x404E, 0xD3C21BCECCEDA100U},   {25, 0x4052, 0x84595161401484A0U},
    {26, 0x4055, 0xA56FA5B99019A5C8U},   {27, 0x4058, 0xCECB8F27F4200F3AU},
    {28, 0x405C, 0x813F3978F8940984U},   {29, 0x405F, 0xA18F07D736B90BE5U},
    {30, 0x4062, 0xC9F2C9CD04674EDFU},   {31, 0x4065, 0xFC6F7C4045812296U},
    {0, 0x3FFF, 0x8000000000000000U},    {32, 0x4069, 0x9DC5ADA82B70B59EU},
    {64, 0x40D3, 0xC2781F49FFCFA6D5U},   {96, 0x413D, 0xEFB3AB16C59B14A3U},
    {128, 0x41A8, 0x93BA47C980E98CE0U},  {160, 0x4212, 0xB616A12B7FE617AAU},
    {192, 0x427C, 0xE070F78D3927556BU},  {224, 0x42E7, 0x8A5296FFE33CC930U},
    {256, 0x4351, 0xAA7EEBFB9DF9DE8EU},  {288, 0x43BB, 0xD226FC195C6A2F8CU},
    {320, 0x4426, 0x81842F29F2CCE376U},  {352, 0x4490, 0x9FA42700DB900AD2U},
    {384, 0x44FA, 0xC4C5E310AEF8AA17U},  {416, 0x4564, 0xF28A9C07E9B09C59U},
    {448, 0x45CF, 0x957A4AE1EBF7F3D4U},  {480, 0x4639, 0xB83ED8DC0795A262U},
    {0, 0x3FFF, 0x8000000000000000U},    {512, 0x46A3, 0xE319A0AEA60E91C7U},
    {1024, 0x4D48, 0xC976758681750C17U}, {1536, 0x53ED, 0xB2B8353B3993A7E4U},
    {2048, 0x5A92, 0x9E8B3B5DC53D5DE5U}, {2560, 0x6137, 0x8CA554C020A1F0A6U},
    {3072, 0x67DB, 0xF9895D25D88B5A8BU}, {3584, 0x6E80, 0xDD5DC8A2BF27F3F8U},
    {4096, 0x7525, 0xC46052028A20979BU}, {4608, 0x7BCA, 0xAE3511626ED559F0U},
}};
constexpr std::size_t kThirtyTwos = 32;
constexpr std::size_t kFiveTwelves = 48;

Extended PowerAt(std::size_t index) {
  static const std::array<Extended, kPowersOfTen.size()> powers = [] {
    std::array<Extended, kPowersOfTen.size()> values;
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = Extended::FromParts(false, kPowersOfTen[i].exponent, kPowersOfTen[i].significand);
    return values;
  }();
  return powers[index];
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
    if (p < 0 || v.IsZero()) return Extended();
    throw EOverflow();
  }
  const auto apply = [p](Extended x, Extended power) {
    return p > 0 ? Mul(x, power) : Div(x, power);
  };
  v = apply(v, PowerAt(static_cast<std::size_t>(k % 32)));
  if (k >= 32 && (k / 32) % 16 != 0)
    v = apply(v, PowerAt(kThirtyTwos + static_cast<std::size_t>((k / 32) % 16)));
  if (k >= 512) v = apply(v, PowerAt(kFiveTwelves + static_cast<std::size_t>(k / 512)));
  return v;
}

}  // namespace

std::span<const PowerOfTen> ScalingPowersOfTen() {
  return kPowersOfTen;
}

std::optional<Extended> TextToNumber(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == n) return Extended();  // nothing but blanks and at most a sign (the empty text too)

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
  static const Extended ten = Extended::FromUint64(10);
  Extended v;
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
        v = Extended::FromUint64(whole);
        inWhole = false;
      }
      v = Add(Mul(v, ten), Extended::FromUint64(static_cast<std::uint64_t>(d)));
    }
  };
  gather(intBegin, intEnd);
  gather(fracBegin, fracEnd);
  if (inWhole) v = Extended::FromUint64(whole);

  const std::int64_t p = exponent - static_cast<std::int64_t>(fracEnd - fracBegin);
  v = Scale(v, p);
  return negative ? v.Negated() : v;
}

Real6 ReadingValue(std::string_view text) {
  const std::optional<Extended> value = TextToNumber(text);
  if (!value) throw EConvertError(std::string(text));
  return Narrow(*value);
}

}  // namespace tgdelta
