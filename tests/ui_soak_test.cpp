// Keystroke soak: random operator actions in the real window, with a fixed seed. After every
// action the result boxes show exactly what the core computes from the current readings, or
// blanks, or (after an error) the texts they had; the first computation after an error is
// bit-identical to tgdelta-calc's in a fresh process.
#include <QProcess>
#include <QTest>
#include <random>

#include "calc/format.h"
#include "calc/phase.h"
#include "qt/startup.h"
#include "test_readings.h"
#include "ui_fixture.h"

using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::WindowFixture;

namespace {

int SoakActions() {
  const QByteArray n = qgetenv("TGDELTA_SOAK_ACTIONS");
  return n.isEmpty() ? 10000 : n.toInt();
}

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

  tgdelta::testing::PlainReadings CurrentReadings() {
    tgdelta::testing::PlainReadings r;
    r.co50_7 = F().RadioButton3->isChecked();
    r.r4_3183 = F().RadioButton1->isChecked();
    r.twoPhase = F().CheckBox2->isChecked();
    r.c4Zero = F().Edit2->Text();
    r.r3Zero = F().Edit4->Text();
    r.c4Inverted = F().Edit1->Text();
    r.r3Inverted = F().Edit3->Text();
    return r;
  }

  // tgdelta-calc --raw on the current readings, in a process of its own.
  QString FreshProcessLine(const tgdelta::testing::PlainReadings& r) {
    QStringList args{
        "--raw", "--co", r.co50_7 ? "50.7" : "49.71", "--r4", r.r4_3183 ? "3183" : "318.3", "--"};
    args << QString::fromStdString(r.c4Zero) << QString::fromStdString(r.r3Zero);
    if (r.twoPhase)
      args << QString::fromStdString(r.c4Inverted) << QString::fromStdString(r.r3Inverted);
    QProcess calc;
    calc.start(TGDELTA_CALC_PATH, args);
    if (!calc.waitForFinished(10000)) return "tgdelta-calc did not finish";
    return QString::fromUtf8(calc.readAllStandardOutput()).trimmed();
  }

  // One operator action; returns false for a run of several keys.
  bool Act(std::mt19937& rng) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int choice = pick(100);
    if (choice < 38) {
      WindowFixture::Type(QString(QChar('0' + (pick(3) == 0 ? 0 : pick(10)))));
    } else if (choice < 40) {
      // A long run of digits (a key held down, a tiny reading "0.000...3"): the way to the
      // range limits of the stored numbers.
      QString run = pick(2) ? QString("0.") : QString();
      const int length = 20 + pick(26);
      for (int k = 0; k < length; ++k) run += QChar('0' + (pick(4) == 0 ? 1 + pick(9) : 0));
      run += QChar('1' + pick(9));
      WindowFixture::Type(run);
      return false;
    } else if (choice < 44) {
      WindowFixture::Type(".");
    } else if (choice < 47) {
      WindowFixture::Type(",");
    } else if (choice < 52) {
      WindowFixture::Type("-");
    } else if (choice < 58) {
      WindowFixture::Key(Qt::Key_Backspace);
    } else if (choice < 60) {
      WindowFixture::Key(Qt::Key_Delete);
    } else if (choice < 66) {
      static const Qt::Key kCaret[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                       Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
      WindowFixture::Key(kCaret[pick(6)], pick(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (choice < 76) {
      WindowFixture::Key(Qt::Key_Return);
    } else if (choice < 79) {
      WindowFixture::Key(Qt::Key_Tab);
    } else if (choice < 81) {
      WindowFixture::Key(Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (choice < 83) {
      WindowFixture::Type(pick(2) ? "e" : "q");
    } else if (choice < 86) {
      QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    } else if (choice < 90) {
      QTest::mouseClick(pick(2) ? F().RadioButton3 : F().RadioButton4, Qt::LeftButton, {},
                        QPoint(8, 8));
    } else if (choice < 94) {
      QTest::mouseClick(pick(2) ? F().RadioButton1 : F().RadioButton2, Qt::LeftButton, {},
                        QPoint(8, 8));
    } else if (choice < 95) {
      QTest::mouseClick(F().GroupBox3, Qt::LeftButton, {}, QPoint(80, 60));
    } else {
      QList<tgdelta::ui::TEdit*> shown{F().Edit2, F().Edit4};
      if (F().CheckBox2->isChecked()) shown << F().Edit1 << F().Edit3;
      QTest::mouseClick(shown[pick(static_cast<int>(shown.size()))], Qt::LeftButton, {},
                        QPoint(5 + pick(100), 10));
    }
    return true;
  }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() { w_.Open(); }
  void cleanup() { w_.Close(); }

  void random_operator_actions() {
    std::mt19937 rng(20261215);
    BoxWatcher watcher;
    const int actions = SoakActions();
    int checked = 0, errorsSeen = 0, freshProcessChecks = 0;
    bool stale = false;       // the boxes keep texts from before an error
    bool afterError = false;  // the next computation is held against a fresh process
    QString previous = w_.Results();
    for (int i = 0; i < actions; ++i) {
      const qsizetype boxesBefore = watcher.Seen().size();
      const bool singleAction = Act(rng);
      if (WindowFixture::Focused() == nullptr) QTRY_VERIFY(F().isActiveWindow());
      const QString now = w_.Results();
      if (watcher.Seen().size() != boxesBefore) {
        ++errorsSeen;
        const QString message = watcher.Seen().last().text;
        QVERIFY2(message == "Floating point overflow." ||
                     message == "Floating point division by zero." ||
                     message == "Invalid floating point operation.",
                 qPrintable(QString("action %1: %2").arg(i).arg(message)));
        // An error keeps the texts the boxes had (a run of keys may have computed before it).
        if (singleAction)
          QVERIFY2(now == previous, qPrintable(QString("action %1 changed the boxes").arg(i)));
        previous = now;
        stale = true;
        afterError = true;
        continue;
      }
      if (now != previous) stale = false;
      previous = now;
      const bool figures = !F().StaticText1->text().trimmed().isEmpty() &&
                           !F().StaticText2->text().trimmed().isEmpty();
      if (!figures || stale) continue;
      const tgdelta::testing::PlainReadings readings = CurrentReadings();
      tgdelta::CalcState fresh;
      tgdelta::ResultTexts expected;
      try {
        expected = tgdelta::ComputeResults(fresh, readings);
      } catch (const tgdelta::Exception& e) {
        QFAIL(qPrintable(QString("action %1: shown %2 for readings that fail: %3")
                             .arg(i)
                             .arg(now, QString::fromStdString(e.Message()))));
      }
      QCOMPARE(now, QString::fromStdString(expected.tanDelta + "|" + expected.cx));
      ++checked;
      if (afterError) {
        const QString line = FreshProcessLine(readings);
        const QString shown = QString::fromStdString(expected.tanDelta + "\t" + expected.cx + "\t" +
                                                     tgdelta::ToHex(Unit1::State.calc.TanDelta) +
                                                     "\t" + tgdelta::ToHex(Unit1::State.calc.Cx));
        QCOMPARE(shown, line);
        afterError = false;
        ++freshProcessChecks;
      }
    }
    qInfo("soak: %d actions, %d result checks, %d error boxes, %d fresh-process checks", actions,
          checked, errorsSeen, freshProcessChecks);
    QVERIFY(checked > actions / 10);  // the soak really looked at results
  }
};

QTEST_MAIN(SoakTest)
#include "ui_soak_test.moc"
