// The protocol of the measurement: the document the operator signs, written from the record as
// an editable word-processing document (docx.h), in the program's language. Its header (the
// organisation, the customer, the instrument, the operators) is typed once and kept beside the
// record, where every window and tgdelta-calc find it. The document carries its rows in a
// machine-readable part of its own, so that a protocol can be audited years later: every row
// computed again, and every figure of its visible table compared with that part.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "record/docx.h"
#include "record/passport.h"
#include "record/record.h"
#include "record/texts.h"

namespace tgdelta::record {

// What the operator types once for the protocols, kept for the next ones.
struct ProtocolSettings {
  std::string number;  // of the next protocol
  std::string organisation;
  std::string customer;
  std::string bridgeType;
  std::string bridgeSerial;
  std::string verified;  // the bridge's verification date
  std::string ambient;   // ambient temperature, °C
  std::string testedBy;
  std::string checkedBy;

  bool operator==(const ProtocolSettings&) const = default;
};

// protocol.settings beside the rows' journal at `rowsPath`.
std::string SettingsPath(const std::string& rowsPath);
// The settings as their file holds them ("tgdelta protocol settings 1", then one "key=value" a
// line, line breaks and backslashes escaped), and back; unknown keys are skipped.
std::string SettingsText(const ProtocolSettings& settings);
ProtocolSettings SettingsFromText(std::string_view text);
// Reads the settings; a file that is not there gives empty settings. Returns "" or the failure.
std::string LoadSettings(const std::string& path, ProtocolSettings& settings);
// Writes them under a temporary name, flushed, then puts that in place: never half written.
std::string SaveSettings(const std::string& path, const ProtocolSettings& settings);

// What a protocol is made of.
struct ProtocolInput {
  const std::vector<Row>* record = nullptr;  // the whole record: the history is taken from it
  std::vector<std::size_t> chosen;           // the rows of the protocol (places in *record)
  std::vector<ObjectPassport> passports;
  ProtocolSettings settings;
  std::string date;  // the protocol's date, "2027-01-01"
  texts::Language language = texts::Language::English;
};

// The protocol as a .docx, handed to `sink` as it is written. Returns "" or the failure.
std::string WriteProtocol(const ProtocolInput& input, const docx::Sink& sink, bool deflate = true);
// The same into the file `path`, written under a temporary name and put in place only when
// whole: nothing half written is ever left at `path`.
std::string WriteProtocolFile(const ProtocolInput& input, const std::string& path);

// The same protocol as HTML for printing by a browser (the table of rows on pages of its own).
std::string ProtocolHtml(const ProtocolInput& input);
// The same in three documents for a face's printer, each begun on a new page: the header and
// the conclusion on portrait pages, the table of rows between them on landscape pages.
struct PrintedPart {
  std::string html;
  bool landscape = false;
};
std::vector<PrintedPart> ProtocolPrintParts(const ProtocolInput& input);

// The caption of the protocol's table of rows, by which the audit finds it.
inline constexpr std::string_view kRowsTable = "tgdelta rows";
// The machine-readable part's entry in the document.
inline constexpr std::string_view kRowsPart = "customXml/item1.xml";

// A protocol read back: its rows as the machine-readable part holds them, each with its number
// and the texts its line of the visible table was written with.
struct ProtocolRows {
  std::vector<Row> rows;
  std::vector<std::string> numbers;
  std::vector<std::vector<std::string>> cells;  // each row's visible cells
  std::string error;                            // empty when read
};
ProtocolRows ReadProtocolRows(std::string_view docx);

// The differences between the visible table of the protocol and its machine-readable part: one
// line a figure ("row 3: tg δ in the table 0.53, in the record 0.52"), or a missing line.
std::vector<std::string> TableDifferences(std::string_view docx, const ProtocolRows& rows);

}  // namespace tgdelta::record
