/*
 * Shows the record of measurements as an editable table over a store built on a journal file, with
 * deletion and its undo, CSV export, the object's passport and a protocol written as a document or
 * printed. The table model holds no rows of its own: it reads the store by position and keeps only
 * the row count it has told the view, so each change of the store's rows must be followed by
 * Reload() or Appended(). OpenJournal() reads the files once, and Refresh() later takes in what
 * other windows wrote while keeping selection and scroll by row id. Operations that can fail
 * return an error text, empty for success, which ends in the status line and, for failed writes,
 * also in an error box. Selection and model signals drive the buttons, the column widths and the
 * pane of the current test point.
 */
#include "qt/record_window.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStringListModel>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "form/history.h"
#include "form/passport_editor.h"
#include "form/protocol_settings.h"
#include "qt/announce.h"
#include "qt/dispatch.h"
#include "qt/passport_dialog.h"
#include "qt/protocol_dialog.h"
#include "record/record.h"
#include "record/texts.h"

namespace tgdelta::ui {

namespace {

// The length is passed on, so the view need not end in a null character.
QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// There is no range check here: the callers test the column against kColumnCount, or loop below
// it, before they ask.
const form::RecordColumn& ColumnAt(int column) {
  return form::RecordColumns()[static_cast<std::size_t>(column)];
}

}  // namespace

// ---- RecordModel -------------------------------------------------------------------------

RecordModel::RecordModel(record::Store& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store) {}

// Searches the description for the column that shows this data; -1 means that no column does, so
// test the result before using it as an index.
int RecordModel::ColumnOf(record::Column data) {
  const std::span<const form::RecordColumn> columns = form::RecordColumns();
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c].data == data) return static_cast<int>(c);
  return -1;
}

// The count last told to the view, not the store's present size. Between a change of the store and
// the following Reload() or Appended() the two differ, and the view must go on seeing the old
// count until the model has announced the new one.
int RecordModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_);
}

// Zero under a valid parent, as for the rows: a table's cells have no children.
int RecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

// The row's texts are formed at the first request and kept; an empty vector marks a row not formed
// yet. When a row is appended, say from 3 to 4, the resize adds one empty entry and the three
// formed rows stay. Row 0 is formed with the number 1.
const std::vector<QString>& RecordModel::Cells(int row) const {
  if (cells_.size() != shown_) cells_.resize(shown_);
  std::vector<QString>& cells = cells_[static_cast<std::size_t>(row)];
  if (cells.empty())
    for (const std::string& text :
         form::RecordCells(store_.Rows()[static_cast<std::size_t>(row)], row + 1))
      cells.push_back(Q(text));
  return cells;
}

// The row is read from the store by the view's position, so the store must still hold at least the
// rows last announced whenever the view asks.
QVariant RecordModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount) return {};
  const record::Row& row = store_.Rows()[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  const bool first = column == 0;  // the row's number carries its mark
  // The reason SetNotSaved() kept for this row's id, or the general words when none was kept, for
  // instance for a row that is unsaved without a failure seen by this model.
  const auto reason = [&] {
    const QString why = notSaved_.value(Q(row.id));
    return why.isEmpty() ? Q(texts::Get(texts::Text::NotSaved))
                         : Q(texts::Format(texts::Text::NotSavedBecause, {why.toStdString()}));
  };
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Cells(index.row())[static_cast<std::size_t>(column)];
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          Qt::AlignVCenter |
          (ColumnAt(column).align == form::Align::Right ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::DecorationRole:
      if (first && !row.saved)
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
      return {};
    case Qt::ToolTipRole:
      // The tool tip answers in each column of an unsaved row, while the icon and the accessible
      // text are given only in the first one.
      if (!row.saved) return reason();
      return {};
    case Qt::AccessibleTextRole:
      if (first && !row.saved) return Cells(index.row())[0] + ", " + reason();
      return {};
    default:
      return {};
  }
}

// Only the horizontal header has texts; a section out of range must be refused here, because
// ColumnAt() does not check it.
QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return Q(form::Heading(ColumnAt(section)));
  if (role == Qt::ToolTipRole) return Q(form::ToolTip(ColumnAt(section)));
  return {};
}

// Only columns tied to a record field can be edited; setData() refuses the others by the same
// test.
Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() < kColumnCount && ColumnAt(index.column()).field)
    f |= Qt::ItemIsEditable;
  return f;
}

// Returns true only when the text changed and the store reported no error. OnEdited hears of a
// refused number, a failed write and a success, but not of an edit that left the trimmed text as
// it was, which also writes nothing.
bool RecordModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount() ||
      index.column() >= kColumnCount)
    return false;
  const std::optional<form::RecordFieldId> id = ColumnAt(index.column()).field;
  if (!id) return false;
  // A copy is edited, so a text refused below leaves the store's row as it was.
  record::Row row = store_.Rows()[static_cast<std::size_t>(index.row())];
  std::string& field = form::FieldText(row, *id);
  const std::string text = value.toString().trimmed().toStdString();
  if (text == field) return false;
  // Reported with the write flag false: nothing was written, and the window answers with a beep
  // and the status line, without an error box.
  if (form::FieldOf(*id).number && !record::IsOptionalNumber(text)) {
    if (OnEdited) OnEdited(Q(form::status::EditNotNumber(*id, text)), false);
    return false;
  }
  field = text;
  // The edit goes to the store by the row's id, with the whole context and assessment of the copy,
  // in which only this one field differs.
  const std::string error = store_.Edit(row.id, row.context, row.assessment);
  if (!error.empty()) SetNotSaved(row.id, Q(error));
  // Only this row's texts are dropped, to be formed again by Cells(). The test is needed because
  // cells_ is sized at the first request after a Reload() and may still be shorter.
  if (static_cast<std::size_t>(index.row()) < cells_.size())
    cells_[static_cast<std::size_t>(index.row())].clear();
  // The whole row is announced, not just the edited cell: the first column carries the mark of an
  // unsaved row, and the row's texts are formed together.
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kColumnCount - 1));
  if (OnEdited) OnEdited(Q(error), !error.empty());
  return error.empty();
}

// For any change of the rows other than one added at the end. The new count is taken between the
// begin and end calls; the reset makes the view drop its selection and current row, so whoever
// needs them must restore them afterwards, as Refresh() does.
void RecordModel::Reload() {
  beginResetModel();
  ForgetSaved();
  cells_.clear();
  shown_ = store_.Rows().size();
  endResetModel();
}

// Call it after the store took a new row. With 5 rows shown and 6 in the store, row 5 is inserted;
// with 7 in the store, or still 5, the change is not a single addition and the model is reset
// instead.
void RecordModel::Appended() {
  if (store_.Rows().size() != shown_ + 1) {
    Reload();
    return;
  }
  // One row more at the end: told as such, so that the view keeps what it laid out.
  const int last = static_cast<int>(shown_);
  // The count must grow between the begin and end calls: the view compares what it is told here
  // with rowCount().
  beginInsertRows({}, last, last);
  ForgetSaved();
  ++shown_;
  endInsertRows();
}

// Drops the reasons of rows that the store now reports as saved. A row that is not in the store at
// the moment keeps its reason.
void RecordModel::ForgetSaved() {
  if (notSaved_.isEmpty()) return;
  for (const record::Row& row : store_.Rows())
    if (row.saved) notSaved_.remove(Q(row.id));
}

// Emits nothing: the tool tip and the accessible text look the reason up when they are asked for.
// A later reason for the same id replaces the earlier one.
void RecordModel::SetNotSaved(const std::string& id, const QString& reason) {
  notSaved_.insert(Q(id), reason);
}

// ---- RecordWindow ------------------------------------------------------------------------

namespace {

QString Text(texts::Text text) {
  return Q(texts::Get(text));
}

// The key is written in Qt's portable form, which reads the same on each platform and in each
// language; the native form is used only for showing it, in the button's tool tip.
QKeySequence KeyOf(form::RecordAction id) {
  return QKeySequence(Q(form::ActionOf(id).key), QKeySequence::PortableText);
}

// An action of the record window with its words and its key from the description.
QAction* MakeAction(form::RecordAction id, QWidget* owner) {
  const form::RecordActionInfo& info = form::ActionOf(id);
  auto* action = new QAction(Text(info.label), owner);
  if (!info.key.empty()) action->setShortcut(KeyOf(id));
  return action;
}

// A button of an action: its words, its name for a screen reader (the words without the
// mnemonic and the dots), its key in the tool tip; enabled with the action.
QPushButton* Button(std::string_view objectName, texts::Text label, QAction* action) {
  auto* button = new QPushButton(Text(label));
  button->setObjectName(Q(objectName));
  button->setAccessibleName(
      Q(texts::WithoutMnemonic(texts::Get(label))).remove(QStringLiteral("...")));
  // The button only triggers the action, so the menu, the key and the button run the same handler.
  // The second connection carries the action's enabled state to the button whenever the action
  // changes.
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  QObject::connect(action, &QAction::changed, button,
                   [button, action] { button->setEnabled(action->isEnabled()); });
  if (!action->shortcut().isEmpty())
    button->setToolTip(QStringLiteral("%1 (%2)").arg(
        button->accessibleName(), action->shortcut().toString(QKeySequence::NativeText)));
  return button;
}

// Takes the object name and the words from the action's description, so that the button and the
// action cannot differ in them.
QPushButton* Button(form::RecordAction id, QAction* action) {
  const form::RecordActionInfo& info = form::ActionOf(id);
  return Button(info.objectName, info.label, action);
}

// An action of the protocol, named for the tests and for a screen reader's tree.
QAction* ProtocolAction(texts::Text label, const char* objectName, QWidget* owner) {
  auto* action = new QAction(Text(label), owner);
  action->setObjectName(objectName);
  return action;
}

}  // namespace

// Builds and connects the widgets only; the rows are read later, by OpenJournal(). The window has
// no parent, so no parent widget deletes it: that is left to its owner. The record action comes
// from outside and may be null.
RecordWindow::RecordWindow(QAction* record)
    : QWidget(nullptr, Qt::Window),
      journalPath_(Q(record::Journal::DefaultPath())),
      passports_(std::make_unique<record::PassportBook>(
          record::Journal(record::Journal::PassportsPath(journalPath_.toStdString()),
                          record::JournalOf::Passports))),
      store_(std::make_unique<record::Store>(record::Journal(journalPath_.toStdString()))) {
  // A plain pointer is handed over: the window's passports_ goes on owning the book.
  store_->UsePassports(passports_.get());
  setObjectName("RecordWindow");
  setAttribute(Qt::WA_QuitOnClose, false);  // closing the measurement window ends the program
  setWindowTitle(Text(texts::Text::RecordTitle));
  setAccessibleName(windowTitle());

  // The context the next row takes, three fields a line, in the Tab order.
  auto* next = new QGroupBox(Text(texts::Text::NextRowTakes));
  next->setObjectName("NextContext");
  auto* grid = new QGridLayout(next);
  for (const form::RecordField& field : form::ContextFields()) {
    const int place = static_cast<int>(context_.size());
    auto* label = new QLabel(Text(field.label));
    auto* edit = new QLineEdit;
    edit->setObjectName(Q(field.objectName));
    edit->setAccessibleName(Text(field.accessibleName));
    edit->setMinimumWidth(field.width);
    label->setBuddy(edit);
    grid->addWidget(label, place / 3, place % 3 * 2);
    grid->addWidget(edit, place / 3, place % 3 * 2 + 1);
    // textEdited comes only from the operator's typing. With textChanged, the setText() calls in
    // ShowNextContext() would come back here as edits.
    connect(edit, &QLineEdit::textEdited, this, [this] { ContextEdited(); });
    // The edits stand in the order of form::ContextFields(); ContextEdit(), ShowNextContext() and
    // ContextEdited() pair the two lists by index.
    context_.push_back(edit);
  }
  // The object's and the test point's names complete from the ones already used, in any case.
  const auto completer = [this](form::RecordFieldId field) {
    // The list starts empty and is filled by UpdateCompleters(), which relies on the model being a
    // QStringListModel.
    auto* completer = new QCompleter(new QStringListModel(this), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    ContextEdit(field)->setCompleter(completer);
    return completer;
  };
  objects_ = completer(form::RecordFieldId::Object);
  points_ = completer(form::RecordFieldId::Connection);
  // The test points offered depend on the object typed, so a change of the object renews the lists
  // at once.
  connect(ContextEdit(form::RecordFieldId::Object), &QLineEdit::textEdited, this,
          [this] { UpdateCompleters(); });
  // The passport of the object.
  auto* passportAction = new QAction(Text(texts::Text::PassportAction), this);
  connect(passportAction, &QAction::triggered, this,
          [this] { Guarded([this] { EditPassport(); }); });
  auto* passport = new QPushButton(passportAction->text());
  passport->setObjectName("PassportButton");
  passport->setAccessibleName(
      Q(texts::WithoutMnemonic(texts::Get(texts::Text::PassportAction))).remove("..."));
  connect(passport, &QPushButton::clicked, passportAction, &QAction::trigger);

  // The rows.
  model_ = new RecordModel(*store_, this);
  table_ = new RecordTable;
  table_->setObjectName("RecordTable");
  table_->setAccessibleName(Text(texts::Text::MeasurementsName));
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
  for (int c = 0; c < RecordModel::kColumnCount; ++c)
    table_->setColumnWidth(c, form::RecordColumns()[static_cast<std::size_t>(c)].width);
  auto* tableLabel = new QLabel(Text(texts::Text::MeasurementsLabel));
  tableLabel->setBuddy(table_);
  // Three outcomes arrive here: a failed write with its error, which gets a box; a refused text
  // with the flag false, which gets a beep and the status line; and an empty message, which means
  // the change was saved. The message is captured by value because the handler runs later, from
  // the event loop.
  model_->OnEdited = [this](const QString& message, bool writeFailed) {
    // After the editor has closed: an error box must not open inside the commit of an edit.
    QMetaObject::invokeMethod(
        this,
        [this, message, writeFailed] {
          if (writeFailed) {
            WriteFailed(form::status::ChangeNotSaved(message.toStdString()));
          } else if (!message.isEmpty()) {
            QApplication::beep();
            SetStatus(message);
          } else {
            SetStatus(form::status::ChangeSaved());
          }
        },
        Qt::QueuedConnection);
  };

  // Actions: delete and undo, export, close.
  using form::RecordAction;
  deleteAction_ = MakeAction(RecordAction::Delete, this);
  // The key works only while the focus is in the table or its children, so the same key pressed in
  // a context field does not delete rows.
  deleteAction_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(deleteAction_);
  connect(deleteAction_, &QAction::triggered, this,
          [this] { Guarded([this] { DeleteSelected(); }); });
  undoAction_ = MakeAction(RecordAction::UndoDelete, this);
  // Unlike the deletion, the undo answers to its key from anywhere in the window, which is why it
  // is added to the window itself and not only to the table.
  undoAction_->setShortcutContext(Qt::WindowShortcut);
  addAction(undoAction_);
  connect(undoAction_, &QAction::triggered, this, [this] { Guarded([this] { UndoDelete(); }); });
  auto* exportAll = MakeAction(RecordAction::Export, this);
  connect(exportAll, &QAction::triggered, this,
          [this] { Guarded([this] { ExportWithDialog(false); }); });
  auto* exportSelected = MakeAction(RecordAction::ExportSelected, this);
  connect(exportSelected, &QAction::triggered, this,
          [this] { Guarded([this] { ExportWithDialog(true); }); });
  // The protocol of the measurement: of all rows, of the selected ones, or printed.
  auto* protocol = ProtocolAction(texts::Text::ProtocolAction, "ProtocolAction", this);
  connect(protocol, &QAction::triggered, this,
          [this] { Guarded([this] { ProtocolWithDialog(false); }); });
  protocolSelected_ =
      ProtocolAction(texts::Text::ProtocolSelectedAction, "ProtocolSelectedAction", this);
  connect(protocolSelected_, &QAction::triggered, this,
          [this] { Guarded([this] { ProtocolWithDialog(true); }); });
  auto* print = ProtocolAction(texts::Text::ProtocolPrint, "ProtocolPrintAction", this);
  connect(print, &QAction::triggered, this, [this] { Guarded([this] { PrintWithDialog(); }); });
  auto* close = MakeAction(RecordAction::Close, this);
  addAction(close);
  connect(close, &QAction::triggered, this, &QWidget::close);
  if (record != nullptr) addAction(record);  // its key adds the measurement from here too

  delete_ = Button(RecordAction::Delete, deleteAction_);
  undo_ = Button(RecordAction::UndoDelete, undoAction_);
  auto* exportButton = Button(RecordAction::Export, exportAll);
  exportSelected_ = Button(RecordAction::ExportSelected, exportSelected);
  // The table's own list of actions is its context menu, in the order of the addAction() calls:
  // deletion, export and protocol of the selected rows, printing, then the undo.
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* protocolButton = Button("ProtocolButton", texts::Text::ProtocolAction, protocol);
  table_->addAction(exportSelected);
  table_->addAction(protocolSelected_);
  table_->addAction(print);
  exportSelected->setObjectName("ExportSelectedAction");
  deleteAction_->setObjectName("DeleteAction");
  undoAction_->setObjectName("UndoDeleteAction");
  table_->addAction(undoAction_);

  // The status line: a screen reader reads its text (a label given a name would give the name
  // in place of the text).
  status_ = new QLabel;
  status_->setObjectName("StatusLine");
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(delete_);
  buttons->addWidget(undo_);
  buttons->addStretch(1);
  buttons->addWidget(exportButton);
  buttons->addWidget(exportSelected_);
  buttons->addWidget(protocolButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(next);
  auto* overRows = new QHBoxLayout;
  overRows->addWidget(tableLabel);
  overRows->addStretch(1);
  overRows->addWidget(passport);
  layout->addLayout(overRows);
  // The selected row's test point under the rows, each half of the height; a taller window
  // gives both more.
  pane_ = new PointPane;
  auto* split = new QSplitter(Qt::Vertical);
  split->setObjectName("RecordSplitter");
  split->setChildrenCollapsible(false);
  split->addWidget(table_);
  split->addWidget(pane_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);
  layout->addWidget(status_);

  // The context fields and the passport, the point's history and charts, the rows, then the
  // buttons (after the last button the first field again).
  QList<QWidget*> order(context_.begin(), context_.end());
  order << passport << pane_ << table_ << delete_ << undo_ << exportButton << exportSelected_
        << protocolButton;
  // Each call places the second widget right after the first, so the pairs have to be set from the
  // front to the back. It is done after the layouts have taken the widgets in, since setTabOrder()
  // needs both in the same window.
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
  // The table gets its selection model from setModel(), so this connection has to come after that
  // call; another setModel() would bring a new selection model without these connections.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateActions(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { FitColumns(); });
  // The point follows the selected row, and the rows as they change; one look for several
  // changes at once.
  auto* point = new QTimer(this);
  // Starting a timer that is already waiting only starts it again, so a reset followed by a new
  // current row and a new selection ends in one ShowPoint(), run when control is back in the event
  // loop. An added row needs no connection of its own: Add() makes it the current row.
  point->setSingleShot(true);
  point->setInterval(0);
  connect(point, &QTimer::timeout, this, [this] { Guarded([this] { ShowPoint(); }); });
  const auto later = [point] { point->start(); };
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, later);
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, later);
  connect(model_, &QAbstractItemModel::modelReset, this, later);
  connect(model_, &QAbstractItemModel::dataChanged, this, later);
  // After a reset the names offered may be out of date. They are gathered again only when the
  // operator is in one of the two fields, or else when the focus next enters one, so that a
  // refresh does not go through the whole record for lists nobody looks at.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    namesStale_ = true;
    QWidget* focus = QApplication::focusWidget();
    if (focus == ContextEdit(form::RecordFieldId::Object) ||
        focus == ContextEdit(form::RecordFieldId::Connection))
      UpdateCompleters();
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (namesStale_ && (now == ContextEdit(form::RecordFieldId::Object) ||
                        now == ContextEdit(form::RecordFieldId::Connection)))
      UpdateCompleters();
  });
  // No signal has come yet, so the starting state of the actions is set by hand.
  UpdateActions();
  resize(form::kRecordWindowWidth, form::kRecordWindowHeight);
}

// The table and the model read the store: they go before it. The application's focus changes
// are no longer followed: closing the window while it is destroyed moves the focus.
RecordWindow::~RecordWindow() {
  // Qt would cut this connection by itself only in the QObject destructor, when the members used
  // by the handler are already gone.
  disconnect(qApp, nullptr, this, nullptr);
  // As children of the window these two would otherwise be deleted by the base class, after store_
  // has been destroyed. The table goes first because it looks at the model.
  delete table_;
  delete model_;
}

QString RecordWindow::Status() const {
  return status_->text();
}

// Null for a field that is not part of the context. The calls in this file use the result
// unchecked, as they ask only for the object and the connection; check it when asking for another.
QLineEdit* RecordWindow::ContextEdit(form::RecordFieldId field) const {
  const std::span<const form::RecordField> fields = form::ContextFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].id == field) return context_[i];
  return nullptr;
}

// The label always takes the text, but it is told through the focus only while this window is the
// active one.
void RecordWindow::SetStatus(const QString& text) {
  status_->setText(text);
  if (isActiveWindow()) TellThroughFocus(this, text);
}

void RecordWindow::SetStatus(const std::string& text) {
  SetStatus(Q(text));
}

// Passes the pane the rows, the place of the current row and its object's passport. No current row
// gives an empty place and a null passport. The bound is tested because the current index belongs
// to the rows the model last announced, which the store may already have changed.
void RecordWindow::ShowPoint() {
  const std::vector<record::Row>& rows = store_->Rows();
  // The row the operator is on (also when Ctrl and an arrow moved there without selecting it).
  const QModelIndex current = table_->currentIndex();
  std::optional<std::size_t> selected;
  if (current.isValid() && static_cast<std::size_t>(current.row()) < rows.size())
    selected = static_cast<std::size_t>(current.row());
  const record::ObjectPassport* passport =
      selected ? passports_->Find(rows[*selected].context.object) : nullptr;
  pane_->Show(form::ViewOfPoint(rows, selected, passport));
}

// Fills both lists from the names in the rows and the passports: the objects first, then the
// points for the object as it is typed now, trimmed like the text that ContextEdited() keeps.
void RecordWindow::UpdateCompleters() {
  namesStale_ = false;
  const auto names = [](const std::vector<std::string>& known) {
    QStringList list;
    for (const std::string& name : known) list << Q(name);
    return list;
  };
  const std::vector<record::ObjectPassport>& passports = passports_->Objects();
  static_cast<QStringListModel*>(objects_->model())
      ->setStringList(names(form::KnownNames(store_->Rows(), passports, true)));
  const std::string object =
      ContextEdit(form::RecordFieldId::Object)->text().trimmed().toStdString();
  static_cast<QStringListModel*>(points_->model())
      ->setStringList(names(form::KnownNames(store_->Rows(), passports, false, object)));
}

// Takes in what the passports' journal holds now. Damage is reported whenever a refresh returns
// some, except when a refusal at the first reading takes its place.
void RecordWindow::RefreshPassports(bool first) {
  const std::vector<record::Damage> damage = passports_->Refresh();
  const std::string journal =
      QDir::toNativeSeparators(Q(record::Journal::PassportsPath(journalPath_.toStdString())))
          .toStdString();
  // A refusal is said once, when the passports are first read.
  if (first && !passports_->Refused().empty()) {
    SetStatus(form::status::PassportsNotRead(journal, passports_->Refused()));
  } else if (!damage.empty()) {
    SetStatus(form::status::PassportsDamaged(journal, damage));
  }
}

// Edits the passport of the object of the topmost selected row or, with nothing selected, of the
// object the next row takes. The record is refreshed first, so that the selection and the rows
// offered to the form are current.
void RecordWindow::EditPassport() {
  OpenJournal();
  Refresh();
  const std::vector<record::Row> selected = SelectedRows();
  const std::string object =
      selected.empty() ? store_->NextContext().object : selected.front().context.object;
  record::ObjectPassport passport =
      form::PassportToEdit(passports_->Find(object), object, store_->Rows());
  PassportDialog dialog(passport, this);
  if (dialog.exec() != QDialog::Accepted) return;
  passport = dialog.Passport();
  // The dialog may have stood open for long, so the passports are read again before the save and
  // not only before the edit.
  RefreshPassports();
  const std::string error = passports_->Save(passport);
  ShowPoint();
  UpdateCompleters();
  if (!error.empty()) {
    WriteFailed(form::status::PassportNotSaved(passport.name, error));
  } else {
    SetStatus(form::status::PassportSaved(passport.name));
  }
}

// Does its work once; a later call returns an empty text. The first returns what was wrong with
// the rows' journal, as it stands in the status line, so that Add() can keep it above its own
// message. The passports are read first, so the book given to the store has been read by the time
// the store opens.
QString RecordWindow::OpenJournal() {
  if (opened_) return {};
  opened_ = true;
  RefreshPassports(true);
  const std::vector<record::Damage> damage = store_->Open();
  model_->Reload();
  table_->scrollToBottom();
  ShowNextContext();
  const std::string journal = QDir::toNativeSeparators(journalPath_).toStdString();
  if (!store_->Refused().empty()) {
    SetStatus(form::status::NotRead(journal, store_->Refused()));
  } else if (!damage.empty()) {
    ReportDamage(damage);
  } else {
    return {};
  }
  return Status();
}

void RecordWindow::ReportDamage(const std::vector<record::Damage>& damage) {
  SetStatus(form::status::Damaged(QDir::toNativeSeparators(journalPath_).toStdString(), damage));
}

// The columns start at the widths of the description and widen to what the rows in view hold
// (the header's precision bounds the rows measured); a width the operator chose is kept unless
// the texts need more.
void RecordWindow::FitColumns() {
  // Before the window is shown there is no view to measure; Open() and Add() therefore call this
  // after show().
  if (!isVisible()) return;
  for (int c = 0; c < RecordModel::kColumnCount; ++c) {
    const int listed = form::RecordColumns()[static_cast<std::size_t>(c)].width;
    // A column listed at 80 whose texts need 95 becomes 95 at the first fitting. Widened by the
    // operator to 120 it stays at 120; narrowed to 60 it goes back to 95 at the next fitting.
    // Nothing here makes a column narrower.
    const int needed = std::max(table_->ContentWidth(c), fitted_ ? table_->columnWidth(c) : listed);
    table_->setColumnWidth(c, needed);
  }
  fitted_ = true;
}

// The journal is read before the window shows, so it appears with its rows. The widths are fitted
// after show(), since FitColumns() does nothing while the window is hidden.
void RecordWindow::Open() {
  OpenJournal();
  show();
  FitColumns();
  raise();
  activateWindow();
  // The table takes the focus only when no widget of the window holds it yet; on a later opening
  // the operator's place is kept.
  if (!table_->hasFocus() && focusWidget() == nullptr) table_->setFocus(Qt::OtherFocusReason);
}

// Takes in the changes of other windows. It does nothing before the journal is opened, and nothing
// while a cell is being edited, because the reset would close the editor and lose the typed text.
void RecordWindow::Refresh() {
  if (!opened_ || table_->Editing()) return;
  // The selection and the view stay on the same rows: their ids taken before the rows change.
  std::set<std::string> selected;
  for (const record::Row& row : SelectedRows()) selected.insert(row.id);
  const QModelIndex current = table_->currentIndex();
  std::string currentId;
  if (current.isValid() && static_cast<std::size_t>(current.row()) < store_->Rows().size())
    currentId = store_->Rows()[static_cast<std::size_t>(current.row())].id;
  const int scroll = table_->verticalScrollBar()->value();
  RefreshPassports();
  const std::vector<record::Damage> damage = store_->Refresh();
  // Nothing other windows changed: the rows, the selection and the view stay as they are.
  if (store_->ChangesTaken() == changesShown_ &&
      model_->rowCount() == static_cast<int>(store_->Rows().size())) {
    ShowNextContext();
    UpdateActions();
    if (!damage.empty()) ReportDamage(damage);
    return;
  }
  // Remembered before the reload, so that the next call with no new change leaves the view alone.
  changesShown_ = store_->ChangesTaken();
  model_->Reload();
  QItemSelection selection;
  const std::vector<record::Row>& rows = store_->Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i);
    // The row is found again by id, as its position may have moved; NoUpdate makes it current
    // without selecting it. The old index no longer points to a row after the reset, but its
    // column number can still be read, and it is -1 when there was no current cell, hence the
    // max().
    if (rows[i].id == currentId)
      table_->selectionModel()->setCurrentIndex(model_->index(r, std::max(current.column(), 0)),
                                                QItemSelectionModel::NoUpdate);
    if (selected.count(rows[i].id) != 0)
      selection.select(model_->index(r, 0), model_->index(r, RecordModel::kColumnCount - 1));
  }
  // The rows are selected in one call, so the selection handlers run once and not for each row. A
  // row that was deleted elsewhere is not found above and drops out of the selection.
  table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // Set last, because making a row current can scroll the table.
  table_->verticalScrollBar()->setValue(scroll);
  ShowNextContext();
  UpdateActions();
  if (!damage.empty()) ReportDamage(damage);
}

// Adds one measurement as the last row, makes it the current and only selected one, and returns
// its number counted from 1 together with whether it was saved. The number is default when the
// record has no row to show.
RecordWindow::Added RecordWindow::Add(const record::Measurement& measurement) {
  // What opening the journal found, kept above the row's outcome and shown at once, without
  // taking the keyboard from the measurement window.
  const QString opening = OpenJournal();
  if (!opening.isEmpty() && !isVisible()) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    FitColumns();
  }
  // The rows of other windows are taken in and shown first, so the new row is normally the only
  // one more and Appended() can insert it without a reset.
  Refresh();
  // An error does not end the work here: the last row is shown and selected all the same, then
  // marked with the reason and reported as not saved.
  const std::string error = store_->Add(measurement);
  model_->Appended();
  ShowNextContext();  // the test plan's next point
  const int last = model_->rowCount() - 1;
  if (last < 0) return {};
  const record::Row& row = store_->Rows().back();
  const QModelIndex added = model_->index(last, 0);
  table_->selectionModel()->setCurrentIndex(
      added, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(added);
  UpdateActions();
  if (error.empty()) {
    SetStatus((opening.isEmpty() ? QString() : opening + '\n') +
              Q(form::status::Recorded(last + 1, row)));
  } else {
    model_->SetNotSaved(row.id, Q(error));
    WriteFailed(form::status::RowNotSaved(last + 1, error));
  }
  return {last + 1, error.empty()};
}

// The status line is set before the box opens, so the text is still there to read once the box is
// closed.
void RecordWindow::WriteFailed(const std::string& status) {
  SetStatus(status);
  ShowErrorBox(status);
}

// For something that cannot be done now: a beep and the status line, with no box to close.
void RecordWindow::Refuse(form::Refusal why) {
  QApplication::beep();
  SetStatus(form::status::Refused(why));
}

// Puts the store's next context into the fields. A blank row serves as the carrier, because
// form::FieldText() finds a field by its id in a row.
void RecordWindow::ShowNextContext() {
  record::Row next;
  next.context = store_->NextContext();
  const std::span<const form::RecordField> fields = form::ContextFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const QString text = Q(form::FieldText(next, fields[i].id));
    // The field with the focus is left alone, so that a refresh does not replace what the operator
    // is typing; an equal text is not set again.
    if (context_[i]->text() != text && !context_[i]->hasFocus()) context_[i]->setText(text);
  }
}

// Reads all the context fields after each keystroke and hands them to the store, even when one
// that should hold a number does not: that is only warned of in the status line.
void RecordWindow::ContextEdited() {
  record::Row next;
  const std::span<const form::RecordField> fields = form::ContextFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    form::FieldText(next, fields[i].id) = context_[i]->text().trimmed().toStdString();
  store_->SetNextContext(next.context);
  const QString notNumber = Q(form::status::NextNotNumber(next.context));
  if (!notNumber.isEmpty()) {
    // Each keystroke comes through here, so the same warning is not set, and told, again.
    if (notNumber != Status()) SetStatus(notNumber);
  } else if (!nextNotNumber_.isEmpty() && Status() == nextNotNumber_) {
    // The line is cleared only if it still shows the warning set from here. If another message,
    // such as a saved change, has replaced it meanwhile, that message stays.
    SetStatus(QString());
  }
  nextNotNumber_ = notNumber;
}

// The selected rows as positions in the store, in ascending order. The selection model lists them
// in no order to rely on, and the export, the protocol and the choice of the topmost row need the
// order of the record.
std::vector<std::size_t> RecordWindow::SelectedPlaces() const {
  std::vector<std::size_t> places;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    if (index.row() < static_cast<int>(store_->Rows().size()))
      places.push_back(static_cast<std::size_t>(index.row()));
  std::sort(places.begin(), places.end());
  return places;
}

// Returns copies, so they stay valid when a Refresh() or a deletion changes the store's rows
// afterwards.
std::vector<record::Row> RecordWindow::SelectedRows() const {
  std::vector<record::Row> rows;
  for (const std::size_t i : SelectedPlaces()) rows.push_back(store_->Rows()[i]);
  return rows;
}

void RecordWindow::DeleteSelected() {
  const std::vector<record::Row> rows = SelectedRows();
  if (rows.empty()) {
    QApplication::beep();
    return;
  }
  std::vector<std::string> ids;
  // The ids are taken before Refresh(), which may move the rows to other positions; the deletion
  // then works on ids only.
  for (const record::Row& row : rows) ids.push_back(row.id);
  int first = model_->rowCount();
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    first = std::min(first, index.row());
  Refresh();
  const std::string error = store_->Delete(ids);
  model_->Reload();
  // The row after the deleted ones becomes the current row.
  const int next = std::min(first, model_->rowCount() - 1);
  if (next >= 0)
    table_->selectionModel()->setCurrentIndex(
        model_->index(next, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  UpdateActions();
  if (!error.empty()) {
    WriteFailed(form::status::DeletionNotSaved(rows.size(), error));
  } else {
    SetStatus(form::status::Deleted(rows.size()));
  }
}

// Refreshes before counting, so that rows from other windows taken in by the refresh are not
// counted among those that came back.
void RecordWindow::UndoDelete() {
  if (!store_->CanUndoDelete()) {
    QApplication::beep();
    return;
  }
  Refresh();
  const std::size_t before = store_->Rows().size();
  const std::string error = store_->UndoDelete();
  model_->Reload();
  UpdateActions();
  // The min() keeps the unsigned difference from wrapping: 8 rows before and 10 after give 2,
  // while 8 before and 7 after give 7 - 7 = 0.
  const std::size_t back = store_->Rows().size() - std::min(before, store_->Rows().size());
  if (!error.empty()) {
    WriteFailed(form::status::UndoNotSaved(error));
  } else {
    SetStatus(form::status::Back(back));
  }
}

// Besides the selection's signal, the methods that reload the model call this themselves: a reset
// empties the selection without sending selectionChanged.
void RecordWindow::UpdateActions() {
  const bool selected = table_->selectionModel()->hasSelection();
  deleteAction_->setEnabled(selected);
  exportSelected_->setEnabled(selected);
  protocolSelected_->setEnabled(selected);
  undoAction_->setEnabled(store_->CanUndoDelete());
  delete_->setEnabled(selected);
  undo_->setEnabled(store_->CanUndoDelete());
}

// Only the decimal sign of the user's locale decides; anything but a comma gives the dialect with
// a point.
record::CsvDialect RecordWindow::LocaleDialect() {
  return QLocale().decimalPoint() == QStringLiteral(",") ? record::CsvDialect::DecimalComma
                                                         : record::CsvDialect::DecimalPoint;
}

// Returns the error text, or an empty one when the file was written; the status line is set either
// way, and opening a box is left to the caller.
QString RecordWindow::ExportTo(const QString& path, bool selectedOnly, record::CsvDialect dialect) {
  const std::vector<std::size_t> chosen = ChosenPlaces(selectedOnly);
  std::vector<int> numbers;
  // A row keeps the number it has in the table even when only some are exported: the rows at
  // places 2 and 5 go out as 3 and 6, not as 1 and 2.
  for (const std::size_t i : chosen) numbers.push_back(static_cast<int>(i) + 1);
  const std::string csv = record::ExportCsv(store_->Rows(), chosen, dialect, numbers,
                                            passports_->Objects(), texts::Current());
  // QSaveFile writes beside the target and puts the new file in its place only at commit(). If
  // opening or writing falls short, the chain stops before that and an existing file keeps its
  // content.
  QSaveFile file(path);
  const bool written =
      file.open(QIODevice::WriteOnly) &&
      file.write(csv.data(), static_cast<qint64>(csv.size())) == static_cast<qint64>(csv.size()) &&
      file.commit();
  const std::string shown = QDir::toNativeSeparators(path).toStdString();
  if (!written) {
    const QString message = Q(form::status::NotExported(shown, file.errorString().toStdString()));
    SetStatus(message);
    return message;
  }
  SetStatus(form::status::Exported(chosen.size(), shown));
  return {};
}

// Both file types end in .csv, so the type chosen in the dialog is what tells the dialect. The
// locale only sets which type is chosen at first.
void RecordWindow::ExportWithDialog(bool selectedOnly) {
  const auto filter = [](record::CsvDialect dialect) {
    return Q(form::CsvFileType(dialect)) + QStringLiteral(" (*.csv)");
  };
  const QString point = filter(record::CsvDialect::DecimalPoint);
  const QString comma = filter(record::CsvDialect::DecimalComma);
  QFileDialog dialog(
      this, Text(selectedOnly ? texts::Text::ExportSelectedTitle : texts::Text::ExportTitle));
  dialog.setObjectName("ExportDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setNameFilters({point, comma});
  dialog.selectNameFilter(LocaleDialect() == record::CsvDialect::DecimalComma ? comma : point);
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  dialog.selectFile(
      Q(form::ExportFileName(QDate::currentDate().toString(Qt::ISODate).toStdString())));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The filter's text is compared with the very string offered above, so both must come from the
  // same helper; anything else counts as the decimal point.
  const record::CsvDialect dialect = dialog.selectedNameFilter() == comma
                                         ? record::CsvDialect::DecimalComma
                                         : record::CsvDialect::DecimalPoint;
  const QString error = ExportTo(dialog.selectedFiles().first(), selectedOnly, dialect);
  if (!error.isEmpty()) ShowErrorBox(error.toStdString());
}

// Positions in the store in ascending order: the selected ones, or 0 to n - 1 for the whole
// record. Either can be empty, which NoRowsFor() tests before a dialog opens.
std::vector<std::size_t> RecordWindow::ChosenPlaces(bool selectedOnly) const {
  if (selectedOnly) return SelectedPlaces();
  std::vector<std::size_t> all(store_->Rows().size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

record::ProtocolInput RecordWindow::ProtocolOf(std::vector<std::size_t> chosen,
                                               const record::ProtocolSettings& settings) const {
  record::ProtocolInput input;
  // A pointer into the store, not a copy: use the input before the store's rows change again.
  input.record = &store_->Rows();
  input.chosen = std::move(chosen);
  input.passports = passports_->Objects();
  input.settings = settings;
  // The first ten characters of the local time serve as the date, here as in the proposed file
  // name.
  input.date = record::NowLocal().substr(0, 10);
  input.language = texts::Current();
  return input;
}

// True means there is nothing to make a protocol of, and the operator has already been told so.
bool RecordWindow::NoRowsFor(bool selectedOnly) {
  if (!ChosenPlaces(selectedOnly).empty()) return false;
  QApplication::beep();
  SetStatus(Text(texts::Text::ProtocolNoRows));
  return true;
}

// Loads the kept settings, lets the operator edit them and saves them again; false means that the
// dialog was cancelled. Trouble with the settings file does not stop the protocol: it is gathered
// in settingsNote_, because the message of the outcome would otherwise replace it in the status
// line.
bool RecordWindow::AskSettings(record::ProtocolSettings& settings) {
  settingsNote_.clear();
  const std::string path = record::SettingsPath(journalPath_.toStdString());
  const std::string notRead = record::LoadSettings(path, settings);
  if (!notRead.empty()) {
    // The dialog then starts from blank fields, not from whatever a failed reading may have left
    // in them.
    settings = {};
    settingsNote_ = Q(texts::Format(texts::Text::SettingsNotRead, {notRead}));
    SetStatus(settingsNote_);
  }
  ProtocolSettingsDialog dialog(settings, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  settings = dialog.Settings();
  // The protocol is made from what was typed even when it could not be kept.
  const std::string notSaved = record::SaveSettings(path, settings);
  if (!notSaved.empty()) {
    const QString note = Q(texts::Format(texts::Text::SettingsNotSaved, {notSaved}));
    // Both troubles can happen in one run; the reading's note then stands above the saving's.
    settingsNote_ = settingsNote_.isEmpty() ? note : settingsNote_ + '\n' + note;
    SetStatus(settingsNote_);
  }
  return true;
}

// Puts the gathered note above the outcome and clears it, so that it is shown with one protocol
// only and not with the next.
void RecordWindow::SetProtocolStatus(const std::string& outcome) {
  SetStatus(settingsNote_.isEmpty() ? Q(outcome) : settingsNote_ + '\n' + Q(outcome));
  settingsNote_.clear();
}

// Like ExportTo(), returns an empty text for success and leaves the box to the caller. The path is
// encoded for the file system to open the file, while the message shows it with the platform's
// separators.
QString RecordWindow::ProtocolTo(const QString& path, bool selectedOnly,
                                 const record::ProtocolSettings& settings) {
  const std::vector<std::size_t> chosen = ChosenPlaces(selectedOnly);
  const std::size_t rows = chosen.size();
  const std::string error = record::WriteProtocolFile(ProtocolOf(chosen, settings),
                                                      QFile::encodeName(path).toStdString());
  const std::string shown = QDir::toNativeSeparators(path).toStdString();
  if (!error.empty()) {
    const std::string message = form::status::ProtocolNotWritten(shown, error);
    SetProtocolStatus(message);
    return Q(message);
  }
  SetProtocolStatus(form::status::ProtocolWritten(shown, rows));
  return {};
}

// Prints to a printer that is already set up. On failure it returns false with the reason in the
// status line, from where PrintWithDialog() takes the text for its box.
bool RecordWindow::PrintTo(QPrinter& printer, const record::ProtocolSettings& settings) {
  // The rows selected, or all of them when none is.
  std::vector<std::size_t> chosen = ChosenPlaces(true);
  if (chosen.empty()) chosen = ChosenPlaces(false);
  if (chosen.empty()) {
    // Called for its beep and its message; the answer is known here.
    NoRowsFor(false);
    return false;
  }
  // Counted now, because chosen is moved away below and the message at the end still needs the
  // number.
  const std::size_t rows = chosen.size();
  // The header and the conclusion on portrait pages, the table of rows on landscape ones, as
  // in the document: each part laid out on the pages of its own orientation.
  QPainter painter;
  bool begun = false;
  bool failed = false;
  for (const record::PrintedPart& part :
       record::ProtocolPrintParts(ProtocolOf(std::move(chosen), settings))) {
    // The orientation has to be set before the page it applies to is started: before begin() for
    // the first part, before newPage() for the later ones.
    printer.setPageOrientation(part.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!begun) {
      // begin() already opens the first page, so only the parts after the first one ask for a new
      // page.
      failed = !painter.begin(&printer);
      if (failed) break;
      begun = true;
    } else if (!printer.newPage()) {
      failed = true;
      break;
    }
    QTextDocument document;
    // The text is laid out with the printer's resolution, not the screen's, so that the sizes of
    // the fonts and the page size in printer pixels below fit together.
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 11));
    document.setHtml(Q(part.html));
    // Read anew for each part, as width and height change places with the orientation.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    document.setPageSize(page.size());
    for (int p = 0; p < document.pageCount(); ++p) {
      if (p > 0 && !printer.newPage()) break;
      painter.save();
      // The document is one tall strip cut into pages. For p = 2 and a page height of 1000 the
      // painter moves up by 2000 and draws the band from 2000 to 3000, which lands at the top of
      // the paper. save() and restore() keep the shifts from adding up.
      painter.translate(0, -p * page.height());
      document.drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
      painter.restore();
    }
  }
  // The job is closed before the printer's state is read below; a painter that never began has
  // nothing to end.
  if (begun) painter.end();
  // The output file's name is set when the printer prints to a file; otherwise the message names
  // the printer.
  const QString where = printer.outputFileName().isEmpty()
                            ? printer.printerName()
                            : QDir::toNativeSeparators(printer.outputFileName());
  if (failed || printer.printerState() == QPrinter::Error) {
    SetProtocolStatus(form::status::ProtocolNotPrinted(where.toStdString()));
    return false;
  }
  SetProtocolStatus(form::status::ProtocolPrinted(where.toStdString(), rows));
  return true;
}

// The rows are brought up to date and checked before anything is asked, so the operator does not
// fill in the settings for an empty protocol.
void RecordWindow::ProtocolWithDialog(bool selectedOnly) {
  OpenJournal();
  Refresh();
  if (NoRowsFor(selectedOnly)) return;
  record::ProtocolSettings settings;
  if (!AskSettings(settings)) return;
  QFileDialog dialog(this, Text(texts::Text::ProtocolSaveTitle));
  dialog.setObjectName("ProtocolSaveDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("docx"));
  dialog.setNameFilter(Text(texts::Text::ProtocolFileType) + QStringLiteral(" (*.docx)"));
  dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  dialog.selectFile(Q(form::ProtocolFileName(record::NowLocal().substr(0, 10))));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    // The protocol was given up, so the note has no outcome to stand above; the settings typed
    // were already handed to SaveSettings() in AskSettings().
    settingsNote_.clear();
    return;
  }
  const QString error = ProtocolTo(dialog.selectedFiles().first(), selectedOnly, settings);
  if (!error.isEmpty()) ShowErrorBox(error.toStdString());
}

void RecordWindow::PrintWithDialog() {
  OpenJournal();
  Refresh();
  // The whole record is checked, not the selection, because PrintTo() falls back to all rows when
  // none is selected.
  if (NoRowsFor(false)) return;
  record::ProtocolSettings settings;
  if (!AskSettings(settings)) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("ProtocolPrintDialog");
  if (dialog.exec() != QDialog::Accepted) {
    settingsNote_.clear();
    return;
  }
  // PrintTo() has just set the status line, so the box repeats the same words, with any note on
  // the settings above them.
  if (!PrintTo(printer, settings)) ShowErrorBox(Status().toStdString());
}

// The event comes both when the window gains and when it loses the front, so isActiveWindow()
// picks out the gain. Refresh() itself turns the call away before the journal is opened and during
// the editing of a cell.
void RecordWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Rows another window added show when this one comes to the front.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Refresh();
}

}  // namespace tgdelta::ui
