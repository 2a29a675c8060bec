// The record's derived figures in exact decimal arithmetic, and the fields a row is made with.
#include "record/record.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <regex>
#include <set>

namespace tgdelta::record {
namespace {

// Only these three members are filled; the rest of the row keeps its defaults. The strings are
// taken by value and moved, so a caller may pass literals or copies.
Row RowOf(std::string tg, std::string cx, Assessment assessment) {
  Row row;
  row.measurement.tg = std::move(tg);
  row.measurement.cx = std::move(cx);
  row.assessment = std::move(assessment);
  return row;
}

// The assessment is written positionally: Cref first, k second, the limit last. The expected
// figures follow as ΔC, tg δ at 20 °C and verdict, where an empty string means that nothing was
// derived.
struct DeriveCase {
  const char* tg;
  const char* cx;
  Assessment assessment;
  Derived expected;
};

TEST(RecordDerive, Table) {
  // Exact ties such as 0.35 × 1.1 = 0.385 need decimal arithmetic, since a binary double may land
  // on either side. Rounding comes before the verdict: 0.385 becomes 0.39, which is over a limit
  // of 0.385 but within one of 0.39. A result that rounds to zero loses its minus sign, as -0.001
  // × 1 shows.
  const DeriveCase cases[] = {
      // ΔC = (Cx - Cref) / Cref × 100, 2 decimals, ties away from zero.
      {"1.20", "161.4", {"160", "", "", ""}, {"0.88", "", ""}},   // 0.875 exactly
      {"1.20", "161.4", {"162", "", "", ""}, {"-0.37", "", ""}},  // -0.370370...
      {"1.20", "799", {"800", "", "", ""}, {"-0.13", "", ""}},    // -0.125 exactly
      {"1.20", "161.4", {"161,4", "", "", ""}, {"0.00", "", ""}},
      {"1.20", "160.6", {"161.4", "", "", ""}, {"-0.50", "", ""}},  // -0.49566...
      {"1.20", " 1.3E+0036", {"1.3E36", "", "", ""}, {"0.00", "", ""}},
      {"1.20",
       "1.7E+0038",
       {"1", "", "", ""},
       {"16999999999999999999999999999999999999900.00", "", ""}},
      {"1.20", "161.4", {" 160 ", "", "", ""}, {"0.88", "", ""}},
      // No ΔC without a usable Cref or Cx.
      {"1.20", "161.4", {"0", "", "", ""}, {"", "", ""}},
      {"1.20", "161.4", {"-0.000", "", "", ""}, {"", "", ""}},
      {"1.20", "161.4", {"abc", "", "", ""}, {"", "", ""}},
      {"1.20", "", {"160", "", "", ""}, {"", "", ""}},
      {"1.20", "161.4", {"1.6.0", "", "", ""}, {"", "", ""}},
      // tg δ at 20 °C = tg δ × k, 2 decimals, ties away from zero.
      {"1.20", "161.4", {"", "1.25", "T", ""}, {"", "1.50", ""}},
      {"0.35", "161.4", {"", "1.1", "T", ""}, {"", "0.39", ""}},  // 0.385 exactly
      {"-0.35", "161.4", {"", "1,1", "T", ""}, {"", "-0.39", ""}},
      {"-0.001", "161.4", {"", "1", "T", ""}, {"", "0.00", ""}},
      {"123.40", "161.4", {"", "3", "T", ""}, {"", "370.20", ""}},
      {"1.20", "161.4", {"", "x", "T", "2"}, {"", "", ""}},  // k given but no number: no verdict
      {"", "161.4", {"", "1.1", "T", "2"}, {"", "", ""}},
      // The verdict is on the figure shown: tg δ, or tg δ at 20 °C when k is given.
      {"1.20", "161.4", {"", "", "", "1.2"}, {"", "", "within the limit"}},
      {"1.21", "161.4", {"", "", "", "1,2"}, {"", "", "over the limit"}},
      {"0.35", "161.4", {"", "1.1", "T", "0.385"}, {"", "0.39", "over the limit"}},
      {"0.35", "161.4", {"", "1.1", "T", "0.39"}, {"", "0.39", "within the limit"}},
      {"-1.57", "161.4", {"", "", "", "0"}, {"", "", "within the limit"}},
      {"1.20", "161.4", {"", "", "", "limit"}, {"", "", ""}},
      {"1.20", "161.4", {"", "", "", ""}, {"", "", ""}},
  };
  for (const DeriveCase& c : cases) {
    const Derived d = Derive(RowOf(c.tg, c.cx, c.assessment));
    // The trace names the inputs in every failure below it and lasts until the end of this
    // iteration.
    SCOPED_TRACE(std::string("tg ") + c.tg + " cx " + c.cx + " cref " + c.assessment.cref + " k " +
                 c.assessment.k + " limit " + c.assessment.limit);
    EXPECT_EQ(d.deltaC, c.expected.deltaC);
    EXPECT_EQ(d.tg20, c.expected.tg20);
    EXPECT_EQ(d.verdict, c.expected.verdict);
  }
}

TEST(RecordDerive, OptionalNumbers) {
  // Blank text passes because the field may be left out, although Derive gets no figure from it.
  for (const char* yes :
       {"", "  ", "12", "-0.5", "+3", "1,5", " 1.3E+0036", "-1.7E+0038", ".5", "5.", "0", "1e-3"})
    EXPECT_TRUE(IsOptionalNumber(yes)) << '"' << yes << '"';
  // 1e1001 is well formed, so it is refused for the size of its exponent, not its spelling.
  for (const char* no : {"abc", "-", ".", ",", "1.5.2", "1,5,2", "1.5,2", "1e", "1e+", "1 2", "--1",
                         "1-", "0x10", "1e1001", "12 kV"})
    EXPECT_FALSE(IsOptionalNumber(no)) << '"' << no << '"';
}

TEST(RecordRow, LocalTimeCarriesItsOffset) {
  const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
  // POSIX TZ strings count hours west of Greenwich as positive, so MSK-3 must print +03:00. The
  // half-hour zones check the minutes on both sides of zero. No zone names a daylight saving rule,
  // so the offsets hold all year.
  const struct {
    const char* tz;
    const char* offset;
  } zones[] = {{"UTC0", "+00:00"},
               {"MSK-3", "+03:00"},
               {"EST5", "-05:00"},
               {"IST-5:30", "+05:30"},
               {"NST3:30", "-03:30"}};
  for (const auto& zone : zones) {
    ::setenv("TZ", zone.tz, 1);
    ::tzset();
    const std::string now = NowLocal();
    EXPECT_TRUE(std::regex_match(now, form)) << now;
    EXPECT_TRUE(now.ends_with(zone.offset)) << zone.tz << ": " << now;
  }
  ::unsetenv("TZ");
  ::tzset();
}

TEST(RecordRow, IdsAreSixteenHexDigitsAndDistinct) {
  const std::regex form("[0-9a-f]{16}");
  std::set<std::string> ids;
  for (int i = 0; i < 10000; ++i) {
    const std::string id = NewId();
    // ASSERT leaves the test at the first malformed id instead of reporting up to 10000 of them.
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    ids.insert(id);
  }
  // The set drops duplicates, so a single repeated id makes it smaller than the number drawn.
  EXPECT_EQ(ids.size(), 10000u);
}

}  // namespace
}  // namespace tgdelta::record
