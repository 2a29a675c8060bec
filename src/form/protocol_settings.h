// The protocol's settings as the record window edits them: the fields of the header typed once
// (the protocol's number, the organisation, the customer, the bridge, the operators), each with
// its label, in the program's language. Toolkit-free; each face draws it and keeps the settings
// beside the record (record::SettingsPath) with record::SaveSettings.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "record/protocol.h"
#include "record/texts.h"

namespace tgdelta::form {

struct SettingsField {
  std::string_view objectName;  // "SettingOrganisationEdit"
  texts::Text label;            // with its mnemonic
  std::string record::ProtocolSettings::*value;
  int width;  // pixels at 96 dpi
};
std::span<const SettingsField> SettingsFields();

// The protocol's file name offered by the save dialog: "protocol-2027-01-01.docx".
std::string ProtocolFileName(std::string_view date);

namespace status {
// "Protocol written to PATH: 3 rows." / its failure.
std::string ProtocolWritten(std::string_view path, std::size_t rows);
std::string ProtocolNotWritten(std::string_view path, std::string_view error);
// "Protocol sent to PRINTER: 3 rows." (a printer's name, or the PDF file printed to) / its failure.
std::string ProtocolPrinted(std::string_view printer, std::size_t rows);
std::string ProtocolNotPrinted(std::string_view printer);
}  // namespace status

}  // namespace tgdelta::form
