// The record window: the rows of the measurement record as a table, the context the next row
// takes, editing of a row's context and optional figures (never of its readings or results),
// deleting rows with undo, export to CSV, the protocol of the measurement (written as a
// document or printed), and a status line. A separate, non-modal window of
// the measurement window; it opens the journal only when first needed (the first row added or
// the window first shown), so the program starts as fast without it.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/record_window.h"
#include "qt/point_view.h"
#include "record/csv.h"
#include "record/passport_book.h"
#include "record/protocol.h"
#include "record/store.h"

class QAction;
class QCompleter;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace tgdelta::ui {

// The rows of a Store as table rows, oldest first, in the columns of the record window's
// description (form::RecordColumns()) in their order; its cells, alignment and editable
// columns come from there too.
class RecordModel : public QAbstractTableModel {
 public:
  static constexpr int kColumnCount = record::kColumnCount;
  // The model's column that shows the export's column `data`.
  static int ColumnOf(record::Column data);

  explicit RecordModel(record::Store& store, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // An edit of a context or optional cell goes to the store (and so to the journal).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The store's rows changed (added, edited, deleted, picked up from another window).
  void Reload();
  // The store added one row at the end (anything else: as Reload).
  void Appended();
  // Why a row is not on disk, for its mark; forgotten once the row is saved.
  void SetNotSaved(const std::string& id, const QString& reason);

  // What an edit did: an empty text when it was saved, else why not, and whether the journal
  // failed (then the edit stays in this window only) or the text was refused.
  std::function<void(const QString& message, bool writeFailed)> OnEdited;

 private:
  // The texts of a row's cells, made when the row is first shown.
  const std::vector<QString>& Cells(int row) const;

  // Forgets why rows now saved were not.
  void ForgetSaved();

  record::Store& store_;
  std::size_t shown_ = 0;                            // the rows the view was told of
  QHash<QString, QString> notSaved_;                 // by row id
  mutable std::vector<std::vector<QString>> cells_;  // by row; empty: not made yet
};

// The table, which tells whether a cell is being edited (the rows are not reloaded under it)
// and what width a column's texts need.
class RecordTable : public QTableView {
 public:
  using QTableView::QTableView;
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  // The width the texts of a column need in the rows measured.
  int ContentWidth(int column) const { return sizeHintForColumn(column); }

 protected:
  // The row made current while the table has no keyboard focus (a row added from the
  // measurement window) is not told to a screen reader as focused, as QTableView would: the
  // reader would leave the field being typed in for a table not even shown.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (hasFocus()) {
      QTableView::currentChanged(current, previous);
    } else {
      QAbstractItemView::currentChanged(current, previous);
    }
  }
};

class RecordWindow : public QWidget {
 public:
  // A window of its own beside the measurement window (not held above it), which owns it and
  // ends the program when closed. `record`: the action that adds the current measurement,
  // offered here too.
  explicit RecordWindow(QAction* record = nullptr);
  ~RecordWindow() override;

  // Shows the window (opening the journal the first time) and brings it to the front.
  void Open();
  // What adding a row did: its number, and whether it is on disk.
  struct Added {
    int number = 0;
    bool saved = false;
  };
  // Adds a measurement as the next row, on disk first; a failure to write is said in the
  // status line and an error box, and the row stays here, marked not saved.
  Added Add(const record::Measurement& measurement);
  // Nothing was added: the system's beep and the reason in the status line.
  void Refuse(form::Refusal why);

  // Writes all rows, or the selected ones, as CSV to `path`. Returns an empty text when
  // written, else the message for the operator.
  QString ExportTo(const QString& path, bool selectedOnly, record::CsvDialect dialect);

  // Writes the protocol of all rows, or of the selected ones, with `settings` as its header to
  // `path`. Returns an empty text when written, else the message for the operator; both said in
  // the status line.
  QString ProtocolTo(const QString& path, bool selectedOnly,
                     const record::ProtocolSettings& settings);
  // Prints the protocol of the selected rows, of all when none is selected, on `printer` (a
  // PDF file when its output file is set), as the print action does after its dialog. Returns
  // false when there were no rows or the printer failed (said in the status line).
  bool PrintTo(QPrinter& printer, const record::ProtocolSettings& settings);

  // The dialect the operator's locale expects: decimal comma where the locale writes one.
  static record::CsvDialect LocaleDialect();

  record::Store& Store() { return *store_; }
  RecordModel* Model() const { return model_; }
  RecordTable* Table() const { return table_; }
  QLabel* StatusLine() const { return status_; }
  QString Status() const;
  QLineEdit* ContextEdit(form::RecordFieldId field) const;
  // The selected row's test point: its history and both charts.
  PointPane* Pane() const { return pane_; }
  record::PassportBook& Passports() { return *passports_; }
  // Opens the editor of the passport of the selected row's object (else of the next row's) and
  // saves what the operator accepts, on disk first.
  void EditPassport();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // Reads the journal the first time; returns what it found wrong (also in the status line).
  QString OpenJournal();
  void Refresh();
  // Shows a new status and tells it to a screen reader while this window has the focus.
  void SetStatus(const QString& text);
  void SetStatus(const std::string& text);
  void ReportDamage(const std::vector<record::Damage>& damage);
  // A change that did not reach the journal: `status` in the status line and an error box.
  void WriteFailed(const std::string& status);
  void ContextEdited();
  void ShowNextContext();
  void DeleteSelected();
  void UndoDelete();
  void ExportWithDialog(bool selectedOnly);
  // The rows of an export or a protocol, as places in the record: the selected ones, or all.
  std::vector<std::size_t> ChosenPlaces(bool selectedOnly) const;
  record::ProtocolInput ProtocolOf(std::vector<std::size_t> chosen,
                                   const record::ProtocolSettings& settings) const;
  // Nothing to make a protocol of: the system's beep and the reason in the status line.
  bool NoRowsFor(bool selectedOnly);
  // Opens the protocol's settings, as last kept beside the record, and keeps what the operator
  // accepts there. False when the operator cancelled. What went wrong reading or keeping them
  // is said in the status line at once and again above the protocol's outcome.
  bool AskSettings(record::ProtocolSettings& settings);
  // A protocol's outcome in the status line, under what went wrong with its settings.
  void SetProtocolStatus(const std::string& outcome);
  void ProtocolWithDialog(bool selectedOnly);
  void PrintWithDialog();
  std::vector<record::Row> SelectedRows() const;
  // The places in the record's rows of the selected rows, in the record's order.
  std::vector<std::size_t> SelectedPlaces() const;
  void UpdateActions();
  void FitColumns();
  // Shows the selected row's point in the pane, from one look through the rows.
  void ShowPoint();
  // What the object and test point fields complete from: the names already used.
  void UpdateCompleters();
  void RefreshPassports(bool first = false);

  QString journalPath_;
  std::unique_ptr<record::PassportBook> passports_;
  std::unique_ptr<record::Store> store_;
  bool opened_ = false;
  std::uint64_t changesShown_ = 0;  // the store's ChangesTaken() the rows were last drawn at
  bool fitted_ = false;             // the columns have had their first widths
  RecordModel* model_;
  RecordTable* table_;
  QLabel* status_;
  std::vector<QLineEdit*> context_;  // in the order of form::ContextFields()
  QString nextNotNumber_;            // the status that the next context holds a text not a number
  QString settingsNote_;             // what went wrong with the settings of the protocol made now
  QPushButton* delete_;
  QPushButton* undo_;
  QPushButton* exportSelected_;
  QAction* protocolSelected_;
  QAction* deleteAction_;
  QAction* undoAction_;
  PointPane* pane_;
  QCompleter* objects_;
  QCompleter* points_;
  // The names to complete are gathered again when a name field next gets the focus after the
  // rows changed, not at every row added: in a long record that is a look through every row.
  bool namesStale_ = true;
};

}  // namespace tgdelta::ui
