// FormatFixed: the text of a result box.
#pragma once

#include <string>

#include "calc/real6.h"

namespace tgdelta {

// Fixed-decimal text of v with `decimals` digits after the point (decimals >= 1), padded with
// blanks in front to at least `width` characters.
//  - The magnitude is rounded half up (ties away from zero), decided on the exact value.
//  - The sign follows v itself: a small negative value gives "-0.00".
//  - The point is always ".", whatever the locale.
//  - From 10^17 upward only the leading 19 significant digits are the value's own; the places
//    after them are written as 0.
//  - From 2^120 upward the exponent form of ten characters: " 1.3E+0036", "-1.7E+0038".
std::string FormatFixed(Real6 v, int width, int decimals);

}  // namespace tgdelta
