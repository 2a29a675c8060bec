/*
 * Lets a passport be edited in widgets: the constructor fills a form and a table from it, and
 * Passport() reads them back into a new record. The widgets hold the only working state, so moving
 * a point and checking the passport both start from that reading. Fields and columns come from the
 * tables of the form layer; building and reading walk them in the same order and pair by index. OK
 * closes the dialog only when form::CheckPassport finds no problem.
 */
#include "qt/passport_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "form/passport_editor.h"
#include "qt/dialog_fields.h"
#include "record/texts.h"

namespace tgdelta::ui {

namespace {

QString Q(std::string_view text) {
  return FromUtf8(text);
}

QString Plain(texts::Text text) {
  return PlainName(text);
}

// Paired by index with form::PointActions(). The click handler goes by the same index: 0 adds, 1
// removes, 2 moves up, a higher one moves down. A new action needs a name here and a branch there.
constexpr const char* kPointButtons[] = {"AddPointButton", "RemovePointButton", "PointUpButton",
                                         "PointDownButton"};

}  // namespace

PassportDialog::PassportDialog(const record::ObjectPassport& passport, QWidget* parent)
    : QDialog(parent) {
  setObjectName("PassportDialog");
  setWindowTitle(Q(texts::Format(texts::Text::PassportTitle, {passport.name})));
  auto* form = new QFormLayout;
  // form::PassportText gives access to a field that can also be assigned, as Passport() does; the
  // const argument is therefore read through a copy.
  record::ObjectPassport copy = passport;
  for (const form::PassportField& field : form::PassportFields())
    fields_.push_back(AddField(form, field.label, field.objectName,
                               form::PassportText(copy, field.id), field.width));

  const std::span<const form::PointField> columns = form::PointFields();
  points_ = new QTableWidget(0, static_cast<int>(columns.size()));
  points_->setObjectName("PassportPointsTable");
  points_->setAccessibleName(Plain(texts::Text::PassportPointsLabel));
  points_->setSelectionBehavior(QAbstractItemView::SelectRows);
  points_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab leaves the table for the next control instead of walking through the cells.
  points_->setTabKeyNavigation(false);
  points_->verticalHeader()->hide();
  QStringList headings;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    headings << Q(texts::Get(columns[c].heading));
    points_->setColumnWidth(static_cast<int>(c), columns[c].width);
  }
  points_->setHorizontalHeaderLabels(headings);
  for (const record::PointPassport& point : passport.points) AddPoint(point);
  auto* pointsLabel = new QLabel(Q(texts::Get(texts::Text::PassportPointsLabel)));
  pointsLabel->setBuddy(points_);

  auto* actions = new QVBoxLayout;
  const std::span<const texts::Text> labels = form::PointActions();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto* button = new QPushButton(Q(texts::Get(labels[i])));
    button->setObjectName(kPointButtons[i]);
    button->setAccessibleName(Plain(labels[i]));
    // A push button in a QDialog is auto-default by nature, and Enter could then press it instead
    // of OK.
    button->setAutoDefault(false);
    actions->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, i] {
      const int row = points_->currentRow();
      if (i == 0) {
        AddPoint({});
        points_->setCurrentCell(points_->rowCount() - 1, 0);
        points_->setFocus(Qt::OtherFocusReason);
        points_->editItem(points_->currentItem());
      } else if (i == 1) {
        // With no current cell the row is -1, and there is nothing to remove.
        if (row < 0) return QApplication::beep();
        points_->removeRow(row);
      } else {
        MovePoint(i == 2 ? -1 : 1);
      }
    });
  }
  actions->addStretch(1);

  problem_ = new QLabel;
  problem_->setObjectName("PassportProblem");
  problem_->setWordWrap(true);
  problem_->setTextFormat(Qt::PlainText);
  QDialogButtonBox* box = OkCancel(this);

  auto* pointsRow = new QHBoxLayout;
  pointsRow->addWidget(points_, 1);
  pointsRow->addLayout(actions);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(pointsLabel);
  layout->addLayout(pointsRow, 1);
  layout->addWidget(problem_);
  layout->addWidget(box);
  resize(760, 480);
}

// Appends one row. A choice column gets a combo box as its cell widget and no item, the others a
// text item; Passport() reads each column by the same split.
void PassportDialog::AddPoint(const record::PointPassport& point) {
  const int row = points_->rowCount();
  points_->insertRow(row);
  const std::span<const form::PointField> columns = form::PointFields();
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    if (columns[c].choice) {
      auto* choice = new QComboBox;
      for (const std::string& text : form::SourceChoices()) choice->addItem(Q(text));
      // The enum's value serves as the list index, so form::SourceChoices() must keep the order of
      // record::ReferenceSource. Passport() casts the index back.
      choice->setCurrentIndex(static_cast<int>(point.crefSource));
      choice->setAccessibleName(Q(texts::Get(columns[c].heading)));
      points_->setCellWidget(row, column, choice);
      continue;
    }
    auto* item = new QTableWidgetItem(Q(form::PointText(point, columns[c].id)));
    item->setTextAlignment(
        Qt::AlignVCenter |
        (columns[c].align == form::Align::Right ? Qt::AlignRight : Qt::AlignLeft));
    points_->setItem(row, column, item);
  }
}

// Swaps two points in a passport read from the widgets and refills the table, as the combo boxes
// are cell widgets and do not travel with items. With three rows, moving row 0 up gives -1 and
// moving row 2 down gives 3: both only beep.
void PassportDialog::MovePoint(int by) {
  const int row = points_->currentRow();
  const int to = row + by;
  if (row < 0 || to < 0 || to >= points_->rowCount()) return QApplication::beep();
  // Must come before the rows are cleared, which destroys the widgets it reads.
  record::ObjectPassport passport = Passport();
  std::swap(passport.points[static_cast<std::size_t>(row)],
            passport.points[static_cast<std::size_t>(to)]);
  points_->setRowCount(0);
  for (const record::PointPassport& point : passport.points) AddPoint(point);
  points_->setCurrentCell(to, 0);
}

record::ObjectPassport PassportDialog::Passport() const {
  // Starts from a fresh record: anything in the original that has neither a field nor a column is
  // not carried over.
  record::ObjectPassport passport;
  const std::span<const form::PassportField> fields = form::PassportFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    form::PassportText(passport, fields[i].id) = fields_[i]->text().trimmed().toStdString();
  const std::span<const form::PointField> columns = form::PointFields();
  for (int row = 0; row < points_->rowCount(); ++row) {
    record::PointPassport point;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const int column = static_cast<int>(c);
      if (columns[c].choice) {
        // A combo box with nothing chosen has index -1, which is taken as the first source.
        if (auto* choice = qobject_cast<QComboBox*>(points_->cellWidget(row, column)))
          point.crefSource =
              static_cast<record::ReferenceSource>(std::max(0, choice->currentIndex()));
        continue;
      }
      const QTableWidgetItem* item = points_->item(row, column);
      // A cell without an item counts as empty text.
      form::SetPointText(point, columns[c].id,
                         item == nullptr ? std::string() : item->text().trimmed().toStdString());
    }
    passport.points.push_back(std::move(point));
  }
  return passport;
}

// OK arrives here through the virtual QDialog::accept. On a problem the dialog stays open with the
// entries untouched and the reason under the table.
void PassportDialog::accept() {
  const std::string problem = form::CheckPassport(Passport());
  if (!problem.empty()) {
    QApplication::beep();
    problem_->setText(Q(problem));
    return;
  }
  QDialog::accept();
}

}  // namespace tgdelta::ui
