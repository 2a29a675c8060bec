/*
 * Turns the program's UTF-8 texts into Qt strings and builds the widgets its dialogs have in
 * common. AddField takes the visible label and the accessible name from one text, the latter by
 * way of PlainName. The widgets start without a parent: a layout adopts them once it is set on a
 * dialog.
 */
#include "qt/dialog_fields.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace tgdelta::ui {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString PlainName(texts::Text label) {
  QString plain = FromUtf8(texts::WithoutMnemonic(texts::Get(label)));
  // The dots go before the colon is tested, so "Name:..." also ends as "Name".
  plain.remove(QStringLiteral("..."));
  if (plain.endsWith(':')) plain.chop(1);
  return plain;
}

QLineEdit* AddField(QFormLayout* form, texts::Text label, std::string_view objectName,
                    const std::string& text, int width) {
  auto* edit = new QLineEdit(FromUtf8(text));
  edit->setObjectName(FromUtf8(objectName));
  edit->setAccessibleName(PlainName(label));
  edit->setMinimumWidth(width);
  auto* shown = new QLabel(FromUtf8(texts::Get(label)));
  shown->setBuddy(edit);
  form->addRow(shown, edit);
  return edit;
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox;
  // The role, not the caption, decides which of the two signals a click emits.
  box->addButton(FromUtf8(texts::Get(texts::Text::OkButton)), QDialogButtonBox::AcceptRole);
  box->addButton(FromUtf8(texts::Get(texts::Text::CancelButton)), QDialogButtonBox::RejectRole);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

}  // namespace tgdelta::ui
