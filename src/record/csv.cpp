/*
 * Turns measurement rows and object passports into CSV text for a spreadsheet and reads the row
 * export back. Export builds a row's cells in one fixed column order, adapts figures to the
 * dialect's decimal sign, puts an apostrophe before risky texts and quotes fields where needed.
 * Import works in reverse: the first heading reveals language and separator, the text is split
 * into records, the header is compared, and then each cell is restored. Both directions depend on
 * the same heading tables and the same division into figure and text columns, so a change to one
 * side needs its counterpart on the other.
 */
#include "record/csv.h"

#include <algorithm>
#include <array>

#include "record/decimal.h"
#include "record/history.h"
#include "record/texts.h"

namespace tgdelta::record {

namespace {

// The columns' headings, in their order. A figure column holds numbers where the operator typed
// one; the derived ones say so in their names.
constexpr std::array<texts::Text, kColumnCount> kHeadings = {
    texts::Text::ColumnNumber,     texts::Text::ColumnWhen,       texts::Text::ColumnObject,
    texts::Text::ColumnConnection, texts::Text::ColumnVoltage,    texts::Text::ColumnTemperature,
    texts::Text::ColumnHumidity,   texts::Text::ColumnNote,       texts::Text::ColumnMode,
    texts::Text::ColumnCo,         texts::Text::ColumnR4,         texts::Text::ColumnC4Zero,
    texts::Text::ColumnR3Zero,     texts::Text::ColumnC4Inverted, texts::Text::ColumnR3Inverted,
    texts::Text::ColumnTg,         texts::Text::ColumnCx,         texts::Text::ColumnCref,
    texts::Text::ColumnDeltaC,     texts::Text::ColumnK,          texts::Text::ColumnKTable,
    texts::Text::ColumnTg20,       texts::Text::ColumnLimit,      texts::Text::ColumnVerdict};

// ExportCsv writes these after the record's own columns, so their order must match the order in
// which it lists the four history figures of a row. ImportCsv checks these headings when present
// but takes no values from under them.
constexpr std::array<texts::Text, kHistoryColumnCount> kHistoryHeadings = {
    texts::Text::ColumnDeltaCPrevious, texts::Text::ColumnDeltaTgPrevious,
    texts::Text::ColumnDeltaCReference, texts::Text::ColumnTipUp};

// The languages ImportCsv tries for the heading row; an export in a language not listed here could
// not be read back.
constexpr texts::Language kLanguages[] = {texts::Language::English, texts::Language::Russian};

// Decides for both directions whether a cell goes through the decimal conversion or is plain text.
// kKTable, the mode and the verdict fall under the default and keep their commas and points as
// they are.
bool IsFigureColumn(int column) {
  switch (column) {
    case kNumber:
    case kVoltage:
    case kTemperature:
    case kHumidity:
    case kCo:
    case kR4:
    case kC4Zero:
    case kR3Zero:
    case kC4Inverted:
    case kR3Inverted:
    case kTg:
    case kCx:
    case kCref:
    case kDeltaC:
    case kK:
    case kTg20:
    case kLimit:
      return true;
    default:
      return false;
  }
}

// Blanks and tabs inside the text stay; a text of nothing else becomes empty, which also keeps the
// length computation below from running on a position not found.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A text a spreadsheet could take for a formula gets an apostrophe in front; so does one that
// begins with an apostrophe, so that reading it back drops exactly the one added.
std::string Guarded(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos)
    out.push_back('\'');
  out.append(text);
  return out;
}

// Takes off one apostrophe at most: "=A1" leaves as "'=A1" and returns as "=A1", while "'x" leaves
// as "''x" and returns as "'x".
std::string Unguarded(std::string_view text) {
  if (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  return std::string(text);
}

// A figure: a number as the dialect writes it (its decimal separator swapped), anything else as
// text.
std::string ExportedFigure(std::string_view text, char decimal) {
  const std::string_view figure = Trimmed(text);
  // The untrimmed text is passed on here, so a remark typed in place of a number keeps its blanks,
  // and a leading tab still gets its apostrophe.
  if (!ParseDecimal(figure)) return Guarded(text);
  std::string out(figure);
  for (char& c : out) {
    if (c == '.' || c == ',') c = decimal;
  }
  return out;
}

// The reverse of ExportedFigure, except that a number always comes back with a point whatever the
// dialect: "10,5" becomes "10.5". A comma the operator typed is therefore not restored.
std::string ImportedFigure(std::string_view text) {
  if (!ParseDecimal(text)) return Unguarded(text);
  std::string out(text);
  for (char& c : out) {
    if (c == ',') c = '.';
  }
  return out;
}

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the quotes
// inside. With ';' as separator, a;b"c is written as "a;b""c", while 10,5 stays bare.
void AppendField(std::string& out, std::string_view field, char separator) {
  if (field.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The position of each cell is its Column value, so this list, kHeadings and the enumeration must
// change together. Difference, tg20 and verdict are worked out by Derive on each call; the other
// figures are the stored texts. Co and R4 are given with a point here, and ExportedFigure later
// swaps it where the dialect asks for a comma.
std::array<std::string, 24> CellsOf(const Row& row, int number, texts::Language language) {
  const Context& c = row.context;
  const Measurement& m = row.measurement;
  const Assessment& a = row.assessment;
  const Derived derived = Derive(row, language);
  return {
      std::to_string(number),
      row.when,
      c.object,
      c.connection,
      c.voltage,
      c.temperature,
      c.humidity,
      c.note,
      std::string(texts::Get(m.twoPhase ? texts::Text::TwoPhase : texts::Text::OnePhase, language)),
      m.co50_7 ? "50.7" : "49.71",
      m.r4_3183 ? "3183" : "318.3",
      m.readings[0],
      m.readings[1],
      m.readings[2],
      m.readings[3],
      m.tg,
      m.cx,
      a.cref,
      derived.deltaC,
      a.k,
      a.kTable,
      derived.tg20,
      a.limit,
      derived.verdict};
}

// RFC 4180 records: the fields of each and the line it starts on.
struct Record {
  std::vector<std::string> fields;
  // Counted from 1, for error messages; with line breaks inside quoted fields it runs ahead of the
  // record's index.
  int line = 0;
};

// Splits the whole text in one pass and accepts both LF and CR LF as the end of a record. On an
// unclosed quote it sets `error` and returns no records, so the caller must look at `error` before
// using the result. A line break at the very end of the text adds no empty record.
std::vector<Record> ReadRecords(std::string_view text, char separator, std::string& error) {
  std::vector<Record> records;
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    Record record;
    record.line = line;
    std::string field;
    for (;;) {
      if (i < text.size() && text[i] == '"') {
        // The error names the line where the quote was opened, since the missing end is only
        // noticed at the end of the text, possibly many lines later.
        const int opened = line;
        ++i;
        for (;;) {
          if (i >= text.size()) {
            error = "line " + std::to_string(opened) + ": a quoted field is not closed";
            return {};
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // Line breaks inside quotes belong to the field but still count, or the line numbers of
          // all later records would be too low.
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
      }
      // Reads an unquoted field, and also whatever follows a closing quote, so "ab"c gives abc. A
      // CR without an LF after it is ordinary text.
      while (i < text.size() && text[i] != separator && text[i] != '\n' &&
             !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
        field += text[i++];
      record.fields.push_back(std::move(field));
      // A moved-from string has unspecified contents, so it is emptied before the next field is
      // gathered.
      field.clear();
      if (i < text.size() && text[i] == separator) {
        // The inner loop runs again even at the end of the text, so a separator in last place
        // still yields the empty field after it.
        ++i;
        continue;
      }
      if (i < text.size() && text[i] == '\r') ++i;
      if (i < text.size() && text[i] == '\n') {
        ++i;
        ++line;
      }
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

// The cells as plain texts, with no apostrophes, quotes or change of decimal sign; those are added
// in ExportCsv only.
std::array<std::string, 24> RowCells(const Row& row, int number, texts::Language language) {
  return CellsOf(row, number, language);
}

std::array<std::string, 24> RowCells(const Row& row, int number) {
  return CellsOf(row, number, texts::Current());
}

std::string_view Heading(Column column, texts::Language language) {
  // The remainder keeps a value beyond the last column inside the table; it wraps round to another
  // heading.
  return texts::Get(kHeadings[static_cast<std::size_t>(column) % kHeadings.size()], language);
}

std::string ExportCsv(const std::vector<Row>& rows, CsvDialect dialect) {
  return ExportCsv(rows, dialect, {}, texts::Current());
}

std::string ExportCsv(const std::vector<Row>& rows, CsvDialect dialect,
                      const std::vector<int>& numbers) {
  return ExportCsv(rows, dialect, numbers, texts::Current());
}

// Exports every row by listing all places in order. No passports are handed on, so the history
// figures are formed without them.
std::string ExportCsv(const std::vector<Row>& rows, CsvDialect dialect,
                      const std::vector<int>& numbers, texts::Language language) {
  std::vector<std::size_t> all(rows.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return ExportCsv(rows, all, dialect, numbers, {}, language);
}

// `chosen` holds places in `record`, while `numbers` runs parallel to `chosen`. With chosen {4, 7}
// and no numbers, the rows are numbered 1 and 2 but take the history figures of places 4 and 7.
std::string ExportCsv(const std::vector<Row>& record, const std::vector<std::size_t>& chosen,
                      CsvDialect dialect, const std::vector<int>& numbers,
                      const std::vector<ObjectPassport>& passports, texts::Language language) {
  // Separator and decimal sign are chosen as a pair that never coincides, so a number needs no
  // quotes in either dialect.
  const char separator = dialect == CsvDialect::DecimalPoint ? ',' : ';';
  const char decimal = dialect == CsvDialect::DecimalPoint ? '.' : ',';
  // The UTF-8 byte order mark lets spreadsheets recognise the encoding; ImportCsv drops it before
  // looking for the heading.
  std::string out = "\xEF\xBB\xBF";
  for (std::size_t column = 0; column < kHeadings.size(); ++column) {
    if (column != 0) out += separator;
    AppendField(out, texts::Get(kHeadings[column], language), separator);
  }
  for (const texts::Text heading : kHistoryHeadings) {
    out += separator;
    AppendField(out, texts::Get(heading, language), separator);
  }
  out += "\r\n";
  // Worked out over the whole record, not just the chosen rows, so that a chosen row can be
  // compared with an earlier one that is not exported.
  const std::vector<PointFigures> figures = PointFiguresOf(record, passports);
  for (std::size_t n = 0; n < chosen.size(); ++n) {
    const std::size_t i = chosen[n];
    // A place beyond the record is skipped but still uses up its number: chosen {0, 99, 1} in a
    // record of two rows gives the numbers 1 and 3.
    if (i >= record.size()) continue;
    const int number = n < numbers.size() ? numbers[n] : static_cast<int>(n) + 1;
    const std::array<std::string, 24> cells = CellsOf(record[i], number, language);
    for (std::size_t column = 0; column < cells.size(); ++column) {
      if (column != 0) out += separator;
      const int c = static_cast<int>(column);
      AppendField(out,
                  IsFigureColumn(c)             ? ExportedFigure(cells[column], decimal)
                  : c == kMode || c == kVerdict ? cells[column]
                                                : Guarded(cells[column]),
                  separator);
    }
    const PointFigures& f = figures[i];
    for (const std::string* figure :
         {&f.previous.deltaC, &f.previous.deltaTg, &f.deltaCPassport, &f.tipUp}) {
      out += separator;
      AppendField(out, ExportedFigure(*figure, decimal), separator);
    }
    out += "\r\n";
  }
  return out;
}

// Writes one line per test point and repeats the object's own fields on each, so every line can be
// sorted or filtered by itself.
std::string ExportPassportsCsv(const std::vector<ObjectPassport>& passports, CsvDialect dialect,
                               texts::Language language) {
  using texts::Text;
  const char separator = dialect == CsvDialect::DecimalPoint ? ',' : ';';
  const char decimal = dialect == CsvDialect::DecimalPoint ? '.' : ',';
  // The headings: the editor's labels without their keys and colons, the test plan's columns.
  constexpr Text kLabels[] = {Text::PassportObjectLabel, Text::PassportTypeLabel,
                              Text::PassportSerialLabel, Text::PassportYearLabel,
                              Text::PassportRatedLabel,  Text::PassportPlaceLabel,
                              Text::PassportNoteLabel};
  constexpr Text kPointColumns[] = {Text::PointColumnName,
                                    Text::PointColumnCref,
                                    Text::PointColumnSource,
                                    Text::PointColumnFactoryTg,
                                    Text::PointColumnFactoryTemperature,
                                    Text::PointColumnLimit};
  constexpr Text kSources[] = {Text::SourceNone, Text::SourceNameplate, Text::SourceFactory,
                               Text::SourceCommissioning};  // in the order of ReferenceSource
  std::string out = "\xEF\xBB\xBF";
  bool first = true;
  // Shares `first` with the heading loop and puts a separator before every cell but the first, so
  // `first` must be set again at the start of each line.
  const auto cell = [&](std::string_view text, bool figure) {
    if (!first) out += separator;
    first = false;
    AppendField(out, figure ? ExportedFigure(text, decimal) : Guarded(text), separator);
  };
  for (const Text t : kLabels) {
    std::string heading = texts::WithoutMnemonic(texts::Get(t, language));
    if (!heading.empty() && heading.back() == ':') heading.pop_back();
    if (!first) out += separator;
    first = false;
    AppendField(out, heading, separator);
  }
  for (const Text t : kPointColumns) {
    out += separator;
    AppendField(out, texts::Get(t, language), separator);
  }
  out += "\r\n";
  for (const ObjectPassport& p : passports) {
    // An object without test points still gets one line, with its point cells empty; one with
    // three points gets three.
    const std::size_t lines = std::max<std::size_t>(p.points.size(), 1);
    for (std::size_t i = 0; i < lines; ++i) {
      first = true;
      cell(p.name, false);
      cell(p.type, false);
      cell(p.serial, false);
      cell(p.year, true);
      cell(p.ratedVoltage, true);
      cell(p.place, false);
      cell(p.note, false);
      // A named object rather than a temporary, so that the reference below can bind to it without
      // copying a point.
      const PointPassport none;
      const PointPassport& point = i < p.points.size() ? p.points[i] : none;
      cell(point.name, false);
      cell(point.cref, true);
      // No source gives an empty cell instead of the word for none.
      cell(point.crefSource == ReferenceSource::None
               ? std::string_view()
               : texts::Get(kSources[static_cast<std::size_t>(point.crefSource) % 4], language),
           false);
      cell(point.factoryTg, true);
      cell(point.factoryTemperature, true);
      cell(point.limit, true);
      out += "\r\n";
    }
  }
  return out;
}

// Stops at the first error, and the rows read before it remain in the result, so the caller must
// check `error` before taking them. `rows`, `lines` and `numbers` grow together, one entry each
// per row.
CsvImport ImportCsv(const std::string& text) {
  CsvImport result;
  std::string_view data = text;
  if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
  // The heading row of either language, with either separator.
  char separator = 0;
  for (const texts::Language language : kLanguages) {
    const std::string_view first = texts::Get(kHeadings[0], language);
    // The text must be longer than the heading, so that there is a character after it to read as
    // the separator.
    if (data.size() <= first.size() || !data.starts_with(first)) continue;
    const char after = data[first.size()];
    if (after != ',' && after != ';') continue;
    separator = after;
    result.language = language;
    // The separator alone settles the dialect, since ExportCsv ties each one to its decimal sign.
    result.dialect = after == ',' ? CsvDialect::DecimalPoint : CsvDialect::DecimalComma;
    break;
  }
  if (separator == 0) {
    result.error = "not a record export of tgdelta (its first line is not the header)";
    return result;
  }
  std::vector<Record> records = ReadRecords(data, separator, result.error);
  // Must come before the header is taken, because a failed reading returns no records. Otherwise
  // there is at least one, as the text begins with a heading.
  if (!result.error.empty()) return result;
  // The record's columns, and since the history came, its derived columns after them.
  const std::vector<std::string>& header = records.front().fields;
  const std::size_t columns = header.size();
  bool known = columns == kHeadings.size() || columns == kHeadings.size() + kHistoryHeadings.size();
  // Headings are compared as read, without stripping apostrophes, because the export writes them
  // without Guarded.
  for (std::size_t column = 0; known && column < columns; ++column)
    known = header[column] == texts::Get(column < kHeadings.size()
                                             ? kHeadings[column]
                                             : kHistoryHeadings[column - kHeadings.size()],
                                         result.language);
  if (!known) {
    result.error = "not a record export of tgdelta (its header has other columns)";
    return result;
  }
  const std::string_view onePhase = texts::Get(texts::Text::OnePhase, result.language);
  const std::string_view twoPhase = texts::Get(texts::Text::TwoPhase, result.language);
  for (std::size_t r = 1; r < records.size(); ++r) {
    Record& record = records[r];
    std::vector<std::string>& cells = record.fields;
    if (cells.size() == 1 && cells[0].empty()) continue;  // a blank line
    const std::string where = "line " + std::to_string(record.line) + ": ";
    // Once the count equals the header's, every column index used below exists.
    if (cells.size() != columns) {
      result.error = where + std::to_string(cells.size()) + " fields, " + std::to_string(columns) +
                     " expected";
      return result;
    }
    // Only the record's own columns are restored; history cells are counted above and then
    // ignored.
    for (std::size_t column = 0; column < kHeadings.size(); ++column) {
      const int c = static_cast<int>(column);
      if (IsFigureColumn(c)) {
        cells[column] = ImportedFigure(cells[column]);
      } else if (c != kMode && c != kVerdict) {
        cells[column] = Unguarded(cells[column]);
      }
    }
    Row row;
    row.when = cells[kWhen];
    row.context = {cells[kObject],      cells[kConnection], cells[kVoltage],
                   cells[kTemperature], cells[kHumidity],   cells[kNote]};
    Measurement& m = row.measurement;
    // This has to follow the conversion above, which has already turned "50,7" into "50.7" and
    // "318,3" into "318.3". The mode must be in the language of the heading row.
    if ((cells[kMode] != onePhase && cells[kMode] != twoPhase) ||
        (cells[kCo] != "50.7" && cells[kCo] != "49.71") ||
        (cells[kR4] != "3183" && cells[kR4] != "318.3")) {
      result.error = where + "an unknown mode, Co or R4";
      return result;
    }
    m.twoPhase = cells[kMode] == twoPhase;
    m.co50_7 = cells[kCo] == "50.7";
    m.r4_3183 = cells[kR4] == "3183";
    // The same order in which CellsOf lays the four readings out.
    m.readings = {cells[kC4Zero], cells[kR3Zero], cells[kC4Inverted], cells[kR3Inverted]};
    m.tg = cells[kTg];
    m.cx = cells[kCx];
    // The difference, tg20 and verdict cells are not taken over; Derive works them out again from
    // the row when it is shown or exported.
    row.assessment = {cells[kCref], cells[kK], cells[kKTable], cells[kLimit]};
    result.rows.push_back(std::move(row));
    result.lines.push_back(record.line);
    // The number stays a text beside the row, as the file gives it, and is not checked for gaps or
    // repeats.
    result.numbers.push_back(cells[kNumber]);
  }
  return result;
}

}  // namespace tgdelta::record
