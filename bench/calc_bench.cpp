// Speed of the conversion and of whole computations including both result texts.
#include <benchmark/benchmark.h>

#include "calc/convert.h"
#include "calc/extended.h"
#include "calc/phase.h"

namespace {

using tgdelta::Phase;

struct BenchReadings : tgdelta::Readings {
  bool twoPhase = false;
  bool RadioButton3Checked() const override { return true; }
  bool RadioButton1Checked() const override { return true; }
  bool CheckBox2Checked() const override { return twoPhase; }
  std::string C4Text(Phase p) const override { return p == Phase::PhaseZero ? "0.0123" : "0.0131"; }
  std::string R3Text(Phase p) const override { return p == Phase::PhaseZero ? "1000.5" : "998.25"; }
};

void BM_TextToNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tgdelta::ReadingValue("1234.5678"));
}
BENCHMARK(BM_TextToNumber);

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

}  // namespace

int main(int argc, char** argv) {
  tgdelta::FpuReset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
