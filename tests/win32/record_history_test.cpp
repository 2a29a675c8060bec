// Each test point's history and its charts in the record window, in the language of the user's
// interface (run under LANG=ru_RU.UTF-8 and LANG=en_US.UTF-8): a record of three objects ×
// three test points × four yearly tests and a day's series of test voltages written before
// tgdelta.exe starts; rows chosen with the arrow keys in the rows' list; the history's cells
// read from its list view (the changes against the previous test worked out by hand), both
// charts read through oleacc (name and points) and their series found drawn on the screen; the
// empty states of an empty record and of a row with no earlier test.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "form/history.h"
#include "oleacc_reader.h"
#include "record/texts.h"
#include "record_fixture.h"
#include "win32/chart_window.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {
namespace {

using texts::Text;
using Table = std::vector<std::vector<std::string>>;

class RecordHistory : public InInterfaceLanguage {};

// How many pixels of a series' colour a chart shows on the screen.
int SeriesPixels(HWND chart, std::size_t series) {
  RECT area;
  GetWindowRect(chart, &area);
  return Screenshot(chart).Count(area, win32::kSeriesColours[series]);
}

// The record window opened by its key, and its parts that show the selected row's test point.
struct PointParts {
  explicit PointParts(Program& p) {
    p.Key('R', kCtrl | kShift);
    record = RecordWindowOf(p);
    if (!record) throw Failure("no record window");
    rows = GetDlgItem(record, win32::kRecordList);
    history = GetDlgItem(record, win32::kRecordHistory);
    empty = GetDlgItem(record, win32::kRecordHistoryEmpty);
    trend = GetDlgItem(record, win32::kRecordTrend);
    tipUp = GetDlgItem(record, win32::kRecordTipUp);
    if (!history || !empty || !trend || !tipUp) throw Failure("a part of the point is missing");
  }
  HWND record, rows, history, empty, trend, tipUp;
};

TEST_F(RecordHistory, HistoryAndChartsFollowTheRowChosenWithTheKeyboard) {
  const Com com;
  RecordFolder folder(L"history");
  SeedPointHistories(folder);
  Program p;
  const auto [record, rows, history, empty, trend, tipUp] = PointParts(p);
  ASSERT_EQ(Ask(rows, LVM_GETITEMCOUNT), 40);
  EXPECT_EQ(ReadAccessible(history).name, Get(Text::HistoryName));
  EXPECT_EQ(WindowTextOf(GetDlgItem(record, win32::kRecordHistoryLabel)), Get(Text::HistoryName));
  const std::string pF = Russian() ? " пФ" : " pF";
  const std::string kV = Russian() ? " кВ" : " kV";

  // The newest row, selected at the start: Т-1 CH at 8 kV on the day of its series. Its
  // previous test is the latest of an earlier day (no 8 kV before): row 19, tg δ 0.42 %,
  // Cx 1020.0 pF, so ΔC = 24 / 1020 = 2.35 %, Δtg δ = 0.55 - 0.42 = 0.13; the day's tip-up
  // 0.57 (10 kV) - 0.45 (2 kV) = 0.12.
  Table cells = CellsOf(history);
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"40", "2026-05-10 09:33:00+03:00", "8", "0.55",
                                                "1044.0", "2.35", "0.13", "", "0.12"}));
  std::vector<std::string> numbers;
  for (const auto& row : cells) numbers.push_back(row.at(0));
  EXPECT_EQ(numbers, (std::vector<std::string>{"40", "39", "38", "37", "28", "19", "10", "1"}));
  EXPECT_EQ(WindowTextOf(empty), "");
  const Read tipUpRead = ReadAccessible(tipUp);
  EXPECT_EQ(tipUpRead.name, Get(Text::TipUpName));
  EXPECT_EQ(tipUpRead.description, "2" + kV + ": tg δ 0.45 %; 4" + kV + ": tg δ 0.48 %; 6" + kV +
                                       ": tg δ 0.51 %; 8" + kV + ": tg δ 0.55 %; 10" + kV +
                                       ": tg δ 0.57 %");
  EXPECT_GT(SeriesPixels(tipUp, 0), 50) << "the tip-up's line and markers are drawn";

  // Four rows up: Т-3 CHL in 2026 (row 36) and its three earlier yearly tests.
  //   2026: Cx 1265.0, tg δ 0.63 against 2025: 1240.0, 0.48 -> ΔC 25/1240 = 2.02 %, Δ 0.15
  //   2025: 1240.0, 0.48 against 2024: 1225.0, 0.39 -> ΔC 15/1225 = 1.22 %, Δ 0.09
  //   2024: 1225.0, 0.39 against 2023: 1220.0, 0.36 -> ΔC 5/1220 = 0.41 %, Δ 0.03
  for (int i = 0; i < 4; ++i) p.Key(VK_UP);
  cells = CellsOf(history);
  const Table expected = {
      {"36", "2026-05-10 09:08:00+03:00", "10", "0.63", "1265.0", "2.02", "0.15", "", ""},
      {"27", "2025-05-10 09:08:00+03:00", "10", "0.48", "1240.0", "1.22", "0.09", "", ""},
      {"18", "2024-05-10 09:08:00+03:00", "10", "0.39", "1225.0", "0.41", "0.03", "", ""},
      {"9", "2023-05-10 09:08:00+03:00", "10", "0.36", "1220.0", "", "", "", ""},
  };
  EXPECT_EQ(cells, expected);
  const Read trendRead = ReadAccessible(trend);
  EXPECT_EQ(trendRead.name, Get(Text::TrendName));
  EXPECT_EQ(trendRead.description, "2023-05-10: tg δ 0.36 %, C 1220.0" + pF +
                                       "; 2024-05-10: tg δ 0.39 %, C 1225.0" + pF +
                                       "; 2025-05-10: tg δ 0.48 %, C 1240.0" + pF +
                                       "; 2026-05-10: tg δ 0.63 %, C 1265.0" + pF);
  EXPECT_GT(SeriesPixels(trend, 0), 50) << "tg δ drawn";
  EXPECT_GT(SeriesPixels(trend, 1), 50) << "C drawn";
  // One test voltage that day: the tip-up says so in place of its axes, and draws no line.
  EXPECT_EQ(ReadAccessible(tipUp).description, Get(Text::ChartOneVoltage));
  EXPECT_EQ(SeriesPixels(tipUp, 0), 0);

  // One more up: Т-3 CL (row 35), 2026 against 2025: Cx 1255.0 against 1230.0 -> 2.03 %.
  p.Key(VK_UP);
  cells = CellsOf(history);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0][0], "35");
  EXPECT_EQ(cells[0][5], "2.03");
  EXPECT_EQ(cells[0][6], "0.15");

  // Deleted: the next row, Т-3 CHL in 2026, now No. 35, takes the selection and the history
  // follows it; undone, row 35 is Т-3 CL again and the history numbers its rows so.
  p.Key(VK_DELETE);
  cells = CellsOf(history);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0][0], "35");
  EXPECT_EQ(cells[0][4], "1265.0");
  EXPECT_EQ(cells[1][0], "27");
  p.Key('Z', kCtrl);
  EXPECT_EQ(Ask(rows, LVM_GETITEMCOUNT), 40);
  cells = CellsOf(history);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells[0][0], "35");
  EXPECT_EQ(cells[0][4], "1255.0");
}

// An empty record: nothing selected, every part says so; then the first row, added by Ctrl+R
// in the measurement window: no earlier test, one point, one test voltage.
TEST_F(RecordHistory, EmptyStatesOfNoRowAndOfASingleTest) {
  const Com com;
  RecordFolder folder(L"history-empty");
  Program p;
  const auto [record, rows, history, empty, trend, tipUp] = PointParts(p);
  EXPECT_EQ(Ask(history, LVM_GETITEMCOUNT), 0);
  EXPECT_EQ(WindowTextOf(empty), Get(Text::ChartNoRow));
  for (HWND chart : {trend, tipUp}) {
    EXPECT_EQ(ReadAccessible(chart).description, Get(Text::ChartNoRow));
    EXPECT_EQ(SeriesPixels(chart, 0), 0);
  }
  EXPECT_EQ(ReadAccessible(trend).name, Get(Text::TrendName));
  EXPECT_EQ(ReadAccessible(tipUp).name, Get(Text::TipUpName));
  // Inside the frame of the next row's context, wherever no field or label lies, the window's
  // face colour shows (a frame draws only its line and caption).
  {
    const HWND frame = GetDlgItem(record, win32::kRecordContextFrame);
    ASSERT_NE(frame, nullptr);
    RECT inside;
    GetWindowRect(frame, &inside);
    InflateRect(&inside, -10, -10);
    inside.top += 12;  // below the caption
    std::vector<RECT> covered;
    for (HWND child = GetWindow(record, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      if (child != frame && IsWindowVisible(child) && GetWindowRect(child, &r)) {
        InflateRect(&r, 2, 2);
        covered.push_back(r);
      }
    }
    const Screenshot shot(record);
    int sampled = 0, face = 0;
    for (LONG y = inside.top; y < inside.bottom; y += 3) {
      for (LONG x = inside.left; x < inside.right; x += 7) {
        const POINT at{x, y};
        bool free = true;
        for (const RECT& r : covered) free = free && !PtInRect(&r, at);
        if (!free) continue;
        ++sampled;
        face += shot.Count(RECT{x, y, x + 1, y + 1}, GetSysColor(COLOR_BTNFACE));
      }
    }
    EXPECT_GT(sampled, 20);
    EXPECT_EQ(face, sampled) << "the inside of the frame is not painted";
  }

  SetForegroundWindow(p.Main());
  p.Settle();
  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  ASSERT_EQ(p.Results(), "1.20|161.4");
  p.Key('R', kCtrl);
  ASSERT_EQ(folder.Rows().size(), 1u);
  const Table cells = CellsOf(history);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0][0], "1");
  EXPECT_EQ(cells[0][3], "1.20");
  EXPECT_EQ(cells[0][4], "161.4");
  EXPECT_EQ(cells[0][5], "");
  EXPECT_EQ(WindowTextOf(empty), Get(Text::HistoryNone));
  EXPECT_EQ(ReadAccessible(trend).description, Get(Text::ChartOnePoint));
  EXPECT_EQ(ReadAccessible(tipUp).description, Get(Text::ChartOneVoltage));
  EXPECT_EQ(SeriesPixels(trend, 0), 0);
}

}  // namespace
}  // namespace tgdelta::win32test
