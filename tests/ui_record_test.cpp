// The measurement record in the window, driven by real key and mouse events on a real X server:
// the key and the result boxes' menu add what the window shows, the record window shows,
// edits, deletes and exports the rows, and the journal on disk holds them. Each test has a
// data folder of its own (XDG_DATA_HOME). The record speaks the language of the environment
// (ui_record_ru: Russian, ui_record and ui_record_en: English): the expected texts are written
// out in both.
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "form/record_window.h"
#include "latin_words.h"
#include "qt/record_window.h"
#include "qt/startup.h"
#include "record/csv.h"
#include "record/store.h"
#include "record/texts.h"
#include "ui_fixture.h"
#include "ui_record_texts.h"

namespace form = tgdelta::form;
namespace texts = tgdelta::texts;

using tgdelta::record::CsvDialect;
using tgdelta::record::Row;
using tgdelta::ui::RecordModel;
using tgdelta::ui::RecordWindow;
using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::Q;
using tgdelta::uitest::Russian;
using tgdelta::uitest::Tr;
using tgdelta::uitest::TypeText;
using tgdelta::uitest::WindowFixture;

namespace {

// The model's column of an export's column.
int Col(tgdelta::record::Column column) {
  return RecordModel::ColumnOf(column);
}

// What a row holds of the measurement, as one text: mode, choices, readings, results.
QString Measured(const Row& row) {
  const auto& m = row.measurement;
  return QStringList{m.twoPhase ? "2" : "1",
                     m.co50_7 ? "50.7" : "49.71",
                     m.r4_3183 ? "3183" : "318.3",
                     Q(m.readings[0]),
                     Q(m.readings[1]),
                     Q(m.readings[2]),
                     Q(m.readings[3]),
                     Q(m.tg),
                     Q(m.cx)}
      .join('|');
}

// Runs tgdelta-calc --check-record on a file: its exit status and output.
std::pair<int, QString> CheckRecord(const QString& path) {
  QProcess calc;
  calc.setProcessChannelMode(QProcess::MergedChannels);
  calc.start(TGDELTA_CALC_PATH, {"--check-record", path});
  if (!calc.waitForFinished(30000)) return {-1, "did not finish"};
  return {calc.exitCode(), QString::fromUtf8(calc.readAll())};
}

}  // namespace

class RecordTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  std::unique_ptr<QTemporaryDir> data_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

  QString JournalPath() const { return data_->path() + "/tgdelta/record.journal"; }
  // The record window, if the window has made it.
  RecordWindow* Shown() { return w_.Form().RecordIfMade(); }
  const std::vector<Row>& Rows() { return F().Record()->Store().Rows(); }
  // The rows on disk, as another window would read them.
  std::vector<Row> RowsOnDisk() const {
    tgdelta::record::Store store{tgdelta::record::Journal(JournalPath().toStdString())};
    store.Open();
    return store.Rows();
  }
  QString ShownResults() { return F().StaticText1->text() + "|" + F().StaticText2->text(); }

  // The key that adds, pressed in the control that has the focus.
  static void AddKey() { WindowFixture::Key(Qt::Key_R, Qt::ControlModifier); }
  void OpenRecordWindow() {
    QVERIFY(F().isActiveWindow());
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Shown() != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(Shown()));
  }
  void BackToTheMeasurementWindow() {
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
  }

  // Picks an action of a context menu (of a result box, of the table's rows) with the mouse;
  // with no name given the menu is only read and closed.
  void PickFromMenu(QWidget* box, const QString& objectName, QStringList* seen = nullptr,
                    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
    bool clicked = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || clicked) return;
      for (QAction* a : menu->actions()) {
        if (seen != nullptr)
          *seen << (a->isSeparator()
                        ? QString("--")
                        : a->text() + "\t" +
                              (a->isShortcutVisibleInContextMenu() ? a->shortcut().toString()
                                                                   : QString()));
        if (!objectName.isEmpty() && a->objectName() == objectName) {
          clicked = true;
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
      }
      if (objectName.isEmpty()) {
        clicked = true;
        QTest::keyClick(menu, Qt::Key_Escape);
      }
    });
    poll.start();
    QContextMenuEvent menuEvent(reason, QPoint(10, 10), box->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(box, &menuEvent);
    QTRY_VERIFY(clicked);  // a field's own menu opens without waiting for it
    poll.stop();
  }

  // The table's cell of row `row` (0-based) and `column`, made current by clicks and keys.
  void GoToCell(int row, int column) {
    tgdelta::ui::RecordTable* table = Shown()->Table();
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
    QCOMPARE(table->currentIndex(), index);
  }
  // Types `text` into the current cell's editor (F2 opens it) and commits it with Enter.
  void EditCell(const QString& text) {
    tgdelta::ui::RecordTable* table = Shown()->Table();
    QTest::keyClick(table, Qt::Key_F2);
    QTRY_VERIFY(table->Editing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!table->Editing());
  }

  // The export through the dialog: the file name typed into it, the dialect picked from its
  // list of file types when given.
  void ExportWithTheDialog(QPushButton* button, const QString& path,
                           std::optional<CsvDialect> dialect) {
    bool handled = false;
    w_.ExpectDialogs([&](QDialog* d) {
      auto* dialog = qobject_cast<QFileDialog*>(d);
      QVERIFY(dialog != nullptr);
      handled = true;
      if (dialect) {
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types != nullptr);
        const QString wanted = Q(form::CsvFileType(*dialect)) + " (*.csv)";
        const int index = types->findText(wanted);
        QVERIFY2(index >= 0, qPrintable(wanted));
        types->setCurrentIndex(index);
      }
      dialog->setDirectory(QFileInfo(path).path());
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name != nullptr);
      name->setFocus();
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, QFileInfo(path).fileName());
      QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(handled);
    QTRY_VERIFY(QFile::exists(path));
  }

  static tgdelta::record::CsvImport ReadCsv(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return tgdelta::record::ImportCsv(file.readAll().toStdString());
  }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() {
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid());
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
    w_.Open();
  }
  void cleanup() {
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
    w_.Close();
    data_.reset();
  }

  // The key takes the fields' texts, the choices, the mode and the result boxes' texts exactly
  // (blank in front of the exponent form included), keeps the focus and the caret where they
  // were, and writes the journal only from the first row on.
  void the_key_adds_what_the_window_shows() {
    QVERIFY(Shown() == nullptr);  // nothing of the record at start
    WindowFixture::Type("0.012\r1000");
    QCOMPARE(ShownResults(), QString("1.20|161.4"));
    QVERIFY(!QFile::exists(data_->path() + "/tgdelta"));
    F().Edit4->setCursorPosition(2);
    AddKey();
    QCOMPARE(WindowFixture::Focused(), F().Edit4);
    QCOMPARE(F().Edit4->cursorPosition(), 2);
    QCOMPARE(F().Edit4->text(), QString("1000"));  // no character reached the field
    QCOMPARE(ShownResults(), QString("1.20|161.4"));
    QVERIFY(Shown() != nullptr && !Shown()->isVisible());  // the record window stays closed
    // Two-phase, Co 49.71, R4 318.3.
    QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(F().RadioButton2, Qt::LeftButton, {}, QPoint(8, 8));
    F().Edit1->setFocus(Qt::TabFocusReason);
    WindowFixture::Type("0.03\r53.7927");
    const QString twoPhase = ShownResults();
    QVERIFY(!twoPhase.trimmed().startsWith('|'));
    AddKey();
    // The exponent form, whose leading blank is part of the text.
    QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(F().RadioButton3, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(F().RadioButton1, Qt::LeftButton, {}, QPoint(8, 8));
    F().Edit2->setFocus(Qt::TabFocusReason);
    WindowFixture::Type("64" + QString(34, '0') + "\r1");
    QCOMPARE(F().StaticText1->text(), QString(" 6.4E+0037"));
    AddKey();
    const QStringList expected{
        "1|50.7|3183|0.012|1000|||1.20|161.4", "2|49.71|318.3|0.012|1000|0.03|53.7927|" + twoPhase,
        "1|50.7|3183|64" + QString(34, '0') + "|1||| 6.4E+0037|" + F().StaticText2->text()};
    QStringList inWindow, onDisk;
    for (const Row& row : Rows()) inWindow << Measured(row);
    for (const Row& row : RowsOnDisk()) onDisk << Measured(row);
    QCOMPARE(inWindow, expected);
    QCOMPARE(onDisk, expected);
    for (const Row& row : Rows()) QVERIFY(row.saved);
    QCOMPARE(CheckRecord(JournalPath()).first, 0);
  }

  // The result boxes' menu: Copy, then both record actions with their keys.
  void add_and_open_from_the_result_box_menu() {
    WindowFixture::Type("0.5\r100");
    QStringList seen;
    PickFromMenu(F().StaticText2, "RecordAddAction", &seen);
    QCOMPARE(seen,
             (QStringList{"&Copy\t", "--", Tr("A&dd to record", "Записать в &журнал") + "\tCtrl+R",
                          Tr("&Open record...", "&Открыть журнал...") + "\tCtrl+Shift+R"}));
    QTRY_COMPARE(QApplication::focusWidget(), F().Edit4);  // the focus stays in the field
    QCOMPARE(Rows().size(), std::size_t{1});
    QCOMPARE(Measured(Rows()[0]), QString("1|50.7|3183|0.5|100|||50.00|1613.8"));
    QVERIFY(!Shown()->isVisible());
    PickFromMenu(F().StaticText1, "RecordOpenAction");
    QVERIFY(QTest::qWaitForWindowActive(Shown()));
    QCOMPARE(Shown()->Model()->rowCount(), 1);
    QCOMPARE(Shown()->Model()->index(0, Col(tgdelta::record::kCx)).data().toString(),
             QString("1613.8"));
    // At its default size the window shows whole the columns a person reads first, in their
    // order: No., date, object, connection, voltage, tg δ, Cx, verdict.
    tgdelta::ui::RecordTable* table = Shown()->Table();
    QCOMPARE(Shown()->size(), QSize(form::kRecordWindowWidth, form::kRecordWindowHeight));
    const tgdelta::record::Column first[] = {
        tgdelta::record::kNumber,     tgdelta::record::kWhen,    tgdelta::record::kObject,
        tgdelta::record::kConnection, tgdelta::record::kVoltage, tgdelta::record::kTg,
        tgdelta::record::kCx,         tgdelta::record::kVerdict};
    for (int c = 0; c < 8; ++c) {
      QCOMPARE(Col(first[c]), c);
      const QRect cell = table->visualRect(table->model()->index(0, c));
      QVERIFY2(table->viewport()->rect().contains(cell), qPrintable(QString::number(c)));
    }
  }

  // Blank results, or results left from other readings, add nothing and say why.
  void nothing_is_added_without_results_of_the_readings() {
    AddKey();  // blank at start
    QVERIFY(Shown() != nullptr);
    QCOMPARE(Shown()->Status(), Tr("Nothing recorded: the results are blank.",
                                   "Ничего не записано: результаты пусты."));
    WindowFixture::Type("0.5");
    AddKey();  // R3 missing: the boxes are blank
    QCOMPARE(ShownResults(), QString(" | "));
    QCOMPARE(Shown()->Status(), Tr("Nothing recorded: the results are blank.",
                                   "Ничего не записано: результаты пусты."));
    QVERIFY(!QFile::exists(data_->path() + "/tgdelta"));
    // A reading pasted with the mouse leaves the results of the one before it.
    WindowFixture::Type("\r100");
    WindowFixture::PasteWithMouse(F().Edit4, "200");
    QCOMPARE(ShownResults(), QString("50.00|1613.8"));
    AddKey();
    QVERIFY2(Shown()->Status().startsWith(
                 Tr("Nothing recorded: the results shown are not those",
                    "Ничего не записано: показанные результаты не соответствуют")),
             qPrintable(Shown()->Status()));
    QVERIFY(!QFile::exists(JournalPath()));
    // The release of Ctrl was a key released in the field: it computed the pasted reading.
    QCOMPARE(ShownResults(), QString("50.00|806.9"));
    AddKey();
    QCOMPARE(Rows().size(), std::size_t{1});
    QCOMPARE(Measured(Rows()[0]), QString("1|50.7|3183|0.5|200|||50.00|806.9"));
    QCOMPARE(Shown()->Status(), Tr("Row 1 recorded: tg δ 50.00 %, Cx 806.9 pF.",
                                   "Строка 1 записана: tg δ 50.00 %, Cx 806.9 пФ."));
  }

  // The record window from the keyboard alone: the context of the next row typed through the
  // mnemonics, kept for the rows after it; names for a screen reader; the tab order.
  void record_window_from_the_keyboard() {
    WindowFixture::Type("0.5\r100");
    AddKey();
    OpenRecordWindow();
    RecordWindow* r = Shown();
    QCOMPARE(r->Table()->currentIndex().row(), 0);  // the newest row
    // The mnemonics in English and in Russian.
    const struct {
      Qt::Key mnemonic;
      const char* russian;
      const char* name;
      const char* typed;
    } fields[] = {{Qt::Key_O, "О", "ObjectEdit", "Т-1 ТДН-16000"},
                  {Qt::Key_C, "Т", "ConnectionEdit", "CHL"},
                  {Qt::Key_V, "Н", "VoltageEdit", "10"},
                  {Qt::Key_T, "Е", "TemperatureEdit", "18,5"},
                  {Qt::Key_H, "В", "HumidityEdit", "60"},
                  {Qt::Key_N, "П", "NoteEdit", "after repair"}};
    const auto russianKey = [](const char* letter) {
      return static_cast<Qt::Key>(QString::fromUtf8(letter).at(0).unicode());
    };
    const auto altKey = [](Qt::Key key) {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(),
                          Qt::AltModifier);
    };
    for (const auto& f : fields) {
      altKey(Russian() ? russianKey(f.russian) : f.mnemonic);
      QWidget* focused = QApplication::focusWidget();
      QCOMPARE(focused->objectName(), QString(f.name));
      QVERIFY(!focused->accessibleName().isEmpty());
      TypeText(focused, QString::fromUtf8(f.typed));
    }
    altKey(Russian() ? russianKey("И") : Qt::Key_M);
    QCOMPARE(QApplication::focusWidget(), r->Table());
    QCOMPARE(r->Table()->accessibleName(), Tr("Measurements", "Измерения"));
    QStringList order;
    for (int i = 0; i < 4; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    // Undo delete is off until a row is deleted: Tab passes it.
    QCOMPARE(order, (QStringList{"DeleteButton", "ExportButton", "ExportSelectedButton",
                                 "ProtocolButton"}));
    // The next two rows take the context; the first keeps none.
    BackToTheMeasurementWindow();
    AddKey();
    WindowFixture::Type("5");
    AddKey();
    QCOMPARE(Rows().size(), std::size_t{3});
    const std::vector<Row> onDisk = RowsOnDisk();
    QCOMPARE(onDisk.size(), std::size_t{3});
    QCOMPARE(onDisk[0].context, tgdelta::record::Context{});
    for (std::size_t i = 1; i < 3; ++i) {
      QCOMPARE(Q(onDisk[i].context.object), QString::fromUtf8("Т-1 ТДН-16000"));
      QCOMPARE(Q(onDisk[i].context.connection), QString("CHL"));
      QCOMPARE(Q(onDisk[i].context.voltage), QString("10"));
      QCOMPARE(Q(onDisk[i].context.temperature), QString("18,5"));
      QCOMPARE(Q(onDisk[i].context.humidity), QString("60"));
      QCOMPARE(Q(onDisk[i].context.note), QString("after repair"));
    }
    QCOMPARE(r->Table()->currentIndex().row(), 2);  // the newest row, shown
  }

  // Context and optional figures are edited in place; readings and results are not; a figure
  // that is not a number is refused with the reason.
  void edit_a_rows_context_and_optional_figures() {
    WindowFixture::Type("0.012\r1000");
    AddKey();
    OpenRecordWindow();
    RecordWindow* r = Shown();
    GoToCell(0, Col(tgdelta::record::kObject));
    EditCell(QString::fromUtf8("Ввод 110 кВ"));
    GoToCell(0, Col(tgdelta::record::kCref));
    EditCell("160");
    GoToCell(0, Col(tgdelta::record::kK));
    EditCell("abc");
    QTRY_COMPARE(r->Status(), Tr("Not changed: the correction factor k “abc” is not a number.",
                                 "Не изменено: поправочный коэффициент k «abc» — не число."));
    EditCell("1,5");
    GoToCell(0, Col(tgdelta::record::kKTable));
    EditCell("Table 3");
    GoToCell(0, Col(tgdelta::record::kLimit));
    EditCell("1.5");
    // Readings and results: no editor opens.
    for (int column : {tgdelta::record::kC4Zero, tgdelta::record::kR3Zero, tgdelta::record::kTg,
                       tgdelta::record::kCx, tgdelta::record::kMode, tgdelta::record::kDeltaC}) {
      GoToCell(0, Col(static_cast<tgdelta::record::Column>(column)));
      QTest::keyClick(r->Table(), Qt::Key_F2);
      QTest::keyClicks(r->Table(), "9");
      QVERIFY(!r->Table()->Editing());
    }
    const std::vector<Row> onDisk = RowsOnDisk();
    QCOMPARE(onDisk.size(), std::size_t{1});
    QCOMPARE(Q(onDisk[0].context.object), QString::fromUtf8("Ввод 110 кВ"));
    QCOMPARE(Q(onDisk[0].assessment.cref), QString("160"));
    QCOMPARE(Q(onDisk[0].assessment.k), QString("1,5"));
    QCOMPARE(Q(onDisk[0].assessment.kTable), QString("Table 3"));
    QCOMPARE(Q(onDisk[0].assessment.limit), QString("1.5"));
    QCOMPARE(Measured(onDisk[0]), QString("1|50.7|3183|0.012|1000|||1.20|161.4"));
    // The derived figures, labelled so.
    const auto cell = [&](tgdelta::record::Column column) {
      return r->Model()->index(0, Col(column)).data().toString();
    };
    QCOMPARE(cell(tgdelta::record::kDeltaC), QString("0.88"));
    QCOMPARE(cell(tgdelta::record::kTg20), QString("1.80"));
    QCOMPARE(cell(tgdelta::record::kVerdict), Tr("over the limit", "выше нормы"));
    for (auto column :
         {tgdelta::record::kDeltaC, tgdelta::record::kTg20, tgdelta::record::kVerdict})
      QVERIFY(r->Model()
                  ->headerData(Col(column), Qt::Horizontal, Qt::DisplayRole)
                  .toString()
                  .contains(Tr("(derived)", "(расчёт)")));
  }

  // Delete removes the selected rows, Ctrl+Z brings them back in their places; the journal
  // agrees at every step.
  void delete_and_undo() {
    WindowFixture::Type("0.5\r100");
    AddKey();
    WindowFixture::Type("1");
    AddKey();
    WindowFixture::Type("2");
    AddKey();
    OpenRecordWindow();
    RecordWindow* r = Shown();
    QVERIFY(!r->findChild<QPushButton*>("UndoDeleteButton")->isEnabled());
    GoToCell(1, Col(tgdelta::record::kR3Zero));
    QTest::keyClick(r->Table(), Qt::Key_Down, Qt::ShiftModifier);  // rows 2 and 3
    QTest::keyClick(r->Table(), Qt::Key_Delete);
    QCOMPARE(r->Status(),
             Tr("Deleted: 2 rows (Ctrl+Z brings back).", "Удалено: 2 строки (Ctrl+Z возвращает)."));
    // A screen reader hears each new status through the control that has the focus.
    QCOMPARE(r->Table()->accessibleDescription(), r->Status());
    QCOMPARE(Rows().size(), std::size_t{1});
    QCOMPARE(RowsOnDisk().size(), std::size_t{1});
    QCOMPARE(Q(Rows()[0].measurement.readings[1]), QString("100"));
    QVERIFY(r->findChild<QPushButton*>("UndoDeleteButton")->isEnabled());
    QTest::keyClick(r->Table(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(r->Status(), Tr("Back in the record: 2 rows.", "Возвращено в журнал: 2 строки."));
    QStringList r3;
    for (const Row& row : RowsOnDisk()) r3 << Q(row.measurement.readings[1]);
    QCOMPARE(r3, (QStringList{"100", "1001", "10012"}));
    QCOMPARE(Rows().size(), std::size_t{3});
    // The button deletes too, and the undo button brings back.
    GoToCell(0, Col(tgdelta::record::kNumber));
    QTest::mouseClick(r->findChild<QPushButton*>("DeleteButton"), Qt::LeftButton);
    QCOMPARE(RowsOnDisk().size(), std::size_t{2});
    QTest::mouseClick(r->findChild<QPushButton*>("UndoDeleteButton"), Qt::LeftButton);
    QCOMPARE(RowsOnDisk().size(), std::size_t{3});
    QVERIFY(!r->findChild<QPushButton*>("UndoDeleteButton")->isEnabled());
  }

  // Export through the dialog, in both dialects, of all and of the selected rows: the figures
  // are exactly the ones the result boxes showed, and tgdelta-calc finds every row right.
  void export_holds_the_shown_figures() {
    QStringList shown;
    const char* readings[][2] = {{"0.012", "1000"}, {"-0.5", "100"}, {"0.0001", "7"}};
    for (const auto& reading : readings) {
      F().Edit2->setFocus(Qt::TabFocusReason);
      WindowFixture::Type(QString(reading[0]) + "\r" + reading[1]);
      shown << F().StaticText1->text().trimmed() + "|" + F().StaticText2->text().trimmed();
      AddKey();
    }
    OpenRecordWindow();
    RecordWindow* r = Shown();
    const QString point = data_->path() + "/point.csv";
    const QString comma = data_->path() + "/comma.csv";
    const QString selected = data_->path() + "/selected.csv";
    ExportWithTheDialog(r->findChild<QPushButton*>("ExportButton"), point,
                        CsvDialect::DecimalPoint);
    ExportWithTheDialog(r->findChild<QPushButton*>("ExportButton"), comma,
                        CsvDialect::DecimalComma);
    GoToCell(1, Col(tgdelta::record::kWhen));
    ExportWithTheDialog(r->findChild<QPushButton*>("ExportSelectedButton"), selected, {});
    for (const QString& path : {point, comma, selected}) {
      const tgdelta::record::CsvImport read = ReadCsv(path);
      QVERIFY2(read.error.empty(), read.error.c_str());
      QStringList figures;
      for (const Row& row : read.rows)
        figures << Q(row.measurement.tg) + "|" + Q(row.measurement.cx);
      QCOMPARE(figures, path == selected ? QStringList{shown[1]} : shown);
      const auto [status, output] = CheckRecord(path);
      QVERIFY2(status == 0, qPrintable(output));
    }
    // The dialog offers the locale's dialect first: a decimal comma under a Russian locale
    // (ui_record_ru), a point under the C locale.
    const bool russian = qgetenv("LANG").startsWith("ru_RU");
    QCOMPARE(ReadCsv(selected).dialect,
             russian ? CsvDialect::DecimalComma : CsvDialect::DecimalPoint);
    QCOMPARE(ReadCsv(comma).dialect, CsvDialect::DecimalComma);
    QCOMPARE(ReadCsv(point).dialect, CsvDialect::DecimalPoint);
    // Kept for the spreadsheet's check of the window's exports (record_libreoffice_window).
    const QString keep = qEnvironmentVariable("TGDELTA_KEEP_EXPORTS");
    if (!keep.isEmpty()) {
      QVERIFY(QDir().mkpath(keep));
      for (const QString& path : {point, comma}) {
        const QString kept = keep + "/" + QFileInfo(path).fileName();
        QFile::remove(kept);
        QVERIFY(QFile::copy(path, kept));
      }
    }
    QCOMPARE(r->Status(), Tr("Exported to %1: 1 row.", "Экспортировано в %1: 1 строка.")
                              .arg(QDir::toNativeSeparators(selected)));
  }

  // A journal that cannot be written: the error box says so, the row stays in the window marked
  // not saved, and is exported like the others.
  void a_failed_write_keeps_the_row() {
    QFile blocker(data_->path() + "/tgdelta");  // a file where the folder would be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WindowFixture::Type("0.5\r100");
    BoxWatcher& watcher = w_.ExpectBoxes();
    AddKey();
    QTRY_COMPARE(watcher.Seen().size(), 1);
    QVERIFY2(
        watcher.Seen()[0].text.startsWith(Tr("Row 1 is not saved: ", "Строка 1 не сохранена: ")),
        qPrintable(watcher.Seen()[0].text));
    QVERIFY2(watcher.Seen()[0].text.contains("record.journal"), qPrintable(watcher.Seen()[0].text));
    QCOMPARE(Rows().size(), std::size_t{1});
    QVERIFY(!Rows()[0].saved);
    RecordWindow* r = F().Record();
    QCOMPARE(r->Status(), watcher.Seen()[0].text);
    QVERIFY(r->Model()
                ->index(0, Col(tgdelta::record::kCx))
                .data(Qt::ToolTipRole)
                .toString()
                .startsWith(Tr("not saved: ", "не сохранена: ")));
    const QString path = data_->path() + "/kept.csv";
    QCOMPARE(r->ExportTo(path, false, CsvDialect::DecimalPoint), QString());
    QCOMPARE(ReadCsv(path).rows.size(), std::size_t{1});
    // An export that cannot be written says so.
    const QString message =
        r->ExportTo(data_->path() + "/tgdelta/x.csv", false, CsvDialect::DecimalPoint);
    QVERIFY2(message.startsWith(Tr("The record is not exported to ", "Журнал не экспортирован в ")),
             qPrintable(message));
    QCOMPARE(r->Status(), message);
  }

  // Damage found when the journal is opened is said in the status line, at once when a row
  // added opened it (the record window shows, the keyboard stays in the field); the rows are
  // kept.
  void damage_is_reported_and_rows_kept() {
    WindowFixture::Type("0.5\r100");
    AddKey();
    WindowFixture::Type("7");
    AddKey();
    w_.Close();
    QFile journal(JournalPath());
    QVERIFY(journal.open(QIODevice::ReadWrite | QIODevice::Append));
    const qint64 offset = journal.size();  // where the torn line starts
    journal.seek(0);
    const qint64 line = journal.readAll().count('\n') + 1;
    journal.write("a torn line without its end");
    journal.close();
    w_.Open();
    WindowFixture::Type("0.5\r100");
    AddKey();
    const QString place = Tr("damaged at line %1, byte %2 (", "повреждён: строка %1, байт %2 (")
                              .arg(line)
                              .arg(offset);
    QVERIFY2(Shown()->Status().contains(place), qPrintable(Shown()->Status()));
    QVERIFY(Shown()->isVisible());
    QCOMPARE(WindowFixture::Focused(), F().Edit4);
    QCOMPARE(Shown()->Model()->rowCount(), 3);
    QCOMPARE(RowsOnDisk().size(), std::size_t{3});
  }

  // Another window (here another store on the same journal) adds rows: this one picks them up
  // when its record window comes to the front and before it adds.
  void rows_of_another_window_are_picked_up() {
    WindowFixture::Type("0.5\r100");
    AddKey();
    OpenRecordWindow();
    tgdelta::record::Store other{tgdelta::record::Journal(JournalPath().toStdString())};
    other.Open();
    tgdelta::record::Measurement m;
    m.readings = {"0.1", "200", "", ""};
    m.tg = "10.00";
    m.cx = "806.9";
    QCOMPARE(other.Add(m), std::string());
    BackToTheMeasurementWindow();
    QCOMPARE(Shown()->Model()->rowCount(), 1);
    Shown()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Shown()));
    QTRY_COMPARE(Shown()->Model()->rowCount(), 2);
    QCOMPARE(Shown()->Model()->index(1, Col(tgdelta::record::kR3Zero)).data().toString(),
             QString("200"));
    QCOMPARE(other.Add(m), std::string());
    BackToTheMeasurementWindow();
    AddKey();
    QStringList r3;
    for (const Row& row : Rows()) r3 << Q(row.measurement.readings[1]);
    QCOMPARE(r3, (QStringList{"100", "200", "200", "100"}));
    QCOMPARE(RowsOnDisk().size(), std::size_t{4});
  }

  // With the record window not shown, what the key did is a notice under the result row for
  // two seconds: inside the window, over no control, never taking the focus or a place in the
  // Tab order, told to a screen reader through the field typed in. Refusals too; none while
  // the record window is shown.
  void the_notice_tells_what_the_key_did() {
    QLabel* notice = F().Notice;
    QVERIFY(notice->isHidden());
    WindowFixture::Type("0.5\r100");
    const QString figures = QString::fromUtf8("tg δ 50.00 %, Cx 1613.8 pF");
    QTRY_COMPARE(F().Edit4->accessibleDescription(), figures);
    AddKey();
    QElapsedTimer since;
    since.start();
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), Tr("Recorded: row 1", "Записано: строка 1"));
    const form::notice::Place& p = form::notice::kPlace;
    QCOMPARE(notice->parentWidget(), F().ClientArea());
    QCOMPARE(notice->geometry(), QRect(p.left, p.top, p.width, p.height));
    // The longest notices fit their place whole.
    for (const std::string& text :
         {form::notice::Refused(form::Refusal::NotTheReadings), form::notice::NotSaved(99999)})
      QVERIFY2(notice->fontMetrics().horizontalAdvance(Q(text)) <= p.width, text.c_str());
    for (QWidget* c : F().ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (c != notice && !c->isHidden())
        QVERIFY2(!c->geometry().intersects(notice->geometry()), qPrintable(c->objectName()));
    QCOMPARE(WindowFixture::Focused(), F().Edit4);
    QVERIFY(F().isActiveWindow());
    QCOMPARE(F().Edit4->accessibleDescription(), notice->text());
    QVERIFY(!Shown()->isVisible());
    // Gone after two seconds, the field's description the figures again.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), form::notice::kShownFor + 2000);
    QVERIFY2(since.elapsed() >= form::notice::kShownFor - 50,
             qPrintable(QString::number(since.elapsed())));
    QCOMPARE(F().Edit4->accessibleDescription(), figures);
    // A refusal, then Tab through the window while it shows: the notice is never reached.
    F().Edit4->selectAll();
    WindowFixture::Key(Qt::Key_Backspace);
    QCOMPARE(ShownResults(), QString(" | "));
    AddKey();
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(),
             Tr("Not recorded: the results are blank", "Не записано: результаты пусты"));
    QCOMPARE(F().Edit4->accessibleDescription(), notice->text());
    QStringList visited;
    for (int i = 0; i < 8; ++i) {
      WindowFixture::Key(Qt::Key_Tab);
      visited << WindowFixture::Focused()->objectName();
    }
    QVERIFY2(!visited.contains("RecordNotice"), qPrintable(visited.join(' ')));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), form::notice::kShownFor + 2000);
    // The record window shown: its status line says it, no notice here.
    OpenRecordWindow();
    BackToTheMeasurementWindow();
    F().Edit2->setFocus(Qt::TabFocusReason);
    WindowFixture::Type("0.5\r100");
    AddKey();
    QCOMPARE(Rows().size(), std::size_t{2});
    QVERIFY(notice->isHidden());
    QVERIFY(Shown()->Status().startsWith(Tr("Row 2 recorded", "Строка 2 записана")));
  }

  // Every text of the record window, of its menus and of the export dialog is in the language
  // the environment asks for: the record's from its texts, the dialog's from Qt's translations.
  void every_text_is_in_the_language_of_the_environment() {
    QCOMPARE(Russian(), qgetenv("LANG").startsWith("ru_RU"));
    QSet<QString> words;
    for (int t = 0; t < static_cast<int>(texts::Text::kCount); ++t)
      words << Q(texts::Get(static_cast<texts::Text>(t)));
    QStringList foreign;
    const auto check = [&](const QString& text, const QString& where) {
      if (!text.isEmpty() && !words.contains(text)) foreign << where + ": " + text;
    };
    WindowFixture::Type("0.5\r100");
    AddKey();
    OpenRecordWindow();
    RecordWindow* r = Shown();
    check(r->windowTitle(), "title");
    for (QLabel* label : r->findChildren<QLabel*>())
      if (label != r->StatusLine()) check(label->text(), "label");
    for (QGroupBox* group : r->findChildren<QGroupBox*>()) check(group->title(), "group");
    for (QPushButton* button : r->findChildren<QPushButton*>()) check(button->text(), "button");
    for (QLineEdit* edit : r->findChildren<QLineEdit*>())
      check(edit->accessibleName(), edit->objectName());
    for (int c = 0; c < RecordModel::kColumnCount; ++c) {
      check(r->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), "heading");
      check(r->Model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(), "tool tip");
    }
    QCOMPARE(r->Model()->index(0, Col(tgdelta::record::kMode)).data().toString(),
             Tr("one phase", "одна фаза"));
    QCOMPARE(r->Status(), Tr("Row 1 recorded: tg δ 50.00 %, Cx 1613.8 pF.",
                             "Строка 1 записана: tg δ 50.00 %, Cx 1613.8 пФ."));
    // The table's menu, and Qt's own menu of a field.
    QStringList menu;
    PickFromMenu(r->Table(), {}, &menu, QContextMenuEvent::Keyboard);  // the menu key
    QCOMPARE(menu.size(), 5);  // delete, export, the protocol and its print, undo
    for (const QString& item : menu) check(item.section('\t', 0, 0), "table menu");
    QStringList fieldMenu;
    PickFromMenu(r->ContextEdit(form::RecordFieldId::Object), {}, &fieldMenu);
    QVERIFY2(fieldMenu.contains(Tr("&Paste\tCtrl+V\t", "В&ставить\tCtrl+V\t")),
             qPrintable(fieldMenu.join(" | ")));
    QCOMPARE(foreign, QStringList{});
    // The export dialog: its title and file types from the record, its buttons from Qt.
    bool handled = false;
    w_.ExpectDialogs([&](QDialog* d) {
      handled = true;
      QCOMPARE(d->windowTitle(), Tr("Export the record", "Экспорт журнала"));
      auto* types = d->findChild<QComboBox*>("fileTypeCombo");
      QVERIFY(types != nullptr && types->count() == 2);
      for (int i = 0; i < 2; ++i)
        check(types->itemText(i).chopped(QString(" (*.csv)").size()), "file type");
      QStringList buttons;
      for (QAbstractButton* b : d->findChild<QDialogButtonBox*>()->buttons()) buttons << b->text();
      QCOMPARE(buttons, (QStringList{Tr("&Save", "&Сохранить"), Tr("Cancel", "Отмена")}));
      static_cast<QFileDialog*>(d)->reject();
    });
    QTest::mouseClick(r->findChild<QPushButton*>("ExportButton"), Qt::LeftButton);
    QVERIFY(handled);
    QCOMPARE(foreign, QStringList{});
  }

  // What a screen reader finds in the record window: every control named, and under Russian no
  // name or description with an English word (the notation, key names and figures aside).
  void the_accessibility_tree_is_in_the_language() {
    WindowFixture::Type("0.5\r100");
    AddKey();
    OpenRecordWindow();
    RecordWindow* r = Shown();
    GoToCell(0, Col(tgdelta::record::kObject));
    EditCell(QString::fromUtf8("Ввод 110 кВ"));
    const std::set<std::string> keys = {"Ctrl", "Shift", "Alt", "Del", "Delete", "Esc"};
    QStringList english, unnamed;
    int seen = 0;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
      if (a == nullptr || depth > 12 || a->state().invisible) return;
      ++seen;
      const QString name = a->text(QAccessible::Name);
      const QString description = a->text(QAccessible::Description);
      const QString where = QString("%1 (role %2)").arg(name).arg(a->role());
      if (Russian() &&
          !tgdelta::wording::LatinWords((name + " " + description).toStdString(), keys).empty())
        english << where + ": " + description;
      const QAccessible::Role role = a->role();
      if (name.trimmed().isEmpty() &&
          (role == QAccessible::PushButton || role == QAccessible::EditableText ||
           role == QAccessible::Table || role == QAccessible::Window ||
           role == QAccessible::ColumnHeader))
        unnamed << where;
      for (int i = 0; i < a->childCount(); ++i) walk(a->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(r), 0);
    // The status line is read by its text.
    QCOMPARE(QAccessible::queryAccessibleInterface(r->StatusLine())->text(QAccessible::Name),
             r->Status());
    QVERIFY2(seen > 40, qPrintable(QString::number(seen)));  // cells and headings included
    QCOMPARE(english, QStringList{});
    QCOMPARE(unnamed, QStringList{});
  }
};

QTEST_MAIN(RecordTest)
#include "ui_record_test.moc"
