// The window tests' watchdog over modal boxes, tested by its outcome: three of these tests must
// FAIL, quickly, with the watchdog's message, and one must pass. The ui_fixture_watchdog test
// runs this program and checks its exit status (the number of failed tests) and its output.
#include "ui_fixture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>

#include "qt/startup.h"

using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::WindowFixture;

class BoxWatcherTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

  // 5 / 1 entered, then a zero R3 pasted with the mouse: a Co click divides by zero.
  void ClickIntoADivisionByZero() {
    WindowFixture::Type("5\r1");
    QCOMPARE(w_.Results(), QString("500.00|161378.1"));
    WindowFixture::PasteWithMouse(F().Edit4, "0");
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    qInfo("the click returned after %lld ms", static_cast<long long>(clock.elapsed()));
  }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() { w_.Open(); }
  void cleanup() { w_.Close(); }

  // Must fail: "Unexpected modal box: Floating point division by zero."
  void unexpected_box_fails_at_once() {
    ClickIntoADivisionByZero();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // Must pass.
  void expected_box_is_recorded() {
    BoxWatcher& watcher = w_.ExpectBoxes();
    ClickIntoADivisionByZero();
    QCOMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen().first().text, QString("Floating point division by zero."));
  }

  // Must fail: "The box did not close".
  void box_left_open_fails() {
    w_.ExpectBoxes([](QMessageBox*) {});
    ClickIntoADivisionByZero();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  // Must fail: "Unexpected modal box: A dialog".
  void unexpected_dialog_fails_at_once() {
    QDialog dialog(&F());
    dialog.setWindowTitle("A dialog");
    dialog.exec();
  }
};

QTEST_MAIN(BoxWatcherTest)
#include "ui_fixture_test.moc"
