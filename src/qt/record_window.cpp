/*
 * Shows the measurement record as an editable table, with fields for the context of the next row
 * and commands to add, delete, restore and export rows. The window owns one store, and the table
 * model reads the same store, so a row has no second copy to keep in step. An edit in a cell goes
 * through the model to the store and comes back as a message; adding, deleting and undoing call
 * the store first, then reload the model, then update the actions and the status line. The journal
 * has to be opened once before a refresh does anything. A failed write leaves its text in the
 * status line and opens the error box.
 */
#include "qt/record_window.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "calc/errors.h"
#include "qt/dispatch.h"
#include "record/record.h"

namespace tgdelta::ui {

namespace {

// The size is passed along, so a zero byte inside the text does not cut it short.
QString Q(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A message of the record as a sentence of its own: with its final period.
QString Sentence(const std::string& message) {
  // WriteFailed and OpenJournal put another sentence straight after this text, so the period must
  // already be there.
  return Q(DisplayText(message));
}

// Column headings, as the CSV export names its columns; the derived figures say so.
struct ColumnInfo {
  // Headings and tool tips are UTF-8 bytes, since several hold °, Ω or δ; headerData decodes them
  // with fromUtf8.
  const char* heading;
  const char* toolTip;
  bool numeric;   // right-aligned
  bool editable;  // context and optional figures only, never readings or results
  bool number;    // an edit must be a number (or empty)
};

// The table is indexed by column number, so its entries must stand in the same order as the
// record's column constants that CellText and EditedField switch on. Inserting or moving an entry
// here without the matching constant would put headings, alignment and edit rights on the wrong
// columns.
const ColumnInfo& Info(int column) {
  static const ColumnInfo kColumns[RecordModel::kColumnCount] = {
      {"No.", "The row's number in the record", true, false, false},
      {"Date and time", "When the row was added: local time and its offset from UTC", false, false,
       false},
      {"Object", "The object under test", false, true, false},
      {"Connection", "The connection or test point", false, true, false},
      {"Test voltage kV", "The test voltage, kV", true, true, true},
      {"Temperature °C", "The temperature, °C", true, true, true},
      {"Humidity %", "The relative humidity, %", true, true, true},
      {"Note", "The operator's note", false, true, false},
      {"Mode", "One phase, or two-phase (0° and 180°)", false, false, false},
      {"Co pF", "The standard capacitor chosen", true, false, false},
      {"R4 Ω", "The fixed arm chosen", true, false, false},
      {"C4 0° µF", "The reading C4 at 0°, as typed", true, false, false},
      {"R3 0° Ω", "The reading R3 at 0°, as typed", true, false, false},
      {"C4 180° µF", "The reading C4 at 180°, as typed", true, false, false},
      {"R3 180° Ω", "The reading R3 at 180°, as typed", true, false, false},
      {"tg δ %", "tg δ as the window showed it", true, false, false},
      {"Cx pF", "Cx as the window showed it", true, false, false},
      {"Cref pF", "The reference capacitance: nameplate, factory or earlier test", true, true,
       true},
      {"ΔC % (derived)", "Derived: (Cx - Cref) / Cref", true, false, false},
      {"k", "The correction factor of tg δ to 20 °C", true, true, true},
      {"k table", "The table the factor k was taken from", false, true, false},
      {"tg δ at 20 °C % (derived)", "Derived: tg δ × k", true, false, false},
      {"tg δ limit %", "The tg δ limit, %", true, true, true},
      {"Verdict (derived)", "Derived: tg δ (at 20 °C when k is given) against the limit", false,
       false, false},
  };
  return kColumns[column];
}

// Gives the text of one cell, both for display and as the editor's starting text. The derived
// columns are computed from the row at each call, so they follow an edit of Cref, k or the limit
// without anything being stored for them.
QString CellText(const record::Row& row, int number, int column) {
  const record::Measurement& m = row.measurement;
  switch (column) {
    case record::kNumber:
      return QString::number(number);
    case record::kWhen: {
      QString when = Q(row.when);
      // Only a T at index 10, right behind a ten-character date, becomes a space; a shorter or
      // differently built text is shown as it is.
      if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
      return when;
    }
    case record::kObject:
      return Q(row.context.object);
    case record::kConnection:
      return Q(row.context.connection);
    case record::kVoltage:
      return Q(row.context.voltage);
    case record::kTemperature:
      return Q(row.context.temperature);
    case record::kHumidity:
      return Q(row.context.humidity);
    case record::kNote:
      return Q(row.context.note);
    case record::kMode:
      return m.twoPhase ? QStringLiteral("two-phase") : QStringLiteral("one phase");
    case record::kCo:
      return m.co50_7 ? QStringLiteral("50.7") : QStringLiteral("49.71");
    case record::kR4:
      return m.r4_3183 ? QStringLiteral("3183") : QStringLiteral("318.3");
    case record::kC4Zero:
    case record::kR3Zero:
    case record::kC4Inverted:
    case record::kR3Inverted:
      // The four reading columns must be consecutive and in the order of the readings array:
      // kC4Zero gives index 0, and the column three further on gives index 3.
      return Q(m.readings[static_cast<std::size_t>(column - record::kC4Zero)]);
    case record::kTg:
      return Q(m.tg);
    case record::kCx:
      return Q(m.cx);
    case record::kCref:
      return Q(row.assessment.cref);
    case record::kDeltaC:
      return Q(record::Derive(row).deltaC);
    case record::kK:
      return Q(row.assessment.k);
    case record::kKTable:
      return Q(row.assessment.kTable);
    case record::kTg20:
      return Q(record::Derive(row).tg20);
    case record::kLimit:
      return Q(row.assessment.limit);
    case record::kVerdict:
      return Q(record::Derive(row).verdict);
    default:
      // A column without a case shows as an empty cell.
      return {};
  }
}

// The field of a row's context or assessment that an editable column shows.
std::string* EditedField(record::Context& c, record::Assessment& a, int column) {
  switch (column) {
    case record::kObject:
      return &c.object;
    case record::kConnection:
      return &c.connection;
    case record::kVoltage:
      return &c.voltage;
    case record::kTemperature:
      return &c.temperature;
    case record::kHumidity:
      return &c.humidity;
    case record::kNote:
      return &c.note;
    case record::kCref:
      return &a.cref;
    case record::kK:
      return &a.k;
    case record::kKTable:
      return &a.kTable;
    case record::kLimit:
      return &a.limit;
    default:
      return nullptr;
  }
}

// How a message names a column whose edit must be a number.
QString ColumnName(int column) {
  // Called only for columns whose number flag is set in Info. Five of those six have a case and
  // the tg δ limit takes the default, so a further numeric column needs its own case or messages
  // would call it the limit.
  switch (column) {
    case record::kVoltage:
      return QStringLiteral("test voltage");
    case record::kTemperature:
      return QStringLiteral("temperature");
    case record::kHumidity:
      return QStringLiteral("humidity");
    case record::kCref:
      return QStringLiteral("reference capacitance Cref");
    case record::kK:
      return QStringLiteral("correction factor k");
    default:
      return QStringLiteral("tg δ limit");
  }
}

}  // namespace

// ---- RecordModel -------------------------------------------------------------------------

RecordModel::RecordModel(record::Store& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

int RecordModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent gets 0; the same holds for the columns.
  return parent.isValid() ? 0 : static_cast<int>(store_.Rows().size());
}

int RecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
  // An index can outlive its row when the store has shrunk, so the row is checked before the store
  // is indexed.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const record::Row& row = store_.Rows()[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  // The reason is kept by row id, not by row number, so it stays with its row when others are
  // added or deleted. An unsaved row without a recorded reason reads just "not saved".
  const auto reason = [&] {
    const QString why = notSaved_.value(Q(row.id));
    return why.isEmpty() ? QStringLiteral("not saved") : QStringLiteral("not saved: ") + why;
  };
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Rows are numbered from 1 by their present position, so deleting row 2 turns row 3 into row
      // 2. The edit role gives the same text, so an editor opens with what the cell shows.
      return CellText(row, index.row() + 1, column);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter |
                                 (Info(column).numeric ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::DecorationRole:
      // The warning icon stands in the number column alone, while the tool tip with the reason
      // appears on every cell of an unsaved row.
      if (column == record::kNumber && !row.saved)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return {};
    case Qt::ToolTipRole:
      if (!row.saved) return reason();
      return {};
    case Qt::AccessibleTextRole:
      // The icon says nothing to a screen reader, so the accessible text of the number cell
      // carries the reason as well.
      if (column == record::kNumber && !row.saved)
        return CellText(row, index.row() + 1, column) + ", " + reason();
      return {};
    default:
      return {};
  }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(Info(section).heading);
  if (role == Qt::ToolTipRole) return QString::fromUtf8(Info(section).toolTip);
  return {};
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && Info(index.column()).editable) f |= Qt::ItemIsEditable;
  return f;
}

// Checks an edit, hands it to the store and reports through OnEdited. The outcome has three forms:
// a text with false is a rejected entry, a text with true is a failed write, and an empty text
// with false is a saved change.
bool RecordModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()) return false;
  const int column = index.column();
  // This is a copy: the field is changed in it, and the stored row changes only through Edit.
  record::Row row = store_.Rows()[static_cast<std::size_t>(index.row())];
  std::string* field = EditedField(row.context, row.assessment, column);
  if (field == nullptr) return false;
  const std::string text = value.toString().trimmed().toStdString();
  // Spaces around the entry are dropped first, so leaving the editor with " 10 " where the cell
  // held "10" writes nothing and reports nothing.
  if (text == *field) return false;
  if (Info(column).number && !record::IsOptionalNumber(text)) {
    if (OnEdited)
      OnEdited(QStringLiteral("Not changed: the %1 \"%2\" is not a number.")
                   .arg(ColumnName(column), Q(text)),
               false);
    return false;
  }
  *field = text;
  // An empty string from the store means the edit was written. On an error the reason is noted
  // before dataChanged goes out, so the views that react to the signal already find it.
  const std::string error = store_.Edit(row.id, row.context, row.assessment);
  if (!error.empty()) SetNotSaved(row.id, Q(error));
  // The whole row is announced, not just the edited cell, because derived cells depend on it: a
  // new k changes tg δ at 20 °C and can change the verdict.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
  if (OnEdited) OnEdited(Q(error), !error.empty());
  return error.empty();
}

// Tells the views to read everything again after the store has changed. A reset clears the
// selection and the current cell, so the callers that need them set them again afterwards. Reasons
// of rows that are saved by now are dropped, so that an old message cannot turn up if such a row
// fails again.
void RecordModel::Reload() {
  beginResetModel();
  for (const record::Row& row : store_.Rows())
    if (row.saved) notSaved_.remove(Q(row.id));
  endResetModel();
}

void RecordModel::SetNotSaved(const std::string& id, const QString& reason) {
  // A later reason for the same row replaces the earlier one. No signal is sent from here.
  notSaved_.insert(Q(id), reason);
}

// ---- RecordWindow ------------------------------------------------------------------------

namespace {

// Each field takes two grid columns, the label and then the edit: field column 1 uses grid columns
// 2 and 3. Adding the widgets to the grid gives them to the group box that carries it, so nobody
// here has to delete them.
QLineEdit* ContextField(QGridLayout* grid, int row, int column, const QString& caption,
                        const QString& name, const QString& accessibleName) {
  auto* label = new QLabel(caption);
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setAccessibleName(accessibleName);
  // The buddy makes the & letter of the caption move the focus into the edit.
  label->setBuddy(edit);
  grid->addWidget(label, row, column * 2);
  grid->addWidget(edit, row, column * 2 + 1);
  return edit;
}

QPushButton* Button(const QString& caption, const QString& name, QAction* action) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  // The spoken name is the caption without its marks: "Export &selected..." becomes "Export
  // selected".
  button->setAccessibleName(QString(caption).remove('&').remove("..."));
  if (action != nullptr) {
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // A QPushButton does not follow a QAction by itself, so each change of the action copies its
    // enabled state to the button.
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    // The shortcut is read once, here, so it has to be set on the action before the button is
    // made.
    if (!action->shortcut().isEmpty())
      button->setToolTip(QStringLiteral("%1 (%2)").arg(
          button->accessibleName(), action->shortcut().toString(QKeySequence::NativeText)));
  }
  return button;
}

}  // namespace

// Builds the widgets, actions and connections; the rows arrive later, when OpenJournal opens the
// store. The store is made from journalPath_, so that member has to be declared before store_ in
// the class.
RecordWindow::RecordWindow(QAction* record)
    : QWidget(nullptr, Qt::Window),
      journalPath_(Q(record::Journal::DefaultPath())),
      store_(std::make_unique<record::Store>(record::Journal(journalPath_.toStdString()))) {
  setObjectName("RecordWindow");
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the measurement window ends the program
  setWindowTitle(QStringLiteral("Measurement record"));
  setAccessibleName(windowTitle());

  // The context the next row takes.
  auto* next = new QGroupBox(QStringLiteral("The next row takes"));
  next->setObjectName("NextContext");
  auto* grid = new QGridLayout(next);
  object_ = ContextField(grid, 0, 0, "&Object:", "ObjectEdit", "Object of the next row");
  connection_ =
      ContextField(grid, 0, 1, "&Connection:", "ConnectionEdit", "Connection of the next row");
  voltage_ =
      ContextField(grid, 0, 2, "&Voltage, kV:", "VoltageEdit", "Voltage of the next row, kV");
  temperature_ = ContextField(grid, 1, 0, QString::fromUtf8("&Temperature, °C:"), "TemperatureEdit",
                              QString::fromUtf8("Temperature of the next row, °C"));
  humidity_ =
      ContextField(grid, 1, 1, "&Humidity, %:", "HumidityEdit", "Humidity of the next row, %");
  note_ = ContextField(grid, 1, 2, "&Note:", "NoteEdit", "Note of the next row");
  // textEdited reports only what the operator types, not setText, so ShowNextContext can fill
  // these fields without setting off ContextEdited.
  for (QLineEdit* e : {object_, connection_, voltage_, temperature_, humidity_, note_})
    connect(e, &QLineEdit::textEdited, this, [this] { ContextEdited(); });

  // The rows.
  model_ = new RecordModel(*store_, this);
  table_ = new RecordTable;
  table_->setObjectName("RecordTable");
  table_->setAccessibleName(QStringLiteral("Measurements"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setResizeContentsPrecision(200);
  table_->horizontalHeader()->setHighlightSections(false);
  auto* tableLabel = new QLabel(QStringLiteral("&Measurements:"));
  tableLabel->setBuddy(table_);
  // The message and the flag are captured by value because the queued call runs after setData has
  // returned. With the window as context object, a call still waiting when the window is destroyed
  // is dropped.
  model_->OnEdited = [this](const QString& message, bool writeFailed) {
    // After the editor has closed: an error box must not open inside the commit of an edit.
    QMetaObject::invokeMethod(
        this,
        [this, message, writeFailed] {
          // The order of the tests matters: a failed write also has a text, so the flag must be
          // looked at before the text.
          if (writeFailed) {
            WriteFailed(QStringLiteral("The change of the row"), message.toStdString());
          } else if (!message.isEmpty()) {
            QApplication::beep();
            SetStatus(message);
          } else {
            SetStatus(QStringLiteral("The change is saved."));
          }
        },
        Qt::QueuedConnection);
  };

  // Actions: delete and undo, export, close.
  deleteAction_ = new QAction(QStringLiteral("&Delete"), this);
  deleteAction_->setShortcut(QKeySequence::Delete);
  // The key works only while the table or a child of it has the focus; with a window-wide
  // shortcut, Delete would compete with erasing text in the context fields.
  deleteAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(deleteAction_);
  connect(deleteAction_, &QAction::triggered, this,
          [this] { Guarded([this] { DeleteSelected(); }); });
  undoAction_ = new QAction(QStringLiteral("&Undo delete"), this);
  undoAction_->setShortcut(QKeySequence::Undo);
  undoAction_->setShortcutContext(Qt::WindowShortcut);
  // A shortcut needs a widget to live on; unlike the delete action, this one goes on the window
  // and works wherever the focus is inside it.
  addAction(undoAction_);
  connect(undoAction_, &QAction::triggered, this, [this] { Guarded([this] { UndoDelete(); }); });
  auto* exportAll = new QAction(QStringLiteral("&Export..."), this);
  connect(exportAll, &QAction::triggered, this,
          [this] { Guarded([this] { ExportWithDialog(false); }); });
  auto* exportSelected = new QAction(QStringLiteral("Export &selected..."), this);
  connect(exportSelected, &QAction::triggered, this,
          [this] { Guarded([this] { ExportWithDialog(true); }); });
  auto* close = new QAction(QStringLiteral("Close"), this);
  close->setShortcut(QKeySequence::Close);
  addAction(close);
  connect(close, &QAction::triggered, this, &QWidget::close);
  if (record != nullptr) addAction(record);  // its key adds the measurement from here too

  // The buttons come after the shortcuts are set, since Button writes the shortcut into the tool
  // tip when it is called.
  delete_ = Button("&Delete", "DeleteButton", deleteAction_);
  undo_ = Button("&Undo delete", "UndoDeleteButton", undoAction_);
  auto* exportButton = Button("&Export...", "ExportButton", exportAll);
  exportSelected_ = Button("Export &selected...", "ExportSelectedButton", exportSelected);
  // With this policy the table's own actions form its context menu, in the order they were added:
  // delete, export selected, undo.
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  table_->addAction(exportSelected);
  exportSelected->setObjectName("ExportSelectedAction");
  deleteAction_->setObjectName("DeleteAction");
  undoAction_->setObjectName("UndoDeleteAction");
  table_->addAction(undoAction_);

  status_ = new QLabel;
  status_->setObjectName("StatusLine");
  status_->setAccessibleName(QStringLiteral("Status"));
  status_->setWordWrap(true);
  // Status texts contain paths, typed entries and error messages, so they are shown literally and
  // a < in one of them is not taken as markup.
  status_->setTextFormat(Qt::PlainText);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(delete_);
  buttons->addWidget(undo_);
  buttons->addStretch(1);
  buttons->addWidget(exportButton);
  buttons->addWidget(exportSelected_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(next);
  layout->addWidget(tableLabel);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  layout->addWidget(status_);

  // The context fields, the table, then the buttons.
  const QList<QWidget*> order{object_, connection_, voltage_, temperature_, humidity_,      note_,
                              table_,  delete_,     undo_,    exportButton, exportSelected_};
  // Each pair of neighbours is linked, so the 11 widgets take 10 calls; a new control has to go
  // into the list to get its place in the Tab order.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  // The selection model comes into being with setModel and is replaced by another setModel, so
  // this connection must follow that call and be made again if the model is ever exchanged.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { FitColumns(); });
  UpdateActions();
  resize(900, 420);
}

// The table and the model read the store: they go before it.
RecordWindow::~RecordWindow() {
  // Members are destroyed before the QWidget base deletes its children. Left to the base, the
  // table and the model would still exist after store_ is gone, and the model holds a reference to
  // it.
  delete table_;
  delete model_;
}

QString RecordWindow::Status() const {
  return status_->text();
}

void RecordWindow::SetStatus(const QString& text) {
  status_->setText(text);
}

// Opens the store on the first call and does nothing on later ones. It returns the status text
// when the journal was refused or damaged and an empty string otherwise; Add puts that text above
// its own message.
QString RecordWindow::OpenJournal() {
  if (opened_) return {};
  // Set before the store is opened, so a refused or damaged journal is not opened a second time by
  // the next call.
  opened_ = true;
  const std::vector<record::Damage> damage = store_->Open();
  model_->Reload();
  table_->scrollToBottom();
  ShowNextContext();
  // A refusal is reported ahead of damage, since then new rows stay in the window only and the
  // operator has to know to export them.
  if (!store_->Refused().empty()) {
    SetStatus(QStringLiteral("The record %1 is not read: %2 Rows added now stay in this window "
                             "only; export them.")
                  .arg(QDir::toNativeSeparators(journalPath_), Sentence(store_->Refused())));
  } else if (!damage.empty()) {
    ReportDamage(damage);
  } else {
    return {};
  }
  return Status();
}

// Names at most three places and counts the others: five damaged lines give three places and "and
// 2 more".
void RecordWindow::ReportDamage(const std::vector<record::Damage>& damage) {
  QStringList places;
  for (const record::Damage& d : damage) {
    if (d.line == 0) {  // the file could not be read at all: the message names it
      SetStatus(Sentence(d.reason));
      return;
    }
    if (places.size() == 3) {
      places << QStringLiteral("and %1 more").arg(damage.size() - 3);
      break;
    }
    places << QStringLiteral("line %1 (%2)").arg(d.line).arg(Q(d.reason));
  }
  // Both texts go in with a single arg call, so a %2 that happens to be part of the path is not
  // mistaken for the second marker.
  SetStatus(QStringLiteral("The record %1 is damaged at %2; every intact row is kept.")
                .arg(QDir::toNativeSeparators(journalPath_), places.join(QStringLiteral(", "))));
}

// The columns widen to what the rows in view hold (the header's precision bounds the rows
// measured); a width the operator chose is kept unless the texts need more.
void RecordWindow::FitColumns() {
  // A hidden window has no rows in view to measure; Open and Add therefore show the window first
  // and call this afterwards.
  if (!isVisible()) return;
  for (int c = 0; c < RecordModel::kColumnCount; ++c) {
    const int needed =
        std::max(table_->ContentWidth(c), table_->horizontalHeader()->sectionSizeHint(c));
    // The first fit takes the needed width even if the column was wider. Later fits only widen:
    // with 90 needed, a column the operator drew to 150 stays at 150, and with 200 needed it grows
    // to 200.
    table_->setColumnWidth(c, fitted_ ? std::max(table_->columnWidth(c), needed) : needed);
  }
  fitted_ = true;
}

void RecordWindow::Open() {
  OpenJournal();
  show();
  FitColumns();
  raise();
  activateWindow();
  // The table takes the focus only if no control of the window has it yet, so reopening returns to
  // the control used last.
  if (!table_->hasFocus() && focusWidget() == nullptr) table_->setFocus(Qt::OtherFocusReason);
}

// Takes in what the journal holds now and puts the view back as it was. Nothing happens while a
// cell is being edited, because the model reset would close the editor and lose the entry.
void RecordWindow::Refresh() {
  if (!opened_ || table_->Editing()) return;
  // The selection and the view stay on the same rows.
  std::set<std::string> selected;
  // Rows are remembered by id, since their positions may shift: if a row above has gone, the
  // selected row 5 is found again as row 4.
  for (const record::Row& row : SelectedRows()) selected.insert(row.id);
  const QModelIndex current = table_->currentIndex();
  std::string currentId;
  if (current.isValid()) currentId = store_->Rows()[static_cast<std::size_t>(current.row())].id;
  const int scroll = table_->verticalScrollBar()->value();
  const std::vector<record::Damage> damage = store_->Refresh();
  model_->Reload();
  QItemSelection selection;
  const std::vector<record::Row>& rows = store_->Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i);
    // NoUpdate moves the current cell without touching the selection, which is set in one piece
    // after the loop. The column of an invalid index is -1, hence the lower bound of 0.
    if (rows[i].id == currentId)
      table_->selectionModel()->setCurrentIndex(model_->index(r, std::max(current.column(), 0)),
                                                QItemSelectionModel::NoUpdate);
    // Ids no longer in the store match nothing, so rows that have gone simply drop out of the
    // selection.
    if (selected.count(rows[i].id) != 0)
      selection.select(model_->index(r, 0), model_->index(r, RecordModel::kColumnCount - 1));
  }
  table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // Restored last, because setting the current cell can scroll the table.
  table_->verticalScrollBar()->setValue(scroll);
  ShowNextContext();
  UpdateActions();
  // Without damage the status line is left alone, so a refresh does not wipe the last message.
  if (!damage.empty()) ReportDamage(damage);
}

// Appends a measurement as the last row and selects it. The refresh comes before the append, so
// that rows written elsewhere are taken in first and the new row is placed and numbered after
// them.
void RecordWindow::Add(const record::Measurement& measurement) {
  // What opening the journal found, kept above the row's outcome and shown at once, without
  // taking the keyboard from the measurement window.
  const QString opening = OpenJournal();
  if (!opening.isEmpty() && !isVisible()) {
    // The attribute is set for this one show call and taken back, so that a later Open activates
    // the window as usual.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    FitColumns();
  }
  Refresh();
  const std::string error = store_->Add(measurement);
  model_->Reload();
  const int last = model_->rowCount() - 1;
  if (last < 0) return;
  // A reference into the store, so it must not be used once the rows can change again.
  const record::Row& row = store_->Rows().back();
  const QModelIndex added = model_->index(last, 0);
  table_->selectionModel()->setCurrentIndex(
      added, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(added);
  UpdateActions();
  if (error.empty()) {
    // The position counts from 0 and the message from 1: last = 4 gives "Row 5 recorded". A
    // message from opening the journal stays on the line above.
    SetStatus((opening.isEmpty() ? QString() : opening + '\n') +
              QStringLiteral("Row %1 recorded: tg δ %2 %, Cx %3 pF.")
                  .arg(last + 1)
                  .arg(Q(row.measurement.tg).trimmed(), Q(row.measurement.cx).trimmed()));
  } else {
    // The row's id is used before WriteFailed, whose error box runs an event loop in which an
    // activation can refresh the store and leave the reference dangling.
    model_->SetNotSaved(row.id, Q(error));
    WriteFailed(QStringLiteral("Row %1").arg(last + 1), error);
  }
}

// Blocks until the error box is closed, so callers finish their work on the table first and call
// this last.
void RecordWindow::WriteFailed(const QString& what, const std::string& message) {
  const QString text =
      QStringLiteral("%1 is not saved: %2 It stays in this window and can be exported.")
          .arg(what, Sentence(message));
  SetStatus(text);
  ShowErrorBox(text.toStdString());
}

// For a refusal that needs no box: a beep and a line of status, and the keyboard stays where it
// is.
void RecordWindow::Refuse(const QString& reason) {
  QApplication::beep();
  SetStatus(reason);
}

void RecordWindow::ShowNextContext() {
  const record::Context& c = store_->NextContext();
  const std::pair<QLineEdit*, const std::string*> fields[] = {
      {object_, &c.object},           {connection_, &c.connection}, {voltage_, &c.voltage},
      {temperature_, &c.temperature}, {humidity_, &c.humidity},     {note_, &c.note}};
  for (const auto& [edit, text] : fields)
    if (edit->text() != Q(*text) && !edit->hasFocus()) edit->setText(Q(*text));
}

// Runs at each keystroke in a context field and passes all six fields to the store together, so
// the next row takes what is on the screen without a confirming step.
void RecordWindow::ContextEdited() {
  record::Context c;
  c.object = object_->text().trimmed().toStdString();
  c.connection = connection_->text().trimmed().toStdString();
  c.voltage = voltage_->text().trimmed().toStdString();
  c.temperature = temperature_->text().trimmed().toStdString();
  c.humidity = humidity_->text().trimmed().toStdString();
  c.note = note_->text().trimmed().toStdString();
  store_->SetNextContext(c);
  QStringList notNumbers;
  // An entry that is not a number is only pointed out, as it has already gone to the store. The
  // name in the message is the first word of the accessible name: "Voltage of the next row, kV"
  // gives "voltage".
  for (QLineEdit* e : {voltage_, temperature_, humidity_})
    if (!record::IsOptionalNumber(e->text().trimmed().toStdString()))
      notNumbers << e->accessibleName().section(' ', 0, 0).toLower();
  // Once the entries are numbers again, only this method's own warning is cleared, recognised by a
  // part of its wording; the text searched for must change along with the message.
  if (!notNumbers.isEmpty())
    SetStatus(QStringLiteral("The %1 is not a number: the next row takes it as typed.")
                  .arg(notNumbers.join(QStringLiteral(" and "))));
  else if (status_->text().contains(QStringLiteral("not a number: the next row")))
    SetStatus({});
}

// Returns copies in table order, whatever order the rows were clicked in. Being copies, they stay
// usable after the store changes, and an export lists them as the record does.
std::vector<record::Row> RecordWindow::SelectedRows() const {
  std::vector<record::Row> rows;
  QModelIndexList selected = table_->selectionModel()->selectedRows();
  std::sort(selected.begin(), selected.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : selected)
    if (index.row() < static_cast<int>(store_->Rows().size()))
      rows.push_back(store_->Rows()[static_cast<std::size_t>(index.row())]);
  return rows;
}

void RecordWindow::DeleteSelected() {
  const std::vector<record::Row> rows = SelectedRows();
  if (rows.empty()) {
    QApplication::beep();
    return;
  }
  std::vector<std::string> ids;
  // The ids are collected before the refresh, after which the same positions may belong to other
  // rows.
  for (const record::Row& row : rows) ids.push_back(row.id);
  // The row count is above every row index, so the first comparison already replaces it.
  int first = model_->rowCount();
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    first = std::min(first, index.row());
  Refresh();
  const std::string error = store_->Delete(ids);
  model_->Reload();
  // The row after the deleted ones becomes the current row.
  const int next = std::min(first, model_->rowCount() - 1);
  // With 6 rows and the last two deleted, first is 4 and 4 rows remain, so index 3 becomes
  // current. An emptied record gives -1 and nothing is selected.
  if (next >= 0)
    table_->selectionModel()->setCurrentIndex(
        model_->index(next, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  UpdateActions();
  const QString what =
      rows.size() == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows.size());
  if (!error.empty()) {
    WriteFailed(QStringLiteral("The deletion of %1").arg(what), error);
  } else {
    SetStatus(QStringLiteral("%1 deleted (%2 brings back).")
                  .arg(what, undoAction_->shortcut().toString(QKeySequence::NativeText)));
  }
}

void RecordWindow::UndoDelete() {
  if (!store_->CanUndoDelete()) {
    QApplication::beep();
    return;
  }
  Refresh();
  // Counted after the refresh, so that rows another window added meanwhile are not reported as
  // brought back.
  const std::size_t before = store_->Rows().size();
  const std::string error = store_->UndoDelete();
  model_->Reload();
  UpdateActions();
  // The sizes are unsigned, and the min keeps the difference from wrapping: 7 rows before and 9
  // after give 2, while 7 before and 6 after give 0.
  const std::size_t back = store_->Rows().size() - std::min(before, store_->Rows().size());
  if (!error.empty()) {
    WriteFailed(QStringLiteral("The undoing of the deletion"), error);
  } else {
    SetStatus(back == 1 ? QStringLiteral("1 row is back.")
                        : QStringLiteral("%1 rows are back.").arg(back));
  }
}

// Runs on each change of the selection, and is also called after changes to the store, because
// whether a deletion can be undone has no signal of its own.
void RecordWindow::UpdateActions() {
  const bool selected = table_->selectionModel()->hasSelection();
  deleteAction_->setEnabled(selected);
  exportSelected_->setEnabled(selected);
  undoAction_->setEnabled(store_->CanUndoDelete());
  delete_->setEnabled(selected);
  undo_->setEnabled(store_->CanUndoDelete());
}

record::CsvDialect RecordWindow::LocaleDialect() {
  // The preset follows the operator's locale: where the decimal mark is a comma, the comma cannot
  // also separate the columns, and that dialect uses semicolons.
  return QLocale().decimalPoint() == QStringLiteral(",") ? record::CsvDialect::DecimalComma
                                                         : record::CsvDialect::DecimalPoint;
}

// Writes the rows and returns an empty string, or the message when it failed; the status line gets
// the outcome either way. It opens no box, so it can be used without the dialog.
QString RecordWindow::ExportTo(const QString& path, bool selectedOnly, record::CsvDialect dialect) {
  const std::vector<record::Row> rows = selectedOnly ? SelectedRows() : store_->Rows();
  const std::string csv = record::ExportCsv(rows, dialect);
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only in commit. The chain reaches
  // commit only after a complete write, so a full disk leaves an existing file of that name as it
  // was.
  const bool written =
      file.open(QIODevice::WriteOnly) &&
      file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
      file.commit();
  const QString shown = QDir::toNativeSeparators(path);
  if (!written) {
    const QString message =
        QStringLiteral("The record is not exported to %1: %2.").arg(shown, file.errorString());
    SetStatus(message);
    return message;
  }
  SetStatus(QStringLiteral("%1 exported to %2.")
                .arg(rows.size() == 1 ? QStringLiteral("1 row")
                                      : QStringLiteral("%1 rows").arg(rows.size()),
                     shown));
  return {};
}

void RecordWindow::ExportWithDialog(bool selectedOnly) {
  // The two filter texts also carry the choice of dialect: the selected filter is compared with
  // comma afterwards, so the dialog and the comparison must use the same strings.
  const QString point = QStringLiteral("CSV, decimal point, comma-separated (*.csv)");
  const QString comma = QStringLiteral("CSV, decimal comma, semicolon-separated (*.csv)");
  QFileDialog dialog(this, selectedOnly ? QStringLiteral("Export the selected rows")
                                        : QStringLiteral("Export the record"));
  dialog.setObjectName("ExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setNameFilters({point, comma});
  // The filters have to be set before one of them can be selected.
  dialog.selectNameFilter(LocaleDialect() == record::CsvDialect::DecimalComma ? comma : point);
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  dialog.selectFile(
      QStringLiteral("tgdelta-record-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
  // Cancelling ends here without a message, and the status line keeps its text.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const record::CsvDialect dialect = dialog.selectedNameFilter() == comma
                                         ? record::CsvDialect::DecimalComma
                                         : record::CsvDialect::DecimalPoint;
  const QString error = ExportTo(dialog.selectedFiles().first(), selectedOnly, dialect);
  // The status line already holds the error; the box is added here because the operator asked for
  // the export and is waiting for its result.
  if (!error.isEmpty()) ShowErrorBox(error.toStdString());
}

// The event comes both when the window gains and when it loses activation; the test for the active
// window lets only the first through. It also comes when a box over this window closes, so a
// refresh can follow an error message.
void RecordWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Rows another window added show when this one comes to the front.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
}

}  // namespace tgdelta::ui
