// The record as a spreadsheet file: CSV (RFC 4180), UTF-8 with a byte order mark, one row a
// measurement, the readings and results exactly as the window showed them and the derived
// figures beside them. Two dialects, so that every figure opens as a number in a spreadsheet of
// either kind of locale: fields separated by commas with a decimal point, or by semicolons with
// a decimal comma (Russian and most European locales).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "record/passport.h"
#include "record/record.h"
#include "record/texts.h"

namespace tgdelta::record {

enum class CsvDialect { DecimalPoint, DecimalComma };

// The export's columns, in their order: also the columns in which a face shows the rows.
enum Column {
  kNumber,
  kWhen,
  kObject,
  kConnection,
  kVoltage,
  kTemperature,
  kHumidity,
  kNote,
  kMode,
  kCo,
  kR4,
  kC4Zero,
  kR3Zero,
  kC4Inverted,
  kR3Inverted,
  kTg,
  kCx,
  kCref,
  kDeltaC,
  kK,
  kKTable,
  kTg20,
  kLimit,
  kVerdict,
  kColumnCount
};

// The history's columns the export adds after the verdict, derived like ΔC: ΔC and Δtg δ
// against the row's previous test, ΔC against its passport and the tip-up of its day. A file
// of an earlier version without them is read all the same.
inline constexpr int kHistoryColumnCount = 4;

// The whole file, its heading row, modes and verdicts in `language` (the program's language when
// not given). The No. column numbers the rows 1, 2, 3...; or, given, as the window numbers them
// (`numbers` holds one number a row). The history's figures are those among `rows`, without
// passports.
std::string ExportCsv(const std::vector<Row>& rows, CsvDialect dialect);
std::string ExportCsv(const std::vector<Row>& rows, CsvDialect dialect,
                      const std::vector<int>& numbers);
std::string ExportCsv(const std::vector<Row>& rows, CsvDialect dialect,
                      const std::vector<int>& numbers, texts::Language language);

// The rows `chosen` (places in `record`, in that order) with the history's figures against the
// whole record and its `passports`: the export of a record window.
std::string ExportCsv(const std::vector<Row>& record, const std::vector<std::size_t>& chosen,
                      CsvDialect dialect, const std::vector<int>& numbers,
                      const std::vector<ObjectPassport>& passports, texts::Language language);

// The texts of a row's cells, column by column as the export heads them (with a decimal point),
// the mode and the verdict in `language` (the program's language when not given). `number` is
// its No.
std::array<std::string, 24> RowCells(const Row& row, int number);
std::array<std::string, 24> RowCells(const Row& row, int number, texts::Language language);

// The object passports as a spreadsheet file of the same dialects: one line a test point (an
// object without test points one line of its own), the object's fields on each line, the
// headings in `language`.
std::string ExportPassportsCsv(const std::vector<ObjectPassport>& passports, CsvDialect dialect,
                               texts::Language language);

// The heading of a column in the export and in the record window.
std::string_view Heading(Column column, texts::Language language);

// A file read back: its rows (context, measurement, assessment; ids and `saved` not kept), or
// the reason it is not a record export.
struct CsvImport {
  std::vector<Row> rows;
  std::vector<int> lines;            // the first line number in the file of each row
  std::vector<std::string> numbers;  // the No. column of each row
  CsvDialect dialect = CsvDialect::DecimalPoint;
  texts::Language language = texts::Language::English;  // of its heading row
  std::string error;                                    // empty when read
};
CsvImport ImportCsv(const std::string& text);

}  // namespace tgdelta::record
