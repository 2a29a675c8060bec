/*
 * Edits protocol settings with one line edit for each entry of form::SettingsFields(). An entry
 * carries a pointer to a member of record::ProtocolSettings, by which the constructor reads the
 * text and Settings() writes it into a new record.
 */
#include "qt/protocol_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "form/protocol_settings.h"
#include "qt/dialog_fields.h"
#include "record/texts.h"

namespace tgdelta::ui {

ProtocolSettingsDialog::ProtocolSettingsDialog(const record::ProtocolSettings& settings,
                                               QWidget* parent)
    : QDialog(parent) {
  setObjectName("ProtocolSettingsDialog");
  setWindowTitle(FromUtf8(texts::Get(texts::Text::ProtocolSettingsTitle)));
  auto* form = new QFormLayout;
  for (const form::SettingsField& field : form::SettingsFields())
    fields_.push_back(
        AddField(form, field.label, field.objectName, settings.*field.value, field.width));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(OkCancel(this));
}

record::ProtocolSettings ProtocolSettingsDialog::Settings() const {
  // A member without an entry in the table comes back with its default, not with the value the
  // dialog was given.
  record::ProtocolSettings settings;
  const std::span<const form::SettingsField> fields = form::SettingsFields();
  // Index i pairs an edit with its member, as the constructor filled `fields_` in this order.
  for (std::size_t i = 0; i < fields.size(); ++i)
    settings.*fields[i].value = fields_[i]->text().trimmed().toStdString();
  return settings;
}

}  // namespace tgdelta::ui
