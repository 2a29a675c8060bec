// The whole computation on arbitrary readings, choices and mode. The first byte holds the
// choices and the mode; the rest are the four readings separated by TAB. Only the
// calculation's own errors may come out, texts are at most 41 characters, and a computation
// gives the same texts whatever an earlier one left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/phase.h"
#include "tests/test_readings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static tgdelta::CalcState carried;  // as the window keeps it from one click to the next
  tgdelta::testing::PlainReadings r;
  r.co50_7 = data[0] & 1;
  r.r4_3183 = data[0] & 2;
  r.twoPhase = data[0] & 4;
  std::vector<std::string> texts(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == '\t' && texts.size() < 4) {
      texts.emplace_back();
    } else {
      texts.back() += static_cast<char>(data[i]);
    }
  }
  texts.resize(4);
  r.c4Zero = texts[0];
  r.r3Zero = texts[1];
  r.c4Inverted = texts[2];
  r.r3Inverted = texts[3];
  tgdelta::ResultTexts carriedTexts;
  bool ok = false;
  try {
    carriedTexts = tgdelta::ComputeResults(carried, r);
    ok = true;
  } catch (const tgdelta::EMathError&) {
    tgdelta::FpuReset();
  } catch (const tgdelta::EConvertError&) {
  }
  tgdelta::CalcState fresh;
  try {
    const tgdelta::ResultTexts freshTexts = tgdelta::ComputeResults(fresh, r);
    if (!ok || freshTexts.tanDelta != carriedTexts.tanDelta || freshTexts.cx != carriedTexts.cx)
      std::abort();
    if (carriedTexts.tanDelta.size() > 41 || carriedTexts.cx.size() > 41) std::abort();
    if (!(fresh.TanDelta == carried.TanDelta) || !(fresh.Cx == carried.Cx)) std::abort();
  } catch (const tgdelta::EMathError&) {
    tgdelta::FpuReset();
    if (ok) std::abort();
  } catch (const tgdelta::EConvertError&) {
    if (ok) std::abort();
  }
  return 0;
}
