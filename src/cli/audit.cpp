/*
 * Audits a saved file by recomputing its rows from their readings and comparing the resulting
 * texts with the stored ones. CheckRecord picks the kind of file from its leading bytes, then
 * fills two parallel vectors, rows and numbers, which CheckRow walks to append differences to a
 * shared report. A passport file has no figures to recompute and returns early. Status 0 means
 * agreement, 1 a difference or damage, 2 that the file could not be audited, with the message in
 * error instead of report.
 */
#include "cli/audit.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/batch.h"
#include "record/csv.h"
#include "record/file.h"
#include "record/passport_book.h"
#include "record/protocol.h"
#include "record/store.h"

namespace tgdelta {

namespace {

// Returns a view into text, so the caller's string must outlive it. Text of blanks alone gives an
// empty view; without that test substr would throw on npos.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Shown(std::string_view text) {
  return text.empty() ? std::string("(empty)") : std::string(text);
}

// "1 row", "3 rows".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Compares one row with the computation; appends a line for each figure that differs.
// Returns whether the row agrees.
bool CheckRow(const record::Row& row, const std::string& number, std::string& report) {
  const record::Measurement& m = row.measurement;
  // The number of readings, 4 or 2, is the only thing that carries twoPhase into ComputeLine here.
  std::vector<std::string> readings(m.readings.begin(), m.readings.begin() + (m.twoPhase ? 4 : 2));
  BatchOptions options;
  options.co50_7 = m.co50_7;
  options.r4_3183 = m.r4_3183;
  CalcState state;  // each row as the window computed it: from its own readings alone
  std::string out;
  const bool computed = ComputeLine(readings, options, state, out);
  // Trimmed strips blanks and tabs only, so a line end left here would make "50.7\n" differ from a
  // stored "50.7".
  if (!out.empty() && out.back() == '\n') out.pop_back();
  const std::size_t tab = out.find('\t');
  const std::string_view first = std::string_view(out).substr(0, tab);
  // Without a tab, npos + 1 wraps to 0 and second is the whole line. Both views point into out,
  // which must stay unchanged from here on.
  const std::string_view second = std::string_view(out).substr(tab + 1);
  const std::string prefix = "row " + number + ": ";
  // A row whose readings cannot be computed counts as differing, whatever figures it holds.
  if (!computed) {
    report += prefix + "the readings give the error \"" + std::string(second) +
              "\", but the row holds tg δ " + Shown(Trimmed(m.tg)) + " and Cx " +
              Shown(Trimmed(m.cx)) + "\n";
    return false;
  }
  bool agrees = true;
  // Pairs of expected and stored text. The comparison is textual: a stored "0.5" does not match
  // "0.50", while blanks around a figure, as in " 1.3E+0036", do not count.
  const std::pair<const char*, std::pair<std::string_view, std::string_view>> figures[] = {
      {"tg δ", {Trimmed(first), Trimmed(m.tg)}}, {"Cx", {Trimmed(second), Trimmed(m.cx)}}};
  for (const auto& [name, texts] : figures) {
    if (texts.first == texts.second) continue;
    report += prefix + name + " expected " + std::string(texts.first) + " found " +
              Shown(texts.second) + "\n";
    agrees = false;
  }
  return agrees;
}

AuditResult Unreadable(std::string message) {
  AuditResult result;
  result.status = 2;
  result.error = std::move(message);
  return result;
}

}  // namespace

AuditResult CheckRecord(const std::string& path) {
  const record::file::ReadResult read = record::file::ReadFrom(path, 0);
  if (!read.error.empty()) {
    std::string message = read.error;
    // The cast matters because tolower is undefined for a negative char other than EOF.
    message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return Unreadable(message + ".");
  }
  if (!read.exists) return Unreadable("cannot read " + path + ": " + std::strerror(ENOENT) + ".");

  std::vector<record::Row> rows;
  std::vector<std::string> numbers;
  std::string report;
  std::string tableReport;  // a protocol's table against its rows
  std::size_t damaged = 0;
  const std::string_view journalHeader = "tgdelta record ";
  // At most the first 15 bytes. The journal test below asks whether the header starts with them,
  // so a file cut off at "tgdelta re" still goes to the journal reader. Empty data would match
  // too, hence its earlier branch.
  const std::string_view start = std::string_view(read.data).substr(0, journalHeader.size());
  const std::string_view passportsHeader = "tgdelta passports ";
  if (read.data.empty()) {
    // An empty file is an empty record: a journal no change was ever written to.
  } else if (read.data.starts_with(passportsHeader)) {
    // The object passports beside a record: each line intact, or its damage reported.
    record::PassportBook passports{record::Journal(path, record::JournalOf::Passports)};
    // Reads through the path again; read.data served only to recognise the kind of file. Refused
    // is consulted after this call.
    const std::vector<record::Damage> damage = passports.Refresh();
    if (!passports.Refused().empty()) return Unreadable(passports.Refused());
    for (const record::Damage& d : damage) {
      if (d.line == 0) return Unreadable(d.reason);
      report += "journal line " + std::to_string(d.line) + " (byte " + std::to_string(d.offset) +
                "): " + d.reason + "\n";
    }
    AuditResult result;
    report += Count(passports.Objects().size(), "passport", "passports") + " checked";
    if (!damage.empty())
      report += ", " + Count(damage.size(), "damaged line", "damaged lines") + " skipped";
    report += "\n";
    result.report = std::move(report);
    result.status = damage.empty() ? 0 : 1;
    return result;
  } else if (read.data.starts_with(std::string_view("PK\x03\x04", 4))) {
    // A protocol: its rows from the part it carries, and its visible table against them.
    record::ProtocolRows protocol = record::ReadProtocolRows(read.data);
    if (!protocol.error.empty())
      return Unreadable(path + " is not a protocol of tgdelta: " + protocol.error + ".");
    // Must run before the moves below, which take the rows and numbers out of protocol.
    for (const std::string& line : record::TableDifferences(read.data, protocol))
      tableReport += line + "\n";
    rows = std::move(protocol.rows);
    numbers = std::move(protocol.numbers);
  } else if (journalHeader.starts_with(start)) {
    record::Store store{record::Journal(path)};
    const std::vector<record::Damage> damage = store.Open();
    if (!store.Refused().empty()) return Unreadable(store.Refused());
    for (const record::Damage& d : damage) {
      if (d.line == 0) return Unreadable(d.reason);
      report += "journal line " + std::to_string(d.line) + " (byte " + std::to_string(d.offset) +
                "): " + d.reason + "\n";
    }
    damaged = damage.size();
    rows = store.Rows();
    // Numbers count the rows the store holds, from 1, and are not the journal line numbers used in
    // the damage messages.
    for (std::size_t i = 0; i < rows.size(); ++i) numbers.push_back(std::to_string(i + 1));
  } else {
    // The last resort for unrecognised content, so a file of an unrelated kind is reported with
    // the CSV reader's error.
    record::CsvImport csv = record::ImportCsv(read.data);
    if (!csv.error.empty())
      return Unreadable(path + " is not a tgdelta record: " + csv.error + ".");
    rows = std::move(csv.rows);
    numbers = std::move(csv.numbers);
  }

  std::size_t differing = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // numbers must be at least as long as rows, since the index is unchecked. A row with both
    // figures wrong adds two lines but counts once.
    if (!CheckRow(rows[i], numbers[i], report)) ++differing;
  }
  AuditResult result;
  report += tableReport;
  report += Count(rows.size(), "row", "rows") + " checked, ";
  report += differing == 0 ? std::string("all agree")
                           : std::to_string(differing) + (differing == 1 ? " differs" : " differ");
  // With 3 rows, one of them differing, and 2 damaged lines the summary reads "3 rows checked, 1
  // differs, 2 damaged lines skipped".
  if (damaged != 0) report += ", " + Count(damaged, "damaged line", "damaged lines") + " skipped";
  if (!tableReport.empty()) report += ", the table differs from the rows";
  report += "\n";
  result.report = std::move(report);
  result.status = differing != 0 || damaged != 0 || !tableReport.empty() ? 1 : 0;
  return result;
}

}  // namespace tgdelta
