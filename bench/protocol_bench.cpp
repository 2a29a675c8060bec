// Writing the protocol of a record: 1,000 and 100,000 rows of 100 objects × 5 test points over
// many days (each object's trend chart drawn), into a file as the windows and tgdelta-calc write
// it. Reports the peak of the process's memory beside the time: the document is streamed, only
// its compressed bytes are held.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "large_record.h"
#include "record/protocol.h"

namespace {

// The large record with what a protocol shows of each row besides: its id, temperature,
// readings and assessment.
std::vector<tgdelta::record::Row> ProtocolRecord(std::size_t count) {
  std::vector<tgdelta::record::Row> rows = tgdelta::bench::LargeRecord(count);
  for (std::size_t i = 0; i < count; ++i) {
    tgdelta::record::Row& row = rows[i];
    row.id = std::to_string(1000000 + i);
    row.context.temperature = "23,5";
    row.measurement.twoPhase = i % 3 == 0;
    row.measurement.readings = {"0.012", "1000", row.measurement.twoPhase ? "0.0121" : "",
                                row.measurement.twoPhase ? "1002" : ""};
    row.assessment = {"1000", "1.1", "табл. 1", "0.7"};
  }
  return rows;
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void WritingAProtocol(benchmark::State& state) {
  const std::vector<tgdelta::record::Row> rows =
      ProtocolRecord(static_cast<std::size_t>(state.range(0)));
  tgdelta::record::ProtocolInput input;
  input.record = &rows;
  for (std::size_t i = 0; i < rows.size(); ++i) input.chosen.push_back(i);
  input.settings.organisation = "ООО «Лаборатория»";
  input.date = "2027-01-01";
  input.language = tgdelta::texts::Language::Russian;
  const std::string path =
      (std::filesystem::temp_directory_path() / "tgdelta-protocol-bench.docx").string();
  const long before = PeakKilobytes();
  for (auto _ : state) {
    const std::string error = tgdelta::record::WriteProtocolFile(input, path);
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(PeakKilobytes()) / 1024;
  state.counters["rows_MB"] = static_cast<double>(before) / 1024;  // the record alone
  std::remove(path.c_str());
}
BENCHMARK(WritingAProtocol)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
