/*
 * Resets the x87 unit, then the C floating-point environment, whose SSE half fninit leaves
 * untouched.
 */
#include "calc/x87_extended.h"

#include <cfenv>

namespace tgdelta::x87 {

void Reset() {
  const std::uint16_t controlWord = 0x037F;
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
}

}  // namespace tgdelta::x87
