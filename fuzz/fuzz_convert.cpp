// The text-to-number conversion and the narrowing on arbitrary bytes: no crash, no error but
// an overflow, and a text the conversion rejects is exactly one the reading store rejects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "calc/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<tgdelta::Extended> value;
  try {
    value = tgdelta::TextToNumber(text);
  } catch (const tgdelta::EOverflow&) {
    tgdelta::FpuReset();
    return 0;
  }
  try {
    const tgdelta::Real6 stored = tgdelta::ReadingValue(text);
    if (!value) std::abort();  // stored a text that is not a number
    if (tgdelta::Narrow(*value) != stored) std::abort();
    if (stored.IsZero() && stored.bytes != std::array<std::uint8_t, 6>{}) std::abort();
  } catch (const tgdelta::EConvertError&) {
    if (value) std::abort();
  } catch (const tgdelta::EOverflow&) {
    if (!value) std::abort();
    tgdelta::FpuReset();
  }
  return 0;
}
