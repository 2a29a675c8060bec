// The record as a spreadsheet file: both dialects written exactly and read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "record/csv.h"
#include "record_testing.h"

namespace tgdelta::record {
namespace {

using testing::SampleRow;

// A row as reading its export gives it back: no id, not saved, the result texts trimmed of the
// boxes' blanks, every figure with a decimal point.
Row AsImported(Row row) {
  row.id.clear();
  row.saved = false;
  for (std::string* figure : {&row.measurement.tg, &row.measurement.cx}) {
    figure->erase(0, figure->find_first_not_of(' '));
  }
  for (std::string* figure : {&row.context.voltage, &row.context.temperature, &row.context.humidity,
                              &row.assessment.cref, &row.assessment.k, &row.assessment.limit}) {
    if (IsOptionalNumber(*figure)) std::replace(figure->begin(), figure->end(), ',', '.');
  }
  return row;
}

std::vector<Row> AwkwardRows() {
  std::vector<Row> rows;
  for (int i = 0; i < 6; ++i) rows.push_back(SampleRow(i));
  // Texts a spreadsheet would take for formulas, separators and quotes of both dialects, an
  // exponent result and a result box's leading blank.
  rows[1].context.object = "=HYPERLINK(\"http://x\";\"Т-1\")";
  rows[1].context.connection = "+CHL";
  rows[1].context.note = "-1; 2, \"три\"";
  rows[2].context.object = "@SUM(A1)";
  rows[2].context.note = "'=уже с апострофом";
  rows[2].context.voltage = "около 10";
  rows[3].context.connection = "\tC1";
  rows[3].measurement.cx = " 1.3E+0036";
  rows[3].measurement.tg = "-0.38";
  rows[4].assessment.kTable = "ГОСТ; табл. 1, \"Б\"";
  rows[4].context.humidity = "-";
  rows[5].context = Context{};
  rows[5].assessment = Assessment{};
  return rows;
}

TEST(RecordCsv, RoundTripInBothDialects) {
  const std::vector<Row> rows = AwkwardRows();
  for (CsvDialect dialect : {CsvDialect::DecimalPoint, CsvDialect::DecimalComma}) {
    SCOPED_TRACE(dialect == CsvDialect::DecimalPoint ? "decimal point" : "decimal comma");
    const std::string csv = ExportCsv(rows, dialect);
    const CsvImport back = ImportCsv(csv);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.dialect, dialect);
    ASSERT_EQ(back.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(back.rows[i], AsImported(rows[i])) << "row " << i + 1;
      EXPECT_EQ(back.numbers[i], std::to_string(i + 1));
    }
    // Each row starts on the line after the previous one's line ends (the notes hold CR LF).
    EXPECT_EQ(back.lines[0], 2);
    EXPECT_EQ(back.lines[1], 4);
  }
}

TEST(RecordCsv, ExactTextOfBothDialects) {
  Row row;
  row.when = "2026-12-15T19:33:24+03:00";
  row.context = {"Т-1, ввод \"А\"", "CHL", "10", "20,5", "65", "=1+1"};
  row.measurement.twoPhase = true;
  row.measurement.co50_7 = false;
  row.measurement.r4_3183 = false;
  row.measurement.readings = {"0.012", "1000", "-0.5", "100"};
  row.measurement.tg = "1.20";
  row.measurement.cx = "161.4";
  row.assessment = {"160", "1.25", "Табл. 2; масло", "1.5"};
  const std::string header =
      "No.{Date and time{Object{Connection{Test voltage kV{Temperature °C{Humidity %{Note{Mode{"
      "Co pF{R4 Ω{C4 0° µF{R3 0° Ω{C4 180° µF{R3 180° Ω{tg δ %{Cx pF{Cref pF{ΔC % (derived){k{"
      "k table{tg δ at 20 °C % (derived){tg δ limit %{Verdict (derived){ΔC vs previous % (derived){"
      "Δtg δ vs previous (derived){ΔC vs passport % (derived){Tip-up of the day (derived)\r\n";
  const auto with = [](std::string text, char separator) {
    std::replace(text.begin(), text.end(), '{', separator);
    return text;
  };
  EXPECT_EQ(ExportCsv({row}, CsvDialect::DecimalPoint, {7}),
            "\xEF\xBB\xBF" + with(header, ',') +
                "7,2026-12-15T19:33:24+03:00,\"Т-1, ввод \"\"А\"\"\",CHL,10,20.5,65,'=1+1,"
                "two-phase,49.71,318.3,0.012,1000,-0.5,100,1.20,161.4,160,0.88,1.25,"
                "Табл. 2; масло,1.50,1.5,within the limit,,,,\r\n");
  EXPECT_EQ(ExportCsv({row}, CsvDialect::DecimalComma),
            "\xEF\xBB\xBF" + with(header, ';') +
                "1;2026-12-15T19:33:24+03:00;\"Т-1, ввод \"\"А\"\"\";CHL;10;20,5;65;'=1+1;"
                "two-phase;49,71;318,3;0,012;1000;-0,5;100;1,20;161,4;160;0,88;1,25;"
                "\"Табл. 2; масло\";1,50;1,5;within the limit;;;;\r\n");
}

TEST(RecordCsv, WhatIsNotAnExport) {
  const std::string good = ExportCsv({SampleRow(1)}, CsvDialect::DecimalPoint);
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "first line"},
      {"tgdelta record 1\n", "first line"},
      {"No.,Date and time\r\n", "other columns"},
      {good.substr(0, good.rfind(',', good.rfind(',') - 1)) + "\r\n",
       "line 2: 26 fields, 28 expected"},
      {good + "1,\"open\r\n", "line 4: a quoted field is not closed"},
      {[&] {
         std::string text = good;
         text.replace(text.find("two-phase"), 9, "three-phase");
         return text;
       }(),
       "line 2: an unknown mode"},
  };
  for (const auto& c : cases) {
    const CsvImport back = ImportCsv(c.text);
    EXPECT_NE(back.error.find(c.error), std::string::npos) << back.error;
  }
  // Blank lines and a file without a byte order mark or with LF alone are still read.
  std::string loose;
  for (std::size_t i = 3; i < good.size(); ++i) {
    if (good.compare(i, 2, "\r\n") != 0) loose.push_back(good[i]);
  }
  loose.push_back('\n');
  EXPECT_EQ(ImportCsv(loose).error, "");
  EXPECT_EQ(ImportCsv(loose).rows.size(), 1u);
}

// The export of chosen rows takes each one's history from the whole record and its passports; a
// file written before the history's columns existed is still read.
TEST(RecordCsv, HistoryColumnsComeFromTheWholeRecord) {
  std::vector<Row> record(4, SampleRow(0));
  const struct {
    const char* when;
    const char* connection;
    const char* voltage;
    const char* tg;
    const char* cx;
  } kRows[] = {{"2025-06-01T10:00:00+03:00", "CH", "10", "0.45", "1005.0"},
               {"2026-06-01T10:00:00+03:00", "C1", "10", "0.30", "500.0"},
               {"2026-06-01T10:05:00+03:00", "ch ", "2", "0.40", "1010.0"},
               {"2026-06-01T10:10:00+03:00", "CH", "10", "0.52", "1012.0"}};
  for (std::size_t i = 0; i < record.size(); ++i) {
    record[i].when = kRows[i].when;
    record[i].context.object = "Т-1";
    record[i].context.connection = kRows[i].connection;
    record[i].context.voltage = kRows[i].voltage;
    record[i].measurement.tg = kRows[i].tg;
    record[i].measurement.cx = kRows[i].cx;
  }
  ObjectPassport passport;
  passport.name = " т-1 ";
  passport.points.resize(1);
  passport.points[0].name = "CH";
  passport.points[0].cref = "1000";
  const std::string csv =
      ExportCsv(record, {3}, CsvDialect::DecimalComma, {4}, {passport}, texts::Language::English);
  // Against 2025's 10 kV test: 7 / 1005 = 0.6965 %, 0.52 - 0.45; against the passport 1.20 %;
  // the day's tip-up from 2 kV to 10 kV: 0.52 - 0.40.
  EXPECT_TRUE(csv.ends_with(";0,70;0,07;1,20;0,12\r\n")) << csv;
  const CsvImport back = ImportCsv(csv);
  ASSERT_EQ(back.error, "");
  ASSERT_EQ(back.rows.size(), 1u);
  EXPECT_EQ(back.numbers[0], "4");
  EXPECT_EQ(back.rows[0].measurement.cx, "1012.0");

  // The same row as the export of an earlier version wrote it: without the last four columns.
  std::string old = csv;
  const std::string added =
      ";ΔC vs previous % (derived);Δtg δ vs previous (derived);ΔC vs passport % (derived);"
      "Tip-up of the day (derived)\r\n";
  ASSERT_NE(old.find(added), std::string::npos);
  old.replace(old.find(added), added.size(), "\r\n");
  old.replace(old.rfind(";0,70;0,07;1,20;0,12"), 20, "");
  const CsvImport earlier = ImportCsv(old);
  ASSERT_EQ(earlier.error, "");
  ASSERT_EQ(earlier.rows.size(), 1u);
  EXPECT_EQ(earlier.rows[0], back.rows[0]);
}

}  // namespace
}  // namespace tgdelta::record
