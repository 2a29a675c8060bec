// The protocol document written with a table of N rows of 20 cells to a sink that only counts:
// the time, the file's size, and the process's peak memory (which must grow with the
// compressed size of the body only, never with its XML).
//
//   docx_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <string>

#include "record/docx.h"

namespace {

using namespace tgdelta::record::docx;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux: kilobytes
}

void Table(benchmark::State& state, bool deflate) {
  const auto rows = static_cast<int>(state.range(0));
  std::array<Column, 20> columns;
  for (std::size_t c = 0; c < columns.size(); ++c)
    columns[c] = {"Столбец " + std::to_string(c + 1), 700, c % 3 == 0 ? Align::Left : Align::Right};
  std::array<std::string, 20> cells;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    Writer w(
        [&](std::string_view b) {
          bytes += b.size();
          return std::string();
        },
        "ru-RU", deflate);
    w.Paragraph("Протокол испытаний", Style::Title);
    w.BeginTable(columns, "Измерения");
    for (int r = 0; r < rows; ++r) {
      for (std::size_t c = 0; c < cells.size(); ++c) {
        cells[c] = c == 0   ? std::to_string(r + 1)
                   : c == 1 ? "2026-12-15 09:" + std::to_string(10 + r % 50)
                   : c == 2 ? "Трансформатор Т-" + std::to_string(r % 97)
                            : "0." + std::to_string((r * 31 + static_cast<int>(c) * 7) % 1000);
      }
      w.Row(cells);
    }
    w.EndTable();
    const std::string failure = w.Finish(Orientation::Landscape);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_rss_MB"] = PeakMegabytes();
}

void BM_DocxTable(benchmark::State& state) {
  Table(state, true);
}
void BM_DocxTableStored(benchmark::State& state) {
  Table(state, false);
}

// Small first: the peak memory of each line is that of the largest run so far.
BENCHMARK(BM_DocxTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxTableStored)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
