// Selecting a row of a large record: its test point's history table and both charts, as the
// record window derives them, with 100,000 rows of 100 objects × 5 test points.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "form/history.h"
#include "large_record.h"

namespace {

void SelectingARow(benchmark::State& state) {
  const std::vector<tgdelta::record::Row> rows =
      tgdelta::bench::LargeRecord(static_cast<std::size_t>(state.range(0)));
  tgdelta::record::ObjectPassport passport;
  passport.name = rows.back().context.object;
  passport.points = {{"C2", "1000", tgdelta::record::ReferenceSource::Nameplate, "", "", "0.7"}};
  std::size_t selected = rows.size() - 1;
  for (auto _ : state) {
    const tgdelta::form::PointView view = tgdelta::form::ViewOfPoint(rows, selected, &passport);
    benchmark::DoNotOptimize(view.history.rows.size() + view.trend.table.size() +
                             view.tipUp.table.size());
    selected = selected == 0 ? rows.size() - 1 : selected - 7;
  }
}
BENCHMARK(SelectingARow)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
