/*
 * Turns a stored record into a protocol document. The rows come from a journal or a CSV file, told
 * apart by the content and not by the file name; passports and settings are then looked up, the
 * wanted rows chosen by index, and everything handed to the writer in one input structure. Each
 * step returns at its first failure, and the document is written last, so an earlier failure never
 * touches the output.
 */
#include "cli/protocol.h"

#include "record/csv.h"
#include "record/file.h"
#include "record/history.h"
#include "record/journal.h"
#include "record/passport_book.h"
#include "record/protocol.h"
#include "record/store.h"

namespace tgdelta {

namespace {

ProtocolOutcome Failed(std::string message) {
  return {2, std::move(message)};
}

bool Exists(const std::string& path) {
  return record::file::ReadFrom(path, 0).exists;
}

}  // namespace

ProtocolOutcome WriteProtocolOf(const ProtocolRequest& request) {
  const record::file::ReadResult read = record::file::ReadFrom(request.record, 0);
  if (!read.error.empty()) return Failed(read.error + ".");
  if (!read.exists) return Failed("cannot read " + request.record + ": no such file.");

  std::vector<record::Row> rows;
  // An empty file is taken as a journal, not handed to the CSV import.
  if (read.data.starts_with("tgdelta record ") || read.data.empty()) {
    record::Store store{record::Journal(request.record)};
    const std::vector<record::Damage> damage = store.Open();
    if (!store.Refused().empty()) return Failed(store.Refused());
    for (const record::Damage& d : damage) {
      if (d.line == 0) return Failed(d.reason);
    }
    rows = store.Rows();
  } else {
    record::CsvImport csv = record::ImportCsv(read.data);
    if (!csv.error.empty())
      return Failed(request.record + " is not a tgdelta record: " + csv.error + ".");
    rows = std::move(csv.rows);
  }

  // The passports and the header's settings beside the record, or where the windows keep them.
  const auto beside = [&](const std::string& here, const std::string& usual) {
    return Exists(here) ? here : usual;
  };
  const std::string usual = record::Journal::DefaultPath();
  record::PassportBook passports{record::Journal(
      beside(record::Journal::PassportsPath(request.record), record::Journal::PassportsPath(usual)),
      record::JournalOf::Passports)};
  for (const record::Damage& d : passports.Refresh()) {
    if (d.line == 0) return Failed(d.reason);
  }
  record::ProtocolInput input;
  if (const std::string error = record::LoadSettings(
          beside(record::SettingsPath(request.record), record::SettingsPath(usual)),
          input.settings);
      !error.empty())
    return Failed(error);

  // The input points at the local rows and chosen holds indices into them, so rows must stay
  // unchanged until the document is written.
  input.record = &rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // With no names asked for, every row is wanted; otherwise one matching name is enough, so a
    // repeated name does not add a row twice.
    bool wanted = request.objects.empty();
    for (const std::string& name : request.objects)
      wanted = wanted || record::SameName(name, rows[i].context.object);
    if (wanted) input.chosen.push_back(i);
  }
  if (input.chosen.empty())
    return Failed(request.objects.empty() ? request.record + " holds no rows."
                                          : "no row of " + request.record + " is of that object.");
  input.passports = passports.Objects();
  input.date = record::NowLocal().substr(0, 10);
  input.language = request.language;
  if (const std::string error = record::WriteProtocolFile(input, request.output); !error.empty())
    return Failed(error);
  return {0, "protocol of " + std::to_string(input.chosen.size()) +
                 (input.chosen.size() == 1 ? " row" : " rows") + " written to " + request.output +
                 "\n"};
}

}  // namespace tgdelta
