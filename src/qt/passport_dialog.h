// The editor of an object's passport: its fields, and its test points as a table in the order of
// the test plan (added, removed, moved up and down; the source of Cref picked from a list). The
// dialog only edits: the record window checks and saves what it returns.
#pragma once

#include <QDialog>
#include <vector>

#include "record/passport.h"

class QLabel;
class QLineEdit;
class QTableWidget;

namespace tgdelta::ui {

class PassportDialog : public QDialog {
 public:
  PassportDialog(const record::ObjectPassport& passport, QWidget* parent);
  // The passport as the dialog holds it now.
  record::ObjectPassport Passport() const;
  QTableWidget* Points() const { return points_; }

  void accept() override;

 private:
  void AddPoint(const record::PointPassport& point);
  void MovePoint(int by);

  std::vector<QLineEdit*> fields_;  // in the order of form::PassportFields()
  QTableWidget* points_;
  QLabel* problem_;  // why the passport cannot be saved as it stands
};

}  // namespace tgdelta::ui
