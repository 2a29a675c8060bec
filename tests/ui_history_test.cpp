// Each test point's history in the record window, its two charts and the object passports,
// driven by real key and mouse events on a real X server. The record is seeded on disk before
// the window reads it: 3 objects × 3 test points × 4 yearly tests at 10 kV, and on the last day
// one point's series at 2, 4, 6, 8 and 10 kV. The expected figures are worked out by hand from
// the seeded ones. In the language of the environment (English or Russian) and at the scale
// factor it asks for; the charts' pictures are kept under TGDELTA_CHART_SHOTS to be looked at.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "qt/passport_dialog.h"
#include "qt/record_window.h"
#include "qt/startup.h"
#include "record/journal.h"
#include "record/passport_book.h"
#include "record/store.h"
#include "record/texts.h"
#include "ui_fixture.h"
#include "ui_record_texts.h"

namespace texts = tgdelta::texts;
namespace record = tgdelta::record;

using tgdelta::ui::ChartView;
using tgdelta::ui::PointPane;
using tgdelta::ui::RecordModel;
using tgdelta::ui::RecordWindow;
using tgdelta::uitest::Q;
using tgdelta::uitest::Russian;
using tgdelta::uitest::Tr;
using tgdelta::uitest::TypeText;
using tgdelta::uitest::WindowFixture;

namespace {

const char* const kObjects[] = {"Т-1 ТДН-16000", "Т-2 ТМН-6300", "Т-3 ТРДН-25000"};
const char* const kPoints[] = {"CH", "CHL", "CL"};
const char* const kDays[] = {"2023-05-10", "2024-05-14", "2025-05-12", "2026-05-15"};

// Every cell of a table as a screen reader reads it, a row a line, cells joined by "|".
QStringList ReadTable(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  QStringList lines;
  if (a == nullptr || a->tableInterface() == nullptr) return {"not a table"};
  QAccessibleTableInterface* table = a->tableInterface();
  QStringList headings;
  for (int c = 0; c < table->columnCount(); ++c) headings << table->columnDescription(c);
  lines << headings.join('|');
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
      cells << table->cellAt(r, c)->text(QAccessible::Name);
    lines << cells.join('|');
  }
  return lines;
}

// The editor of a table's cell now open (the ones closed before wait to be deleted).
QLineEdit* OpenEditor(QTableView* table) {
  for (QLineEdit* edit : table->viewport()->findChildren<QLineEdit*>())
    if (edit->isVisible()) return edit;
  return nullptr;
}

// How many pixels of a picture are near a colour.
int PixelsNear(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) +
              std::abs(p.blue() - colour.blue()) <
          40)
        ++count;
    }
  return count;
}

const QColor kLeftSeries(0x1f, 0x5f, 0xa8);
const QColor kRightSeries(0xb8, 0x4a, 0x12);

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  std::unique_ptr<QTemporaryDir> data_;
  std::vector<std::string> ids_;  // of the seeded rows, in their order

  tgdelta::ui::TForm1& F() { return w_.Form(); }
  RecordWindow* Shown() { return w_.Form().RecordIfMade(); }
  QString JournalPath() const { return data_->path() + "/tgdelta/record.journal"; }
  std::string PassportsPath() const {
    return record::Journal::PassportsPath(JournalPath().toStdString());
  }

  // The seeded record (41 rows): for each day, object and point, tg δ = 0.30 + 0.05 × day +
  // 0.03 × object + 0.01 × point and Cx = 1000 + 200 × object + 50 × point + 4.2 × day; on the
  // last day Т-1 CHL first at 2, 4, 6 and 8 kV (rows 29 to 32, tg δ 0.40, 0.41, 0.42, 0.44,
  // Cx 1062.0, 1062.1, 1062.2, 1062.4), then at 10 kV (row 33). Row 41: Т-3 C1, tested once.
  void Seed() {
    record::Journal journal(JournalPath().toStdString());
    int n = 0;
    const auto add = [&](const char* day, const char* object, const char* point, const char* kv,
                         const QString& tg, const QString& cx) {
      record::Change change;
      change.row.id = QString("%1").arg(++n, 16, 16, QChar('0')).toStdString();
      change.row.when =
          QString("%1T09:%2:00+03:00").arg(day).arg(n % 60, 2, 10, QChar('0')).toStdString();
      change.row.context = {object, point, kv, "20", "50", ""};
      change.row.measurement.readings = {"0.1", "100", "", ""};
      change.row.measurement.tg = tg.toStdString();
      change.row.measurement.cx = cx.toStdString();
      ids_.push_back(change.row.id);
      QCOMPARE(journal.Append(change), std::string());
    };
    for (int d = 0; d < 4; ++d)
      for (int o = 0; o < 3; ++o)
        for (int p = 0; p < 3; ++p) {
          if (d == 3 && o == 0 && p == 1) {
            const char* kv[] = {"2", "4", "6", "8"};
            const char* tg[] = {"0.40", "0.41", "0.42", "0.44"};
            const char* cx[] = {"1062.0", "1062.1", "1062.2", "1062.4"};
            for (int i = 0; i < 4; ++i) add(kDays[d], kObjects[o], kPoints[p], kv[i], tg[i], cx[i]);
          }
          add(kDays[d], kObjects[o], kPoints[p], "10", QString("0.%1").arg(30 + 5 * d + 3 * o + p),
              QString::number(1000 + 200 * o + 50 * p + 4.2 * d, 'f', 1));
        }
    add(kDays[3], kObjects[2], "C1", "10", "0.25", "820.0");
  }

  void OpenRecordWindow() {
    QVERIFY(F().isActiveWindow());
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(Shown() != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(Shown()));
  }
  // The rows' table through its mnemonic, then the last row.
  void ToTheLastRow() {
    QTest::sendKeyEvent(
        QTest::Click, QApplication::focusWidget(),
        Russian() ? static_cast<Qt::Key>(QString::fromUtf8("И").at(0).unicode()) : Qt::Key_M,
        QString(), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), Shown()->Table());
    QTest::keyClick(Shown()->Table(), Qt::Key_End, Qt::ControlModifier);
  }
  void Up(int times) {
    for (int i = 0; i < times; ++i) QTest::keyClick(Shown()->Table(), Qt::Key_Up);
  }
  QStringList HistoryRow(int row) {
    const QAbstractItemModel* model = Shown()->Pane()->HistoryView()->model();
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c) cells << model->index(row, c).data().toString();
    return cells;
  }
  // The chart's page shown with a click on its tab; its picture kept and returned.
  QImage ShowChart(ChartView* chart, const QString& name) {
    PointPane* pane = Shown()->Pane();
    QTabBar* tabs = pane->tabBar();
    const int tab = pane->indexOf(chart);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    if (!QTest::qWaitFor([&] { return chart->isVisible(); })) return {};
    QTest::qWait(20);
    const QPixmap picture = chart->grab();
    const QString folder = qEnvironmentVariable("TGDELTA_CHART_SHOTS");
    if (!folder.isEmpty()) {
      QDir().mkpath(folder);
      const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
      picture.save(QString("%1/%2_%3_x%4.png").arg(folder, name, Russian() ? "ru" : "en", scale));
    }
    return picture.toImage();
  }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() {
    data_ = std::make_unique<QTemporaryDir>();
    QVERIFY(data_->isValid());
    qputenv("XDG_DATA_HOME", data_->path().toUtf8());
    ids_.clear();
    w_.Open();
  }
  void cleanup() {
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
    w_.Close();
    data_.reset();
  }

  // The selected row and its earlier tests, newest first, each against its previous test: the
  // latest earlier day at the same voltage, else the latest earlier day. Nothing selected, or a
  // point tested once, says so. The table follows the selection and rows another window
  // deleted.
  void history_of_the_selected_row_against_its_previous_test() {
    Seed();
    OpenRecordWindow();
    tgdelta::ui::HistoryTable* history = Shown()->Pane()->HistoryView();
    QCOMPARE(history->accessibleName(), Tr("History of the test point", "История точки"));
    QCOMPARE(history->model()->rowCount(), 0);
    const QString noRow =
        Tr("Select a row to see its test point.", "Выберите строку, чтобы увидеть её точку.");
    QCOMPARE(history->accessibleDescription(), noRow);
    ToTheLastRow();  // row 41, Т-3 C1: tested once
    QTRY_COMPARE(history->model()->rowCount(), 1);
    QCOMPARE(history->accessibleDescription(),
             Tr("No earlier tests of this point.", "Прежних испытаний этой точки нет."));
    Up(8);  // row 33: Т-1 CHL at 10 kV on the last day
    QTRY_COMPARE(history->model()->rowCount(), 8);
    QCOMPARE(history->accessibleDescription(), QString());
    QStringList headings;
    for (int c = 0; c < history->model()->columnCount(); ++c)
      headings << history->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings.mid(5, 2),
             (QStringList{Tr("ΔC vs previous % (derived)", "ΔC к прежнему % (расчёт)"),
                          Tr("Δtg δ vs previous (derived)", "Δtg δ к прежнему (расчёт)")}));
    // No., date, kV, tg δ, Cx, ΔC and Δtg δ against the previous test, ΔC against the passport
    // (none), the day's tip-up: 0.46 - 0.40 = 0.06 on the last day.
    const struct {
      int row;
      const char* cells;
      const char* day;
    } kExpected[] = {
        // Against row 20 (the last year's 10 kV): 4.2 / 1058.4 = 0.397 %, 0.46 - 0.41.
        {0, "33|10|0.46|1062.6|0.40|0.05||0.06", "2026-05-15"},
        // 8 kV was not tested before: against row 20, 4.0 / 1058.4 = 0.378 %, 0.44 - 0.41.
        {1, "32|8|0.44|1062.4|0.38|0.03||0.06", "2026-05-15"},
        {4, "29|2|0.40|1062.0|0.34|-0.01||0.06", "2026-05-15"},  // 3.6 / 1058.4 = 0.340 %
        {5, "20|10|0.41|1058.4|0.40|0.05||", "2025-05-12"},      // 4.2 / 1054.2 = 0.398 %
        {7, "2|10|0.31|1050.0||||", "2023-05-10"},               // the first test
    };
    for (const auto& e : kExpected) {
      QStringList cells = HistoryRow(e.row);
      QVERIFY2(cells.takeAt(1).startsWith(e.day), e.cells);
      QCOMPARE(cells.join('|'), QString(e.cells));
    }
    // Another window deletes the last year's test: the previous test is now two years back,
    // 8.4 / 1054.2 = 0.797 %, 0.46 - 0.36.
    record::Store other{record::Journal(JournalPath().toStdString())};
    other.Open();
    QCOMPARE(other.Delete({ids_[19]}), std::string());
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
    Shown()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Shown()));
    QTRY_COMPARE(history->model()->rowCount(), 7);
    QStringList cells = HistoryRow(0);
    cells.removeAt(1);
    QCOMPARE(cells.join('|'), QString("32|10|0.46|1062.6|0.80|0.10||0.06"));  // one row less
    // The next row, another point of the object: its own four tests.
    QTest::keyClick(Shown()->Table(), Qt::Key_Down);
    QTRY_COMPARE(HistoryRow(0).first(), QString("33"));
    QCOMPARE(history->model()->rowCount(), 4);
    QCOMPARE(Q(Shown()->Store().Rows()[32].context.connection), QString("CL"));
  }

  // Both charts read as tables of their points: the trend every test of the point (date, tg δ,
  // C), the tip-up the selected day's voltages in order; too few points say why in place of
  // the axes. Their pictures are kept for a look.
  void charts_are_read_as_tables_of_their_points() {
    Seed();
    OpenRecordWindow();
    ChartView* trend = Shown()->Pane()->Trend();
    ChartView* tipUp = Shown()->Pane()->TipUp();
    QCOMPARE(QAccessible::queryAccessibleInterface(trend)->text(QAccessible::Name),
             Tr("Trend of the test point", "Тренд точки"));
    QCOMPARE(QAccessible::queryAccessibleInterface(tipUp)->text(QAccessible::Name),
             Tr("tg δ against the test voltage", "tg δ от напряжения"));
    QCOMPARE(QAccessible::queryAccessibleInterface(trend)->role(), QAccessible::Table);
    ToTheLastRow();
    Up(8);
    QTRY_COMPARE(trend->model()->rowCount(), 8);
    QCOMPARE(ReadTable(trend), (QStringList{Tr("Date|tg δ, %|C, pF", "Дата|tg δ, %|C, пФ"),
                                            "2023-05-10|0.31|1050.0", "2024-05-14|0.36|1054.2",
                                            "2025-05-12|0.41|1058.4", "2026-05-15|0.40|1062.0",
                                            "2026-05-15|0.41|1062.1", "2026-05-15|0.42|1062.2",
                                            "2026-05-15|0.44|1062.4", "2026-05-15|0.46|1062.6"}));
    QCOMPARE(ReadTable(tipUp),
             (QStringList{Tr("Test voltage, kV|tg δ, %", "Напряжение, кВ|tg δ, %"), "2|0.40",
                          "4|0.41", "6|0.42", "8|0.44", "10|0.46"}));
    QCOMPARE(trend->accessibleDescription(), QString());
    // The window made taller, as an operator reading the charts would; drawn: both series of
    // the trend, the tip-up's one.
    Shown()->resize(Shown()->width(), 720);
    const QImage trendPicture = ShowChart(trend, "trend");
    QVERIFY(PixelsNear(trendPicture, kLeftSeries) > 50);
    QVERIFY(PixelsNear(trendPicture, kRightSeries) > 50);
    const QImage tipUpPicture = ShowChart(tipUp, "tipup");
    QVERIFY(PixelsNear(tipUpPicture, kLeftSeries) > 50);
    QCOMPARE(PixelsNear(tipUpPicture, kRightSeries), 0);
    // Row 41, Т-3 C1: one test, one voltage; its text in place of the axes, no series drawn.
    QTest::keyClick(Shown()->Table(), Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(trend->model()->rowCount(), 1);
    QCOMPARE(trend->accessibleDescription(),
             Tr("One test of this point only: nothing to compare yet.",
                "Только одно испытание этой точки: сравнивать пока не с чем."));
    QCOMPARE(tipUp->accessibleDescription(),
             Tr("This day has one test voltage only: no tip-up.",
                "В этот день одно испытательное напряжение: роста tg δ не видно."));
    const QImage empty = ShowChart(tipUp, "tipup_empty");
    QVERIFY(!empty.isNull());
    QCOMPARE(PixelsNear(empty, kLeftSeries), 0);
    QCOMPARE(PixelsNear(ShowChart(trend, "trend_empty"), kLeftSeries), 0);
  }

  // A passport typed in its editor (a figure that is not a number refused first): saved on disk,
  // the next rows take its Cref and limit and step through its test plan, the object's name
  // completes from it; a passport another window saved is picked up.
  void a_passport_gives_the_next_rows_cref_and_test_point() {
    OpenRecordWindow();
    RecordWindow* r = Shown();
    QLineEdit* object = r->ContextEdit(tgdelta::form::RecordFieldId::Object);
    QLineEdit* connection = r->ContextEdit(tgdelta::form::RecordFieldId::Connection);
    object->setFocus(Qt::TabFocusReason);
    TypeText(object, QString::fromUtf8("Т-5 ТДТН"));
    connection->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(connection, "CH");
    QStringList problems;
    bool handled = false;
    w_.ExpectDialogs([&](QDialog* d) {
      handled = true;
      auto* dialog = dynamic_cast<tgdelta::ui::PassportDialog*>(d);
      QVERIFY(dialog != nullptr);
      dialog->activateWindow();  // no window manager here to do it
      QVERIFY(QTest::qWaitForWindowActive(dialog));
      QCOMPARE(dialog->findChild<QLineEdit*>("PassportObjectEdit")->text(),
               QString::fromUtf8("Т-5 ТДТН"));
      QLineEdit* serial = dialog->findChild<QLineEdit*>("PassportSerialEdit");
      serial->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(serial, "1187");
      QTableWidget* points = dialog->Points();
      // Name, Cref, source, factory tg δ, its temperature, limit.
      const auto typePoint = [&](const QStringList& cells, int source) {
        QTest::mouseClick(dialog->findChild<QPushButton*>("AddPointButton"), Qt::LeftButton);
        const int row = points->rowCount() - 1;
        for (int c = 0; c < cells.size(); ++c) {
          if (c == 2) continue;
          points->setCurrentCell(row, c);
          if (c != 0) QTest::keyClick(points, Qt::Key_F2);
          QLineEdit* editor = OpenEditor(points);
          QVERIFY(editor != nullptr);
          QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
          QTest::keyClicks(editor, cells[c]);
          QTest::keyClick(editor, Qt::Key_Return);
          QTRY_VERIFY(OpenEditor(points) == nullptr);
        }
        auto* choice = qobject_cast<QComboBox*>(points->cellWidget(row, 2));
        choice->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < source; ++i) QTest::keyClick(choice, Qt::Key_Down);
      };
      typePoint({"CH", "1000", "", "0.30", "20", "0.7"}, 1);
      typePoint({"CHL", "2500,5x", "", "", "", "1.0"}, 2);
      auto* ok = dialog->findChild<QDialogButtonBox*>()->buttons().first();
      QTest::mouseClick(ok, Qt::LeftButton);
      QVERIFY(dialog->isVisible());  // refused: said in the dialog
      problems << dialog->findChild<QLabel*>("PassportProblem")->text();
      points->setCurrentCell(1, 1);
      QTest::keyClick(points, Qt::Key_F2);
      QLineEdit* editor = OpenEditor(points);
      QVERIFY(editor != nullptr);
      QTest::keyClick(editor, Qt::Key_End);
      QTest::keyClick(editor, Qt::Key_Backspace);
      QTest::keyClick(editor, Qt::Key_Return);
      QTRY_VERIFY(OpenEditor(points) == nullptr);  // committed after the key
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::mouseClick(r->findChild<QPushButton*>("PassportButton"), Qt::LeftButton);
    QVERIFY(handled);
    QCOMPARE(problems, QStringList{Tr("Not saved: the Cref pF “2500,5x” of test point CHL is not a "
                                      "number.",
                                      "Не сохранено: Cref пФ «2500,5x» точки CHL — не число.")});
    QCOMPARE(r->Status(), Tr("The passport of Т-5 ТДТН is saved.", "Паспорт «Т-5 ТДТН» сохранён."));
    record::PassportBook onDisk{record::Journal(PassportsPath(), record::JournalOf::Passports)};
    onDisk.Refresh();
    QCOMPARE(onDisk.Objects().size(), std::size_t{1});
    const record::ObjectPassport& saved = onDisk.Objects().front();
    QCOMPARE(Q(saved.serial), QString("1187"));
    QCOMPARE(saved.points.size(), std::size_t{2});
    QCOMPARE(saved.points[0],
             (record::PointPassport{"CH", "1000", record::ReferenceSource::Nameplate, "0.30", "20",
                                    "0.7"}));
    QCOMPARE(saved.points[1],
             (record::PointPassport{"CHL", "2500,5", record::ReferenceSource::FactoryProtocol, "",
                                    "", "1.0"}));
    // Two rows with Ctrl+R from the measurement window: CH then CHL, each with its Cref and
    // limit; the next row's point back at CH.
    F().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&F()));
    WindowFixture::Type("0.5\r100");
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(connection->text(), QString("CHL"));
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(connection->text(), QString("CH"));
    const int crefColumn = RecordModel::ColumnOf(record::kCref);
    const int limitColumn = RecordModel::ColumnOf(record::kLimit);
    const int pointColumn = RecordModel::ColumnOf(record::kConnection);
    QStringList rows;
    for (int row = 0; row < r->Model()->rowCount(); ++row)
      rows << QStringList{r->Model()->index(row, pointColumn).data().toString(),
                          r->Model()->index(row, crefColumn).data().toString(),
                          r->Model()->index(row, limitColumn).data().toString()}
                  .join('|');
    QCOMPARE(rows, (QStringList{"CH|1000|0.7", "CHL|2500,5|1.0"}));
    // The history's ΔC against the passport: (1613.8 - 2500.5) / 2500.5 = -35.46 %.
    QTRY_COMPARE(r->Pane()->HistoryView()->model()->index(0, 7).data().toString(),
                 QString("-35.46"));
    // Another window saves a passport: picked up when this one comes to the front, and the
    // object's name completes from it in any case.
    record::PassportBook other{record::Journal(PassportsPath(), record::JournalOf::Passports)};
    other.Refresh();
    record::ObjectPassport sixth;
    sixth.name = "Т-6 ТМ-1000";
    QCOMPARE(other.Save(sixth), std::string());
    r->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r));
    QTRY_VERIFY(r->Passports().Find("т-6 тм-1000") != nullptr);
    object->setFocus(Qt::TabFocusReason);
    object->selectAll();
    TypeText(object, QString::fromUtf8("т-6"));
    QCompleter* completer = object->completer();
    QVERIFY(completer != nullptr);
    QTRY_COMPARE(completer->currentCompletion(), QString::fromUtf8("Т-6 ТМ-1000"));
    QTest::keyClick(object, Qt::Key_Escape);
  }

  // A passport that cannot be written: the status line and an error box say so, and the window
  // keeps it (the history's ΔC against its Cref: (820.0 - 800) / 800 = 2.50 %). A new passport
  // starts with the test points the record already has for the object.
  void a_passport_not_written_is_said_and_kept_here() {
    Seed();
    QVERIFY(QDir().mkpath(Q(PassportsPath())));  // a folder where the file would be
    OpenRecordWindow();
    RecordWindow* r = Shown();
    ToTheLastRow();  // Т-3 C1
    QStringList names;
    w_.ExpectDialogs([&](QDialog* d) {
      auto* dialog = dynamic_cast<tgdelta::ui::PassportDialog*>(d);
      QVERIFY(dialog != nullptr);
      QTableWidget* points = dialog->Points();
      for (int row = 0; row < points->rowCount(); ++row) names << points->item(row, 0)->text();
      points->setCurrentCell(3, 1);
      QTest::keyClick(points, Qt::Key_F2);
      QLineEdit* editor = OpenEditor(points);
      QVERIFY(editor != nullptr);
      QTest::keyClicks(editor, "800");
      QTest::keyClick(editor, Qt::Key_Return);
      QTRY_VERIFY(OpenEditor(points) == nullptr);
      QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->buttons().first(), Qt::LeftButton);
    });
    tgdelta::uitest::BoxWatcher& watcher = w_.ExpectBoxes();
    QTest::mouseClick(r->findChild<QPushButton*>("PassportButton"), Qt::LeftButton);
    QCOMPARE(names, (QStringList{"CH", "CHL", "CL", "C1"}));
    QTRY_COMPARE(watcher.Seen().size(), 1);
    const QString said = Tr("The passport of Т-3 ТРДН-25000 is not saved: ",
                            "Паспорт «Т-3 ТРДН-25000» не сохранён: ");
    QVERIFY2(watcher.Seen()[0].text.startsWith(said), qPrintable(watcher.Seen()[0].text));
    QCOMPARE(r->Status(), watcher.Seen()[0].text);
    QTRY_COMPARE(r->Pane()->HistoryView()->model()->index(0, 7).data().toString(), QString("2.50"));
  }
};

QTEST_MAIN(HistoryTest)
#include "ui_history_test.moc"
