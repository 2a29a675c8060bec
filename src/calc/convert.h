// The one conversion of an entry field's text into a number.
//
// Grammar: leading blanks (code 32), an optional sign, then either the end of the text (the
// value 0) or a mantissa of integer digits, an optional point and fraction digits (either run may
// be empty), then an optional exponent: "E" or "e", an optional sign and at least one digit.
// The empty text gives 0. Any other text is not a number.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "calc/extended.h"
#include "calc/real6.h"

namespace tgdelta {

// The value of a well-formed text, or nullopt for a text that is not a number.
// The digits are gathered in extended (V <- V*10 + d, each step rounded to extended; exact up
// to 19 digits) and scaled by 10^P with up to three of the nearest extended powers of ten.
// Raises EOverflow when a step exceeds the extended range or 10^P is beyond any scaling
// (|P| >= 5120, P > 0, V non-zero).
std::optional<Extended> TextToNumber(std::string_view text);

// The number of a reading field as it is stored: the conversion narrowed to Real6.
// Raises EConvertError for a text that is not a number, EOverflow beyond the Real6 range.
Real6 ReadingValue(std::string_view text);

// A power of ten the scaling uses, 10^n, as the fields of its nearest extended value.
struct PowerOfTen {
  int n;
  std::uint16_t exponent;
  std::uint64_t significand;
};

// Every power the scaling uses: 10^k for k < 32, 10^(32 j) for j < 16, 10^(512 j) for j < 10,
// in that order.
std::span<const PowerOfTen> ScalingPowersOfTen();

}  // namespace tgdelta
