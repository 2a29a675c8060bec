/*
 * Supplies the table of the protocol settings' fields, the file name offered for the protocol and
 * the texts that report writing or printing it. A face walks the table and reaches each setting
 * through its member pointer, so it needs no code of its own per field.
 */
#include "form/protocol_settings.h"

namespace tgdelta::form {

namespace {

using record::ProtocolSettings;
using texts::Text;

// The order here is the order in which SettingsFields() hands the fields out. `value` points to a
// member, not to a string: it needs a ProtocolSettings, as in settings.*field.value.
constexpr SettingsField kFields[] = {
    {"SettingNumberEdit", Text::SettingNumber, &ProtocolSettings::number, 120},
    {"SettingOrganisationEdit", Text::SettingOrganisation, &ProtocolSettings::organisation, 320},
    {"SettingCustomerEdit", Text::SettingCustomer, &ProtocolSettings::customer, 320},
    {"SettingBridgeTypeEdit", Text::SettingBridgeType, &ProtocolSettings::bridgeType, 240},
    {"SettingBridgeSerialEdit", Text::SettingBridgeSerial, &ProtocolSettings::bridgeSerial, 160},
    {"SettingVerifiedEdit", Text::SettingVerified, &ProtocolSettings::verified, 120},
    {"SettingAmbientEdit", Text::SettingAmbient, &ProtocolSettings::ambient, 80},
    {"SettingTestedByEdit", Text::SettingTestedBy, &ProtocolSettings::testedBy, 240},
    {"SettingCheckedByEdit", Text::SettingCheckedBy, &ProtocolSettings::checkedBy, 240},
};

}  // namespace

std::span<const SettingsField> SettingsFields() {
  return kFields;
}

// The date goes in as given, without a check of its form.
std::string ProtocolFileName(std::string_view date) {
  return "protocol-" + std::string(date) + ".docx";
}

namespace status {

std::string ProtocolWritten(std::string_view path, std::size_t rows) {
  return texts::Format(Text::ProtocolWritten, {path, texts::Rows(rows)});
}

// The error is inserted as it stands; no final period is added here.
std::string ProtocolNotWritten(std::string_view path, std::string_view error) {
  return texts::Format(Text::ProtocolNotWritten, {path, error});
}

std::string ProtocolPrinted(std::string_view printer, std::size_t rows) {
  return texts::Format(Text::ProtocolPrinted, {printer, texts::Rows(rows)});
}

std::string ProtocolNotPrinted(std::string_view printer) {
  return texts::Format(Text::ProtocolNotPrinted, {printer});
}

}  // namespace status

}  // namespace tgdelta::form
