// Selecting a row of a large record: its test point's history table and both charts, as the
// record window derives them, with 100,000 rows of 100 objects × 5 test points.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "form/history.h"

namespace {

std::vector<tgdelta::record::Row> LargeRecord(std::size_t count) {
  std::vector<tgdelta::record::Row> rows(count);
  const char* const kPoints[] = {"CH", "CHL", "CL", "C1", "C2"};
  for (std::size_t i = 0; i < count; ++i) {
    tgdelta::record::Row& row = rows[i];
    const std::size_t day = i / 500;  // 500 rows a day
    row.when = "20" + std::to_string(10 + day / 365 % 80) + "-" +
               std::to_string(10 + day / 28 % 3) + "-" + std::to_string(10 + day % 18) +
               "T10:00:00+03:00";
    row.context.object = "Трансформатор Т-" + std::to_string(i / 5 % 100);
    row.context.connection = kPoints[i % 5];
    row.context.voltage = std::to_string(2 + i / 500 % 5 * 2);
    row.measurement.tg = "0." + std::to_string(30 + i % 50);
    row.measurement.cx = std::to_string(1000 + i % 37) + ".5";
  }
  return rows;
}

void SelectingARow(benchmark::State& state) {
  const std::vector<tgdelta::record::Row> rows =
      LargeRecord(static_cast<std::size_t>(state.range(0)));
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
