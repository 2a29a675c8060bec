// Selecting a row in the record window of a 100,000-row record until its test point's history
// table and both charts are redrawn: the selection, the one look through the rows, the models'
// reset and the painting of the table and of both charts. Target: within 50 ms. The record has 100
// objects × 5 test points, 500 rows a day. And adding a row to that record (written and synced,
// the table and the selected row's point drawn again): target 20 ms at the 99th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "calc/extended.h"
#include "qt/record_window.h"
#include "qt/startup.h"
#include "record/journal.h"

namespace {

constexpr std::size_t kRows = 100000;

// The record on disk, as a journal of added rows.
bool Seed(const std::string& path) {
  const char* const kPoints[] = {"CH", "CHL", "CL", "C1", "C2"};
  std::vector<tgdelta::record::Change> changes(kRows);
  for (std::size_t i = 0; i < kRows; ++i) {
    tgdelta::record::Row& row = changes[i].row;
    const std::size_t day = i / 500;
    row.id = QString("%1").arg(i + 1, 16, 16, QChar('0')).toStdString();
    row.when = QString("20%1-%2-%3T10:00:00+03:00")
                   .arg(10 + day / 365 % 80)
                   .arg(10 + day / 28 % 3)
                   .arg(10 + day % 18)
                   .toStdString();
    row.context.object = "Трансформатор Т-" + std::to_string(i / 5 % 100);
    row.context.connection = kPoints[i % 5];
    row.context.voltage = std::to_string(2 + i / 500 % 5 * 2);
    row.measurement.readings = {"0.1", "100", "", ""};
    row.measurement.tg = "0." + std::to_string(30 + i % 50);
    row.measurement.cx = std::to_string(1000 + i % 37) + ".5";
  }
  return tgdelta::record::Journal(path).AppendAll(changes).empty();
}

// The record window open on the record of kRows rows written into `data`; none (the benchmark
// skipped) when the record could not be written or read.
std::unique_ptr<tgdelta::ui::RecordWindow> LargeRecordWindow(benchmark::State& state,
                                                             const QTemporaryDir& data) {
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  if (!Seed(tgdelta::record::Journal::DefaultPath())) {
    state.SkipWithError("the record was not written");
    return nullptr;
  }
  auto window = std::make_unique<tgdelta::ui::RecordWindow>();
  window->Open();
  QApplication::processEvents();
  if (window->Model()->rowCount() != static_cast<int>(kRows)) {
    state.SkipWithError("the record was not read");
    return nullptr;
  }
  return window;
}

void BM_SelectingARowShowsItsPoint(benchmark::State& state) {
  QTemporaryDir data;
  const std::unique_ptr<tgdelta::ui::RecordWindow> shown = LargeRecordWindow(state, data);
  if (!shown) return;
  tgdelta::ui::RecordWindow& window = *shown;
  tgdelta::ui::PointPane* pane = window.Pane();
  QAbstractItemModel* history = pane->HistoryView()->model();
  int row = static_cast<int>(kRows) - 1;
  for (auto _ : state) {
    window.Table()->selectionModel()->setCurrentIndex(
        window.Model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QString number = QString::number(row + 1);
    while (history->index(0, 0).data().toString() != number) QApplication::processEvents();
    // Each page painted as it is shown (one shows at a time).
    pane->HistoryView()->viewport()->repaint();
    pane->setCurrentWidget(pane->Trend());
    pane->Trend()->viewport()->repaint();
    pane->setCurrentWidget(pane->TipUp());
    pane->TipUp()->viewport()->repaint();
    pane->setCurrentWidget(pane->HistoryView());
    row = row < 7 ? static_cast<int>(kRows) - 1 : row - 7;
  }
  state.counters["history rows"] = history->rowCount();
}
BENCHMARK(BM_SelectingARowShowsItsPoint)->Unit(benchmark::kMillisecond);

void BM_AddingARowToALargeRecord(benchmark::State& state) {
  QTemporaryDir data;
  const std::unique_ptr<tgdelta::ui::RecordWindow> shown = LargeRecordWindow(state, data);
  if (!shown) return;
  tgdelta::ui::RecordWindow& window = *shown;
  window.Table()->selectionModel()->setCurrentIndex(
      window.Model()->index(static_cast<int>(kRows) - 1, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QApplication::processEvents();
  tgdelta::record::Measurement m;
  m.readings = {"0.012", "1000", "", ""};
  m.tg = "1.20";
  m.cx = "161.4";
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window.Add(m);
    window.Table()->viewport()->repaint();
    QApplication::processEvents();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
  }
}
BENCHMARK(BM_AddingARowToALargeRecord)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tgdelta::FpuReset();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tgdelta::app::InitApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
