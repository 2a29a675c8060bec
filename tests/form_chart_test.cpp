// The charts of a test point as data: nice ticks over wide and degenerate ranges, the trend and
// the tip-up of a small record, and the empty states.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "form/chart.h"
#include "form/history.h"
#include "record/texts.h"

namespace tgdelta::form {
namespace {

TEST(Chart, NiceTicksCoverTheRangeWithRoundSteps) {
  const struct {
    // lo and hi go into NiceTicks, the rest is what must come out. For 0.38 to 0.57 the ends move
    // outwards to multiples of 0.05, giving 0.35 to 0.6 and six values. A NaN end falls back to
    // the axis 0 to 1.
    double lo, hi;
    double min, max, step;
    int decimals;
  } kCases[] = {
      {0.38, 0.57, 0.35, 0.6, 0.05, 2},
      {0, 10, 0, 10, 2, 0},
      {2, 10, 2, 10, 2, 0},
      {1005, 1012, 1004, 1012, 2, 0},
      {-1.57, 1.57, -2, 2, 1, 0},
      {1e-6, 3e-6, 1e-6, 3e-6, 5e-7, 7},
      {0, 1e9, 0, 1e9, 2e8, 0},
      {161.4, 161.4, 140, 180, 10, 0},  // one value: widened by a tenth each side
      {0, 0, -1, 1, 0.5, 1},
      {5, 1, 1, 5, 1, 0},  // the ends swapped
      {NAN, 1, 0, 1, 0.2, 1},
  };
  for (const auto& c : kCases) {
    const Ticks t = NiceTicks(c.lo, c.hi);
    SCOPED_TRACE(std::to_string(c.lo) + " .. " + std::to_string(c.hi));
    // The tolerance is a billionth of the step, so it scales with the case: 5e-16 for the range
    // around 1e-6, 0.2 for the one up to 1e9.
    EXPECT_NEAR(t.min, c.min, std::fabs(c.step) * 1e-9);
    EXPECT_NEAR(t.max, c.max, std::fabs(c.step) * 1e-9);
    EXPECT_NEAR(t.step, c.step, std::fabs(c.step) * 1e-9);
    EXPECT_EQ(t.decimals, c.decimals);
    // An axis needs two ticks to have a length, even where the range is a single value. The upper
    // bound of six is reached by 0 to 10 in steps of 2.
    ASSERT_GE(t.values.size(), 2u);
    EXPECT_LE(t.values.size(), 6u);
    // A NaN end covers nothing, and a comparison with NaN is false, so the checks below would fail
    // for that case. std::min and std::max let the swapped pair 5, 1 pass through the same checks.
    if (!std::isnan(c.lo)) {
      EXPECT_LE(t.min, std::min(c.lo, c.hi) + t.step * 1e-6);
      EXPECT_GE(t.max, std::max(c.lo, c.hi) - t.step * 1e-6);
    }
  }
  // A label is rounded to the decimals given, which hides the binary tail of a computed tick. A
  // negative value that rounds to zero loses its minus sign, and a large one is written out
  // without an exponent.
  EXPECT_EQ(TickLabel(0.35000000000000003, 2), "0.35");
  EXPECT_EQ(TickLabel(-0.0000001, 2), "0.00");
  EXPECT_EQ(TickLabel(1e9, 0), "1000000000");
}

// The tests below choose rows by index, so their order matters: 0 and 1 are CH on earlier days (1
// in small letters), 2 is the other point CL, and 3 to 5 are one day of CH at 2, 10 and 6 kV, out
// of voltage order.
std::vector<record::Row> PointRecord() {
  const char* const kRows[][5] = {
      // when, object, connection, voltage, tg, cx
      {"2024-05-10T10:00:00+03:00", "Т-1", "CH", "10", "0.40"},
      {"2025-05-11T09:00:00+03:00", "т-1", "ch", "10", "0.45"},
      {"2025-05-11T09:05:00+03:00", "Т-1", "CL", "10", "0.30"},
      {"2026-05-12T08:00:00+03:00", "Т-1", "CH", "2", "0.38"},
      {"2026-05-12T08:05:00+03:00", "Т-1", "CH", "10", "0.57"},
      {"2026-05-12T08:10:00+03:00", "Т-1", "CH", "6", " 0.47"},
  };
  std::vector<record::Row> rows;
  for (const auto& r : kRows) {
    record::Row row;
    row.when = r[0];
    row.context.object = r[1];
    row.context.connection = r[2];
    row.context.voltage = r[3];
    row.measurement.tg = r[4];
    // The same capacitance goes into each row, with the leading blank of a result box, like the "
    // 0.47" above. The charts are expected to show both trimmed.
    row.measurement.cx = " 1000.5";
    rows.push_back(row);
  }
  return rows;
}

TEST(Chart, TrendHoldsEveryTestOfThePointAgainstItsDate) {
  const std::vector<record::Row> rows = PointRecord();
  // Row 4 selects the point Т-1, CH. Rows 0, 1, 3, 4 and 5 belong to it; row 1 counts although its
  // object and connection are in small letters.
  const Chart chart = TrendChart(rows, 4);
  EXPECT_EQ(chart.name, "Trend of the test point");
  EXPECT_EQ(chart.empty, "");
  // Series 0 is tg δ, series 1 the capacitance on the second axis. The ASSERTs stop the test
  // before the indexing below could run past the end.
  ASSERT_EQ(chart.series.size(), 2u);
  ASSERT_EQ(chart.series[0].points.size(), 5u);  // not the CL row
  EXPECT_EQ(chart.series[0].points[1].yText, "0.45");
  EXPECT_EQ(chart.series[1].points[0].yText, "1000.5");
  EXPECT_EQ(chart.series[1].axis, 1);
  // The table keeps the figures as text, so "0.40" does not lose its zero, and cuts the time down
  // to its day.
  EXPECT_EQ(chart.table[0], (std::vector<std::string>{"2024-05-10", "0.40", "1000.5"}));
  EXPECT_EQ(chart.x.labels.size(), chart.x.ticks.values.size());
  // The first and last points are the earliest and latest tests here, so covering these two covers
  // the whole series.
  EXPECT_LE(chart.x.ticks.min, chart.series[0].points.front().x);
  EXPECT_GE(chart.x.ticks.max, chart.series[0].points.back().x);
  EXPECT_EQ(chart.x.labels.front().size(), 10u) << "dates";
  EXPECT_EQ(chart.y2.title, "C, pF");
}

TEST(Chart, TipUpHoldsTheDaysVoltagesInOrder) {
  const std::vector<record::Row> rows = PointRecord();
  const Chart chart = TipUpChart(rows, 3);
  EXPECT_EQ(chart.empty, "");
  ASSERT_EQ(chart.series.size(), 1u);
  // The rows of the day are recorded as 2, 10, 6 and come out as 2, 6, 10: sorted as numbers,
  // since as text "10" would come before "2". The 10 kV tests of 2024 and 2025 are left out.
  EXPECT_EQ(chart.table,
            (std::vector<std::vector<std::string>>{{"2", "0.38"}, {"6", "0.47"}, {"10", "0.57"}}));
  EXPECT_EQ(chart.x.ticks.min, 2);
  EXPECT_EQ(chart.x.ticks.max, 10);
}

TEST(Chart, LabelsAndNumbersHaveADecimalPointUnderAnyLocale) {
  // A window's toolkit sets the user's locale, and a Russian one writes a decimal comma.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  // A setlocale that fails leaves the locale as it was, so the skip has nothing to put back.
  if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr) GTEST_SKIP() << "no ru_RU.UTF-8";
  const std::string label = TickLabel(0.35, 2);
  const Chart chart = TipUpChart(PointRecord(), 3);
  const std::string json = ChartJson(chart);
  // The results are built under the Russian locale and checked after the old one is back. `before`
  // is a std::string because a later setlocale may overwrite the text its pointer refers to.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(label, "0.35");
  EXPECT_EQ(chart.y.labels.front(), "0.35");
  // In JSON a decimal comma would end the number: "y":0,38 no longer parses.
  EXPECT_NE(json.find("\"x\":2,\"y\":0.38"), std::string::npos) << json;
}

TEST(Chart, TooFewPointsGiveAnEmptyStateInTheProgramsLanguage) {
  const std::vector<record::Row> rows = PointRecord();
  // On the day of row 1 the point CH has one test at 10 kV; the row five minutes later is CL and
  // does not count as a second voltage.
  EXPECT_EQ(TipUpChart(rows, 1).empty, "This day has one test voltage only: no tip-up.");
  EXPECT_EQ(TrendChart(rows, 2).empty, "One test of this point only: nothing to compare yet.");
  EXPECT_EQ(TrendChart(rows, std::nullopt).empty, "Select a row to see its test point.");
  // Index 0 of an empty record names no row and is treated as no selection.
  EXPECT_EQ(TrendChart({}, 0).empty, "Select a row to see its test point.");
  texts::SetCurrent(texts::Language::Russian);
  // The chart takes its texts when it is built, so it stays Russian after English is set again,
  // also in the JSON made from it further down.
  const Chart russian = TipUpChart(rows, 1);
  texts::SetCurrent(texts::Language::English);
  EXPECT_EQ(russian.name, "tg δ от напряжения");
  EXPECT_EQ(russian.empty, "В этот день одно испытательное напряжение: роста tg δ не видно.");
  // The one point still has sound axes around it.
  EXPECT_LT(russian.x.ticks.min, russian.x.ticks.max);
  EXPECT_NE(ChartJson(russian).find("\"name\":\"tg δ от напряжения\""), std::string::npos);
}

// What a screen reader reads of a chart: its points with their units, a missing figure left
// out, in the program's language; an empty chart its empty state.
TEST(Chart, TableTextReadsEachPointWithItsUnits) {
  std::vector<record::Row> rows = PointRecord();
  // With this figure blank, the entry of 2025-05-11 must drop its whole ", C ... pF" part, not
  // read out a unit without a number.
  rows[1].measurement.cx = "";
  EXPECT_EQ(ChartTableText(TrendChart(rows, 4)),
            "2024-05-10: tg δ 0.40 %, C 1000.5 pF; 2025-05-11: tg δ 0.45 %; "
            "2026-05-12: tg δ 0.38 %, C 1000.5 pF; 2026-05-12: tg δ 0.57 %, C 1000.5 pF; "
            "2026-05-12: tg δ 0.47 %, C 1000.5 pF");
  EXPECT_EQ(ChartTableText(TipUpChart(rows, 3)),
            "2 kV: tg δ 0.38 %; 6 kV: tg δ 0.47 %; 10 kV: tg δ 0.57 %");
  // The chart still has its one point, but the empty state is read in place of it.
  EXPECT_EQ(ChartTableText(TipUpChart(rows, 1)), "This day has one test voltage only: no tip-up.");
  texts::SetCurrent(texts::Language::Russian);
  const std::string russian = ChartTableText(TipUpChart(rows, 3));
  texts::SetCurrent(texts::Language::English);
  EXPECT_EQ(russian, "2 кВ: tg δ 0.38 %; 6 кВ: tg δ 0.47 %; 10 кВ: tg δ 0.57 %");
}

}  // namespace
}  // namespace tgdelta::form

namespace tgdelta::form {
namespace {

TEST(History, TheRowAndItsEarlierTestsNewestFirstWithTheirChanges) {
  std::vector<record::Row> rows = PointRecord();
  // Capacitances that differ between the tests give changes that can be worked out by hand; row 3
  // keeps 1000.5.
  rows[0].measurement.cx = "1000.0";
  rows[1].measurement.cx = "1005.0";
  rows[4].measurement.cx = "1012.0";
  record::ObjectPassport passport;
  passport.name = "Т-1";
  // The 1000 is the Cref that the passport column is counted from: 1012.0 gives 1.20 % and 1000.5
  // gives 0.05 %.
  passport.points = {{"CH", "1000", record::ReferenceSource::Nameplate, "", "", "0.7"}};
  const History history = HistoryOf(rows, 4, &passport);
  EXPECT_EQ(history.name, "History of the test point");
  EXPECT_EQ(history.empty, "");
  // Row 5 is compared with the test of 2025, not with the 2 kV test five minutes before it: 7 /
  // 1005 = 0.70 % and 0.57 - 0.45 = 0.12. Both rows of 2026 carry the day's tip-up 0.57 - 0.38 =
  // 0.19. Row 3 is another point and row 6 is later than the selected test, so neither is listed.
  // The oldest test has no previous one, and its change cells stay blank.
  const std::vector<std::vector<std::string>> expected = {
      // No., when, kV, tg, Cx, ΔC prev, Δtg prev, ΔC passport, tip-up
      {"5", "2026-05-12 08:05:00+03:00", "10", "0.57", "1012.0", "0.70", "0.12", "1.20", "0.19"},
      {"4", "2026-05-12 08:00:00+03:00", "2", "0.38", "1000.5", "-0.45", "-0.07", "0.05", "0.19"},
      {"2", "2025-05-11 09:00:00+03:00", "10", "0.45", "1005.0", "0.50", "0.05", "0.50", ""},
      {"1", "2024-05-10 10:00:00+03:00", "10", "0.40", "1000.0", "", "", "0.00", ""},
  };
  ASSERT_EQ(history.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(history.rows[i].cells, expected[i]) << i;
    EXPECT_EQ(history.rows[i].cells.size(), HistoryColumns().size());
  }
  // The first test of a point, and no row selected.
  EXPECT_EQ(HistoryOf(rows, 0, nullptr).empty, "No earlier tests of this point.");
  // The selected row is listed even when the empty state says that nothing came before it.
  EXPECT_EQ(HistoryOf(rows, 0, nullptr).rows.size(), 1u);
  EXPECT_EQ(HistoryOf(rows, std::nullopt, nullptr).rows.size(), 0u);
}

}  // namespace
}  // namespace tgdelta::form

namespace tgdelta::form {
namespace {

TEST(History, AsJsonForThePageWithItsColumnsRowsAndCharts) {
  std::vector<record::Row> rows = PointRecord();
  rows[1].context.voltage = "1\"0\\";  // a typed text crosses escaped
  const std::string json = HistoryJson(HistoryOf(rows, 1, nullptr));
  // rfind with position 0 can match at the start alone, so this checks what the JSON begins with.
  EXPECT_EQ(json.rfind("{\"name\":\"History of the test point\",\"empty\":\"\",\"columns\":[", 0),
            0u)
      << json;
  EXPECT_NE(json.find("{\"heading\":\"No.\",\"toolTip\":\"" +
                      std::string(texts::Get(texts::Text::TipNumber)) +
                      "\",\"width\":44,\"right\":true,\"derived\":false}"),
            std::string::npos)
      << json;
  // The closing "}]" pins this column as the last of the list.
  EXPECT_NE(json.find("{\"heading\":\"Tip-up of the day (derived)\",\"toolTip\":\"" +
                      std::string(texts::Get(texts::Text::TipTipUp)) +
                      "\",\"width\":150,\"right\":true,\"derived\":true}]"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(",\"rows\":[{\"row\":1,\"cells\":[\"2\",\"2025-05-11 09:00:00+03:00\","
                      "\"1\\\"0\\\\\",\"0.45\",\"1000.5\",\"0.00\",\"0.05\",\"\",\"\"]},"
                      "{\"row\":0,\"cells\":[\"1\",\"2024-05-10 10:00:00+03:00\",\"10\",\"0.40\","
                      "\"1000.5\",\"\",\"\",\"\",\"\"]}]}"),
            std::string::npos)
      << json;
  // No row selected: no rows, the empty state; the view holds all three parts.
  const std::string none = PointViewJson(ViewOfPoint(rows, std::nullopt, nullptr));
  EXPECT_EQ(none.rfind(
                "{\"history\":{\"name\":\"History of the test point\",\"empty\":\"Select a row", 0),
            0u);
  // The match runs across the border of two parts, which fixes the trend directly after the
  // history.
  EXPECT_NE(none.find("\"rows\":[]},\"trend\":{\"name\":\"Trend of the test point\""),
            std::string::npos);
  EXPECT_NE(none.find(",\"tipUp\":{\"name\":\"tg δ against the test voltage\""), std::string::npos);
  EXPECT_EQ(none.back(), '}');
}

TEST(History, NamesCompleteFromTheRecordAndThePassportsEachOnce) {
  const std::vector<record::Row> rows = PointRecord();
  record::ObjectPassport passport;
  passport.name = "Т-2 ";
  passport.points = {{"C1", "", record::ReferenceSource::None, "", "", ""},
                     {"ch", "", record::ReferenceSource::None, "", "", ""}};
  // The passports' names come before the record's. "Т-2 " loses its blank, and the two spellings
  // of Т-1 count as one name.
  EXPECT_EQ(KnownNames(rows, {passport}, true), (std::vector<std::string>{"Т-2", "Т-1"}));
  // The passport's "ch" comes first, so its spelling stays and the record's "CH" adds nothing.
  EXPECT_EQ(KnownNames(rows, {passport}, false), (std::vector<std::string>{"C1", "ch", "CL"}));
  // Given an object, the passport of Т-2 no longer contributes, so CH now appears in the record's
  // own spelling.
  EXPECT_EQ(KnownNames(rows, {passport}, false, "т-1"), (std::vector<std::string>{"CH", "CL"}));
}

}  // namespace
}  // namespace tgdelta::form
