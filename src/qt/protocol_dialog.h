// The protocol's settings as the operator types them before each protocol: the header typed
// once (the protocol's number, the organisation, the customer, the bridge, the operators), shown
// as last kept. The dialog only edits: the record window keeps what it returns beside the record.
#pragma once

#include <QDialog>
#include <vector>

#include "record/protocol.h"

class QLineEdit;

namespace tgdelta::ui {

class ProtocolSettingsDialog : public QDialog {
 public:
  ProtocolSettingsDialog(const record::ProtocolSettings& settings, QWidget* parent);
  // The settings as the dialog holds them now, each field's text trimmed.
  record::ProtocolSettings Settings() const;

 private:
  std::vector<QLineEdit*> fields_;  // in the order of form::SettingsFields()
};

}  // namespace tgdelta::ui
