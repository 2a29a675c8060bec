// What the record window's dialogs are built of: UTF-8 texts as Qt's, a field named by its
// label, a labelled field in a form, and the OK and Cancel buttons.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "record/texts.h"

class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;

namespace tgdelta::ui {

QString FromUtf8(std::string_view text);
// A control's name for a screen reader: its label without the mnemonic, the dots and the colon.
QString PlainName(texts::Text label);
// A field holding `text` under its label in `form`: the label's mnemonic leads to it.
QLineEdit* AddField(QFormLayout* form, texts::Text label, std::string_view objectName,
                    const std::string& text, int width);
// OK (accepts `dialog`) and Cancel (rejects it).
QDialogButtonBox* OkCancel(QDialog* dialog);

}  // namespace tgdelta::ui
