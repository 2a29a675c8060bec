// The history of a test point: names matched, the previous test chosen, the changes against it
// and the tip-up, every figure against a hand-computed decimal.
#include <gtest/gtest.h>

#include "record/history.h"

namespace tgdelta::record {
namespace {

Row At(std::string when, std::string object, std::string connection, std::string voltage,
       std::string tg, std::string cx) {
  Row row;
  row.when = std::move(when);
  row.context.object = std::move(object);
  row.context.connection = std::move(connection);
  row.context.voltage = std::move(voltage);
  row.measurement.tg = std::move(tg);
  row.measurement.cx = std::move(cx);
  return row;
}

TEST(RecordHistory, NamesMatchWithoutCaseAndBlanks) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } kCases[] = {
      {"Т-1 ввод ВН", "т-1 ВВОД вн", true},
      {"  Т-1   ввод ", "Т-1 ввод", true},
      {"Ёмкость", "ёмкость", true},
      {"CHL", "chl", true},
      {"Т-1\tввод", "Т-1 ввод", true},
      {"Т-1", "Т-2", false},
      {"C1", "C 1", false},
      {"", "   ", true},
      {"\xff\xfeX", "\xff\xfex", true},  // bytes that are no UTF-8 stand for themselves
  };
  for (const auto& c : kCases) EXPECT_EQ(SameName(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(RecordHistory, PreviousTestIsTheLatestOfAnEarlierDayPreferringTheSameVoltage) {
  const std::vector<Row> rows = {
      At("2024-05-10T10:00:00+03:00", "Т-1", "CH", "10", "0.40", "1000.0"),   // 0
      At("2024-05-10T10:05:00+03:00", "Т-1", "CH", "6", "0.38", "1001.0"),    // 1
      At("2025-05-11T09:00:00+03:00", "т-1 ", "ch", "10", "0.45", "1005.0"),  // 2
      At("2025-05-11T09:10:00+03:00", "Т-1", "CL", "10", "0.30", "500.0"),    // 3 other point
      At("2026-05-12T08:00:00+03:00", "Т-1", "CH", "6", "0.50", "1010.0"),    // 4
      At("2026-05-12T08:05:00+03:00", "Т-1", "CH", "10", "0.52", "1012.0"),   // 5 same day as 4
      At("2026-05-12T08:10:00+03:00", "Т-1", "CH", "8", "0.51", "1011.0"),    // 6 no 8 kV before
      At("2026-05-12T08:15:00+03:00", "Т-2", "CH", "10", "0.20", "900.0"),    // 7 first of Т-2
  };
  const struct {
    std::size_t row;
    std::optional<std::size_t> previous;
  } kCases[] = {
      {0, std::nullopt}, {1, std::nullopt}, {2, 0}, {3, std::nullopt}, {4, 1}, {5, 2}, {6, 2},
      {7, std::nullopt}};
  for (const auto& c : kCases) EXPECT_EQ(PreviousTest(rows, c.row), c.previous) << c.row;
  EXPECT_EQ(EarlierOfPoint(rows, 5), (std::vector<std::size_t>{4, 2, 1, 0}));
}

TEST(RecordHistory, ChangesAgainstTheEarlierTestAndTheReference) {
  const struct {
    const char* tg;
    const char* cx;
    const char* earlierTg;
    const char* earlierCx;
    const char* deltaC;
    const char* deltaTg;
  } kCases[] = {
      {"0.52", "1012.0", "0.45", "1005.0", "0.70", "0.07"},    // 7 / 1005 = 0.6965...
      {"0.45", "1005.0", "0.52", "1012.0", "-0.69", "-0.07"},  // -7 / 1012 = -0.6917...
      {"1.20", "161.4", "1.20", "161.4", "0.00", "0.00"},
      {"-1.57", "1613.8", "1.57", "1613.8", "0.00", "-3.14"},
      {"1.20", "1.3E+0036", "1.20", "1.3E+0036", "0.00", "0.00"},
      {"1.20", "161.4", "1.20", "0.0", "", "0.00"},  // no change against a zero capacitance
      {"", "161.4", "1.20", "", "", ""},
  };
  for (const auto& c : kCases) {
    const Row row = At("2026-01-01T00:00:00+00:00", "a", "b", "", c.tg, c.cx);
    const Row earlier = At("2025-01-01T00:00:00+00:00", "a", "b", "", c.earlierTg, c.earlierCx);
    const Comparison change = ChangeAgainst(row, earlier);
    EXPECT_EQ(change.deltaC, c.deltaC) << c.cx << " against " << c.earlierCx;
    EXPECT_EQ(change.deltaTg, c.deltaTg) << c.tg << " against " << c.earlierTg;
  }
  const Row row = At("2026-01-01T00:00:00+00:00", "a", "b", "", "0.5", "1012.0");
  EXPECT_EQ(DeltaCAgainst(row, "1000"), "1.20");
  EXPECT_EQ(DeltaCAgainst(row, "1000,5"), "1.15");  // 11.5 / 1000.5 = 1.1494...
  EXPECT_EQ(DeltaCAgainst(row, ""), "");
}

TEST(RecordHistory, TipUpRisesFromTheLowestToTheHighestVoltageOfTheDay) {
  std::vector<Row> rows = {
      At("2026-05-12T08:00:00+03:00", "Т-1", "CH", "4", "0.40", "1000"),
      At("2026-05-12T08:01:00+03:00", "Т-1", "CH", "2", "0.38", "1000"),
      At("2026-05-12T08:02:00+03:00", "Т-1", "CL", "10", "9.99", "1000"),  // another point
      At("2026-05-12T08:03:00+03:00", "т-1", "ch", "10", "0.55", "1000"),
      At("2026-05-11T08:00:00+03:00", "Т-1", "CH", "12", "2.00", "1000"),       // another day
      At("2026-05-12T08:04:00+03:00", "Т-1", "CH", "10", "0.57", "1000"),       // 10 kV again
      At("2026-05-12T08:05:00+03:00", "Т-1", "CH", "около 6", "5.00", "1000"),  // no voltage
  };
  // From 2 kV (0.38) to the latest row at 10 kV (0.57), from any row of the day.
  EXPECT_EQ(TipUp(rows, 0), "0.19");
  EXPECT_EQ(TipUp(rows, 5), "0.19");
  EXPECT_EQ(TipUp(rows, 2), "");  // one voltage only
  EXPECT_EQ(TipUp(rows, 4), "");
  rows[1].measurement.tg = "0.60";  // tg δ falling with the voltage: a negative rise
  EXPECT_EQ(TipUp(rows, 3), "-0.03");
}

// The figures of a whole record, read once grouped by test point, are each row's own: its
// previous test, its passport's ΔC and its day's tip-up, with names spelled in several ways.
TEST(RecordHistory, FiguresOfTheWholeRecordAreEachRowsOwn) {
  std::vector<Row> rows;
  const char* kObjects[] = {"Т-1", " т-1  ", "T-2"};
  const char* kPoints[] = {"CH", "chl", "C1"};
  for (int day = 0; day < 4; ++day) {
    for (int o = 0; o < 3; ++o) {
      for (int p = 0; p < 3; ++p) {
        const std::string when =
            "202" + std::to_string(3 + day) + "-05-0" + std::to_string(1 + p) + "T10:00:00+03:00";
        // A tip-up series on some days, one voltage on others.
        const int voltages = (day + o) % 2 == 0 ? 5 : 1;
        for (int v = 0; v < voltages; ++v) {
          rows.push_back(At(when, kObjects[o], kPoints[p],
                            std::to_string(2 * (v + 1) + 8 * (v == 0 && voltages == 1)),
                            "0." + std::to_string(30 + day * 3 + v + o),
                            std::to_string(1000 + 10 * p + day) + "." + std::to_string(v)));
        }
      }
    }
  }
  rows[5].measurement.cx = "";  // a figure missing
  // One voltage spelled three ways, a voltage that is no number, and a row added after the
  // clock was set back a year.
  for (std::size_t i = 0; i < rows.size(); i += 4) {
    if (rows[i].context.voltage == "10") rows[i].context.voltage = i % 8 == 0 ? "10,0" : "1E1";
  }
  rows[7].context.voltage = "около 10";
  rows.push_back(At("2024-01-01T10:00:00+03:00", "Т-1", "CH", "10", "0.50", "1001.0"));
  std::vector<ObjectPassport> passports(1);
  passports[0].name = "т-1";
  passports[0].points.resize(2);
  passports[0].points[0].name = "CHL";
  passports[0].points[0].cref = "1010";
  passports[0].points[1].name = "CH";
  passports[0].points[1].cref = "999,5";
  const std::vector<PointFigures> figures = PointFiguresOf(rows, passports);
  ASSERT_EQ(figures.size(), rows.size());
  int compared = 0;
  int withTipUp = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    PointFigures own;
    if (const std::optional<std::size_t> previous = PreviousTest(rows, i)) {
      own.previous = ChangeAgainst(rows[i], rows[*previous]);
      ++compared;
    }
    if (SameName(rows[i].context.object, "Т-1")) {
      const PointPassport* point = PointOf(passports[0], rows[i].context.connection);
      own.deltaCPassport = DeltaCAgainst(rows[i], point != nullptr ? point->cref : "");
    }
    own.tipUp = TipUp(rows, i);
    if (!own.tipUp.empty()) ++withTipUp;
    EXPECT_EQ(figures[i], own) << "row " << i;
  }
  EXPECT_GT(compared, 20);
  EXPECT_GT(withTipUp, 20);
  // By hand: the first row (Т-1, CH, 2 kV of the first day's series 2-10 kV) has no earlier
  // test; its Cx 1000.0 against the passport's 999,5; the day's tip-up ends at the 10 kV row
  // that " т-1  " (the same object) added later that day, 0.31 - 0.30.
  EXPECT_EQ(figures[0].deltaCPassport, "0.05");  // (1000.0 - 999.5) / 999.5 = 0.0500...
  EXPECT_EQ(figures[0].tipUp, "0.01");
  EXPECT_EQ(figures[0].previous, Comparison{});
}

}  // namespace
}  // namespace tgdelta::record
