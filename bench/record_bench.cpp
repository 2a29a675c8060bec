// The measurement record on this machine's disk: a row added durably (written and synced), a
// record of 100,000 rows opened, and exported.
//
//   record_bench [--benchmark_filter=...]     (TGDELTA_BENCH_DIR: the folder to write in,
//                                               else the current one)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "record/csv.h"
#include "record/journal.h"
#include "record/store.h"

namespace {

using namespace tgdelta::record;

// A fresh folder for one benchmark, removed afterwards.
struct BenchFolder {
  // mkdtemp replaces the six X's inside the buffer it is given, so the pattern has to be a
  // writable string; the finished name is then copied into path.
  BenchFolder() {
    const char* base = std::getenv("TGDELTA_BENCH_DIR");
    std::string pattern = std::string(base != nullptr ? base : ".") + "/record-bench-XXXXXX";
    path = ::mkdtemp(pattern.data());
  }
  // The benchmarks declare their folder before the store, so the store is destroyed first and the
  // files go afterwards.
  ~BenchFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

// Odd numbers give a two-phase measurement and even ones leave the second pair of readings empty.
// The last digit of tg follows n: 17 gives "1.27".
Measurement MeasurementOf(int n) {
  Measurement m;
  m.twoPhase = n % 2 == 1;
  m.readings = {"0.0123", "1000.5", m.twoPhase ? "0.0131" : "", m.twoPhase ? "998.25" : ""};
  m.tg = "1.2" + std::to_string(n % 10);
  m.cx = "161.4";
  return m;
}

// Twelve rows in a row share one object number (0 to 11 give 0, 12 to 23 give 1) and each seventh
// row has a note. Every call draws a new id, so two calls with the same n give different rows.
Row RowOf(int n) {
  Row row;
  row.id = NewId();
  row.when = "2026-12-15T19:33:24+03:00";
  row.context = {"Трансформатор ТДН-16000/110 № " + std::to_string(n / 12),
                 "CHL",
                 "10",
                 "23,5",
                 "65",
                 n % 7 == 0 ? "после ремонта" : ""};
  row.measurement = MeasurementOf(n);
  row.assessment = {"161.0", "1.15", "таблица Б.1", "0.5"};
  return row;
}

// The 99th percentile of the latencies, in milliseconds.
double Percentile99(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  // For 1000 latencies the index is 990, the 991st smallest. The list must not be empty, which the
  // caller checks.
  return ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// Each addition is also timed by hand, because the percentile and the maximum need the separate
// latencies and not just the framework's average.
void BM_AddRowDurably(benchmark::State& state) {
  BenchFolder folder;
  Store store{Journal(folder.path + "/tgdelta/record.journal")};
  store.Open();
  std::vector<double> ms;
  int n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::string error = store.Add(MeasurementOf(n++));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    // Add reports failure as a non-empty text; the first one ends the run.
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  if (!ms.empty()) {
    state.counters["p99_ms"] = Percentile99(ms);
    state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
  }
}
// The count is fixed so that the percentile rests on 1000 samples. Real time is used because
// waiting for the disk costs hardly any processor time.
BENCHMARK(BM_AddRowDurably)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A record of 100,000 rows as a year of work might leave it: some rows edited, some deleted.
void WriteRecord(const std::string& path, int rows) {
  Journal journal(path);
  std::vector<Change> batch;
  std::vector<std::string> ids;
  for (int n = 0; n < rows; ++n) {
    Change add;
    add.row = RowOf(n);
    // Copied before the row is moved into the batch; later edits and deletions find their targets
    // here.
    ids.push_back(add.row.id);
    batch.push_back(std::move(add));
    // At n = 50 row 40 is edited and row 30 deleted, at n = 150 rows 140 and 130, so no row is
    // touched twice. 100,000 rows give 1000 edits and 1000 deletions.
    if (n % 100 == 50) {
      Change edit;
      edit.kind = Change::Kind::Edit;
      edit.row = RowOf(n);
      // The edit carries the content of a newly made row under the old row's id.
      edit.row.id = ids[n - 10];
      edit.row.context.note = "исправлено";
      batch.push_back(std::move(edit));
      Change remove;
      remove.kind = Change::Kind::Delete;
      remove.row.id = ids[n - 20];
      batch.push_back(std::move(remove));
    }
    if (batch.size() >= 1000) {
      journal.AppendAll(batch);
      batch.clear();
    }
  }
  // Writes what remains after the last full batch.
  journal.AppendAll(batch);
}

void BM_Open100000Rows(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.path + "/record.journal";
  WriteRecord(path, 100000);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::optional<Store> store;
  for (auto _ : state) {
    store.emplace(Journal(path));
    const std::vector<Damage> damage = store->Open();
    // 100,000 rows added less the 1000 deleted leave 99,000; edits do not change the count.
    if (!damage.empty() || store->Rows().size() != 99000) {
      state.SkipWithError("the record did not read back whole");
      break;
    }
    benchmark::DoNotOptimize(store->Rows().data());
    state.PauseTiming();  // closing the record is not opening it
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Open100000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The rows are built in memory before the loop, so only the making of the CSV text is timed.
void BM_ExportCsv100000Rows(benchmark::State& state) {
  std::vector<Row> rows;
  for (int n = 0; n < 100000; ++n) rows.push_back(RowOf(n));
  for (auto _ : state) benchmark::DoNotOptimize(ExportCsv(rows, CsvDialect::DecimalComma));
}
BENCHMARK(BM_ExportCsv100000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
