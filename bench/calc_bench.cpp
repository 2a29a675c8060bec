// Speed of the conversion and of whole computations including both result texts.
#include <benchmark/benchmark.h>

#include "calc/convert.h"
#include "calc/extended.h"
#include "calc/phase.h"

namespace {

using tgdelta::Phase;

struct BenchReadings : tgdelta::Readings {
  bool twoPhase = false;
  bool CoIs50_7() const override { return true; }
  bool R4Is3183() const override { return true; }
  bool TwoPhaseMode() const override { return twoPhase; }
  std::string C4Text(Phase p) const override { return p == Phase::PhaseZero ? "0.0123" : "0.0131"; }
  std::string R3Text(Phase p) const override { return p == Phase::PhaseZero ? "1000.5" : "998.25"; }
};

void BM_TextToNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tgdelta::ReadingValue("1234.5678"));
}
BENCHMARK(BM_TextToNumber);

// One extended operation of each kind on ordinary operands, as the calculation meets them.
void BM_ExtendedAddMulDiv(benchmark::State& state) {
  const tgdelta::Extended a = tgdelta::Widen(tgdelta::ReadingValue("161.3781"));
  const tgdelta::Extended b = tgdelta::Widen(tgdelta::ReadingValue("0.0123"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tgdelta::Add(a, b));
    benchmark::DoNotOptimize(tgdelta::Mul(a, b));
    benchmark::DoNotOptimize(tgdelta::Div(a, b));
  }
}
BENCHMARK(BM_ExtendedAddMulDiv);

void BM_SinglePhaseWithTexts(benchmark::State& state) {
  BenchReadings r;
  tgdelta::CalcState s;
  for (auto _ : state) benchmark::DoNotOptimize(tgdelta::ComputeResults(s, r));
}
BENCHMARK(BM_SinglePhaseWithTexts);

void BM_TwoPhaseWithTexts(benchmark::State& state) {
  BenchReadings r;
  r.twoPhase = true;
  tgdelta::CalcState s;
  for (auto _ : state) benchmark::DoNotOptimize(tgdelta::ComputeResults(s, r));
}
BENCHMARK(BM_TwoPhaseWithTexts);

// A pasted megabyte of digits: the gathering leaves the extended range after about 4933
// digits and the overflow is reported without reading the rest.
void BM_MegabyteOfDigitsOverflows(benchmark::State& state) {
  const std::string digits(1 << 20, '1');
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(tgdelta::ReadingValue(digits));
    } catch (const tgdelta::EOverflow&) {
      tgdelta::FpuReset();
    }
  }
}
BENCHMARK(BM_MegabyteOfDigitsOverflows)->Unit(benchmark::kMillisecond);

// A pasted megabyte that is not a number, reported by the computation with the text quoted.
void BM_MegabyteNotANumber(benchmark::State& state) {
  struct Junk : BenchReadings {
    std::string junk = std::string(1 << 20, '7') + "-";
    std::string C4Text(Phase) const override { return junk; }
  } r;
  tgdelta::CalcState s;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(tgdelta::ComputeResults(s, r));
    } catch (const tgdelta::EConvertError& e) {
      benchmark::DoNotOptimize(e.Message().size());
    }
  }
}
BENCHMARK(BM_MegabyteNotANumber)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tgdelta::FpuReset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
