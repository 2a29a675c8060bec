// Keystroke soak: random operator actions in the real window, with a fixed seed, each one held
// against a model of the window that the test keeps itself:
//  - the mark of a field is taken afresh from its text at each key released in it (1 for a number
//    other than zero), and stays as it was when the number is beyond the stored range (the
//    release then shows "Floating point overflow.");
//  - the inputs are ready when every field the mode needs is marked; the two-phase switch
//    decides anew for its new mode and blanks the results.
// After each key release the result boxes hold a single blank exactly when the inputs are not
// ready; otherwise they hold what the computation shows or, when it ends in an error box, the
// texts they had. Every computation the window made is held, text for text and blanks included,
// against tgdelta-calc (in batches at the end); the first one after an error box also against a
// fresh tgdelta-calc process, stored bytes included.
// Between the actions the operator adds the measurement to the record at random (a generator of
// its own, so the actions are the same as without it): a row is added exactly when the results
// shown are those of the readings, and at the end tgdelta-calc --check-record finds every row of
// the journal and of an export right.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <map>
#include <random>
#include <tuple>

#include "calc/convert.h"
#include "calc/errors.h"
#include "calc/extended.h"
#include "qt/record_window.h"
#include "qt/startup.h"
#include "record/store.h"
#include "test_readings.h"
#include "ui_fixture.h"

using tgdelta::testing::PlainReadings;
using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::WindowFixture;

namespace {

int SoakActions() {
  const QByteArray n = qgetenv("TGDELTA_SOAK_ACTIONS");
  return n.isEmpty() ? 10000 : n.toInt();
}

enum class Mark { Unmarked, Marked, Overflow };

// The mark a key release gives a field holding `text`, a typed text of digits, points and
// minus signs. A minus anywhere but in front or a second point (a digit typed in front of a lone
// "-" gives "2-") makes a text that is not a number: unmarked. Otherwise the decimal place of
// the first significant digit decides; only in the two decades at the limits of the stored range
// (the smallest stored magnitude 2^-128 is about 2.9e-39, the largest about 1.7e38) the stored
// value itself decides.
Mark ModelMark(const std::string& text) {
  std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  bool point = false, significant = false;
  int integerDigits = 0, exponent = 0;  // exponent: decimal place of the first significant digit
  int fractionZeros = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c < '0' || c > '9') {
      return Mark::Unmarked;
    } else if (!point) {
      if (c != '0') significant = true;
      if (significant) ++integerDigits;
    } else if (!significant) {
      if (c != '0') {
        significant = true;
        exponent = -(fractionZeros + 1);
      }
      ++fractionZeros;
    }
  }
  if (!significant) return Mark::Unmarked;
  if (integerDigits > 0) exponent = integerDigits - 1;
  if (exponent >= 39) return Mark::Overflow;
  if (exponent <= -40) return Mark::Unmarked;
  if (exponent > -39 && exponent < 38) return Mark::Marked;
  try {
    return tgdelta::ReadingValue(text).IsZero() ? Mark::Unmarked : Mark::Marked;
  } catch (const tgdelta::EOverflow&) {
    tgdelta::FpuReset();
    return Mark::Overflow;
  }
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A computation the window made: the readings and what it showed, as tgdelta-calc writes it
// ("TG<TAB>CX" or "error<TAB>MESSAGE").
struct Computation {
  int action;
  PlainReadings readings;
  QString shown;
};

QStringList Fields(const PlainReadings& r) {
  QStringList fields{Q(r.c4Zero), Q(r.r3Zero)};
  if (r.twoPhase) fields << Q(r.c4Inverted) << Q(r.r3Inverted);
  return fields;
}

QStringList ChoiceOptions(bool co50_7, bool r4_3183) {
  return {"--co", co50_7 ? "50.7" : "49.71", "--r4", r4_3183 ? "3183" : "318.3"};
}

// What a program wrote, without the line end of its last line; nothing else is trimmed.
QString LastLineEndRemoved(const QByteArray& output) {
  QString text = QString::fromUtf8(output);
  if (text.endsWith('\n')) text.chop(1);
  return text;
}

}  // namespace

class SoakTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  BoxWatcher* boxes_ = nullptr;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

  // The model.
  std::array<bool, 5> marks_{};  // by field number, Edit1..Edit4
  bool ready_ = false;
  bool afterError_ = false;  // the next computation is held against a fresh process

  // The state before the action being judged.
  int action_ = 0;
  QString before_;
  qsizetype boxesBefore_ = 0;
  bool twoPhaseBefore_ = false;
  std::array<bool, 4> choicesBefore_{};

  QList<Computation> computations_;
  QString lastFreshLine_;

  // The record: the results shown are those of an earlier computation after an error box.
  bool stale_ = false;
  QTemporaryDir data_;
  QStringList recorded_;  // each added row's measurement, as Recorded() writes it
  int refusedAdds_ = 0;
  int blankChecks_ = 0, errorBoxes_ = 0, freshProcessChecks_ = 0;

  bool ReadyFor(bool twoPhase) const {
    return marks_[2] && marks_[4] && (!twoPhase || (marks_[1] && marks_[3]));
  }
  std::array<bool, 4> Choices() {
    return {F().RadioButton1->isChecked(), F().RadioButton2->isChecked(),
            F().RadioButton3->isChecked(), F().RadioButton4->isChecked()};
  }
  PlainReadings CurrentReadings() {
    PlainReadings r;
    r.co50_7 = F().RadioButton3->isChecked();
    r.r4_3183 = F().RadioButton1->isChecked();
    r.twoPhase = F().CheckBox2->isChecked();
    r.c4Zero = F().Edit2->Text();
    r.r3Zero = F().Edit4->Text();
    r.c4Inverted = F().Edit1->Text();
    r.r3Inverted = F().Edit3->Text();
    return r;
  }
  int FieldNumber(const tgdelta::ui::TEdit* e) {
    return e == F().Edit1 ? 1 : e == F().Edit2 ? 2 : e == F().Edit3 ? 3 : 4;
  }
  bool Check(bool ok, const QString& what) {
    if (!ok)
      QTest::qFail(qPrintable(QString("action %1: %2").arg(action_).arg(what)), __FILE__, __LINE__);
    return ok;
  }

  void Begin() {
    boxes_ = &w_.ExpectBoxes();
    marks_ = {};
    ready_ = false;
    afterError_ = false;
    computations_.clear();
    action_ = blankChecks_ = errorBoxes_ = freshProcessChecks_ = 0;
    lastFreshLine_.clear();
    stale_ = false;
    recorded_.clear();
    refusedAdds_ = 0;
  }

  void Before() {
    ++action_;
    if (WindowFixture::Focused() == nullptr) QTRY_VERIFY(F().isActiveWindow());
    before_ = w_.Results();
    boxesBefore_ = boxes_->Seen().size();
    twoPhaseBefore_ = F().CheckBox2->isChecked();
    choicesBefore_ = Choices();
  }

  // One key typed into whichever control has the focus, then judged.
  void KeyStep(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QTest::currentTestFailed()) return;
    Before();
    QWidget* target = WindowFixture::KeyboardTarget();
    QTest::keyClick(target, key, modifiers);
    // Tab and Shift+Tab move the focus on their press: their release is no field's.
    const bool focusKey = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    Judge(focusKey ? nullptr : dynamic_cast<tgdelta::ui::TEdit*>(target), false);
  }
  void TypeStep(char character) {
    if (QTest::currentTestFailed()) return;
    Before();
    QWidget* target = WindowFixture::KeyboardTarget();
    QTest::keyClick(target, character);
    Judge(dynamic_cast<tgdelta::ui::TEdit*>(target), false);
  }
  void TypeSteps(const QString& characters) {
    for (const QChar c : characters) TypeStep(c.toLatin1());
  }
  // One mouse click, then judged; `onCoFrame`: a click on the free area of the Co frame.
  void ClickStep(QWidget* w, QPoint at, bool onCoFrame = false) {
    if (QTest::currentTestFailed()) return;
    Before();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    Judge(nullptr, onCoFrame);
  }

  // Holds the window against the model after one action. `releasedIn`: the field a key was
  // released in.
  void Judge(tgdelta::ui::TEdit* releasedIn, bool onCoFrame) {
    const QString now = w_.Results();
    const qsizetype newBoxes = boxes_->Seen().size() - boxesBefore_;
    const bool twoPhase = F().CheckBox2->isChecked();
    if (releasedIn != nullptr) {
      const Mark mark = ModelMark(releasedIn->Text());
      if (mark == Mark::Overflow) {
        ErrorBox(newBoxes, now, "Floating point overflow.");
        return;
      }
      marks_[static_cast<std::size_t>(FieldNumber(releasedIn))] = mark == Mark::Marked;
      ready_ = ReadyFor(twoPhase);
      if (ready_) {
        Computed(newBoxes, now);
      } else {
        Blank(newBoxes, now);
      }
    } else if (twoPhase != twoPhaseBefore_) {
      ready_ = ReadyFor(twoPhase);
      Blank(newBoxes, now);
    } else if ((Choices() != choicesBefore_ || onCoFrame) && ready_) {
      Computed(newBoxes, now);
    } else {
      NoBox(newBoxes);
      Check(now == before_, QString("the results changed: %1 -> %2").arg(before_, now));
    }
  }

  bool NoBox(qsizetype newBoxes) {
    return newBoxes == 0 || Check(false, "an error box: " + boxes_->Seen().last().text);
  }

  void Blank(qsizetype newBoxes, const QString& now) {
    NoBox(newBoxes);
    Check(now == " | ", "the results are not blank: " + now);
    ++blankChecks_;
    stale_ = false;
  }

  void ErrorBox(qsizetype newBoxes, const QString& now, const QString& message) {
    if (!Check(newBoxes == 1, QString("%1 error boxes, not one").arg(newBoxes))) return;
    Check(message.isEmpty() || boxes_->Seen().last().text == message,
          "error box " + boxes_->Seen().last().text);
    Check(now == before_, QString("an error changed the results: %1 -> %2").arg(before_, now));
    ++errorBoxes_;
    afterError_ = true;
    stale_ = true;
  }

  void Computed(qsizetype newBoxes, const QString& now) {
    const PlainReadings readings = CurrentReadings();
    if (newBoxes > 0) {
      ErrorBox(newBoxes, now, {});
      if (newBoxes == 1)
        computations_.append({action_, readings, "error\t" + boxes_->Seen().last().text});
      return;
    }
    computations_.append(
        {action_, readings, F().StaticText1->text() + "\t" + F().StaticText2->text()});
    stale_ = false;
    if (afterError_) {
      FreshProcessCheck(readings);
      afterError_ = false;
    }
  }

  // The computation after an error box is the one a fresh process makes: tgdelta-calc --raw,
  // its line compared whole, blanks and stored bytes included.
  void FreshProcessCheck(const PlainReadings& r) {
    QProcess calc;
    calc.start(TGDELTA_CALC_PATH, QStringList{"--raw"} + ChoiceOptions(r.co50_7, r.r4_3183) +
                                      QStringList{"--"} + Fields(r));
    if (!Check(calc.waitForFinished(10000), "tgdelta-calc did not finish")) return;
    const QString line = LastLineEndRemoved(calc.readAllStandardOutput());
    const QString shown = F().StaticText1->text() + "\t" + F().StaticText2->text() + "\t" +
                          Q(tgdelta::ToHex(Unit1::State.calc.TanDelta)) + "\t" +
                          Q(tgdelta::ToHex(Unit1::State.calc.Cx));
    Check(shown == line, QString("after an error the window shows [%1], a fresh tgdelta-calc [%2]")
                             .arg(shown, line));
    lastFreshLine_ = line;
    ++freshProcessChecks_;
  }

  // Every computation of the run against tgdelta-calc --batch, one process per Co/R4 choice.
  void Finish() {
    if (QTest::currentTestFailed()) return;
    std::map<std::pair<bool, bool>, QList<const Computation*>> byChoice;
    for (const Computation& c : computations_)
      byChoice[{c.readings.co50_7, c.readings.r4_3183}].append(&c);
    for (const auto& [choice, list] : byChoice) {
      QByteArray input;
      for (const Computation* c : list) input += Fields(c->readings).join('\t').toUtf8() + '\n';
      QProcess calc;
      calc.start(TGDELTA_CALC_PATH,
                 ChoiceOptions(choice.first, choice.second) + QStringList{"--batch"});
      calc.write(input);
      calc.closeWriteChannel();
      QVERIFY2(calc.waitForFinished(60000), "tgdelta-calc --batch did not finish");
      const QStringList lines = LastLineEndRemoved(calc.readAllStandardOutput()).split('\n');
      QCOMPARE(lines.size(), list.size());
      for (qsizetype i = 0; i < lines.size(); ++i) {
        const Computation& c = *list[i];
        QVERIFY2(lines[i] == c.shown,
                 qPrintable(QString("action %1: readings [%2]: the window [%3], tgdelta-calc [%4]")
                                .arg(c.action)
                                .arg(Fields(c.readings).join(' '), c.shown, lines[i])));
      }
    }
  }

  // A measurement as a text: mode, choices, the readings of the mode, the result texts.
  static QString Recorded(const PlainReadings& r, const QString& tg, const QString& cx) {
    return QStringList{r.twoPhase ? "2" : "1",
                       r.co50_7 ? "50.7" : "49.71",
                       r.r4_3183 ? "3183" : "318.3",
                       Fields(r).join('|'),
                       tg,
                       cx}
        .join('|');
  }
  static QString Recorded(const tgdelta::record::Row& row) {
    const auto& m = row.measurement;
    PlainReadings r;
    r.twoPhase = m.twoPhase;
    r.co50_7 = m.co50_7;
    r.r4_3183 = m.r4_3183;
    r.c4Zero = m.readings[0];
    r.r3Zero = m.readings[1];
    r.c4Inverted = m.readings[2];
    r.r3Inverted = m.readings[3];
    return Recorded(r, Q(m.tg), Q(m.cx));
  }
  std::size_t RowsInWindow() {
    tgdelta::ui::RecordWindow* record = F().RecordIfMade();
    return record == nullptr ? 0 : record->Store().Rows().size();
  }

  // Ctrl+R in whichever control has the focus: a row exactly when the results shown are those
  // of the readings; then the release of Ctrl, a key released in a field, judged as any.
  void RecordStep() {
    if (QTest::currentTestFailed()) return;
    Before();
    const bool results = !F().StaticText1->text().trimmed().isEmpty() &&
                         !F().StaticText2->text().trimmed().isEmpty();
    const QString measurement =
        Recorded(CurrentReadings(), F().StaticText1->text(), F().StaticText2->text());
    const std::size_t rows = RowsInWindow();
    QWidget* target = WindowFixture::KeyboardTarget();
    QTest::keyClick(target, Qt::Key_R, Qt::ControlModifier);
    if (results && !stale_) {
      if (!Check(RowsInWindow() == rows + 1, "the measurement was not recorded: " + measurement))
        return;
      const tgdelta::record::Row& row = F().Record()->Store().Rows().back();
      Check(row.saved, "the row is not saved");
      Check(Recorded(row) == measurement,
            QString("recorded [%1], shown [%2]").arg(Recorded(row), measurement));
      recorded_ << measurement;
    } else {
      Check(RowsInWindow() == rows, "a row was recorded of " + measurement);
      ++refusedAdds_;
    }
    Judge(dynamic_cast<tgdelta::ui::TEdit*>(target), false);
  }

  // The journal read afresh holds every row added, and tgdelta-calc finds all of them right
  // there and in an export of each dialect.
  void CheckTheRecord() {
    if (QTest::currentTestFailed() || recorded_.isEmpty()) return;
    const QString journal = data_.path() + "/tgdelta/record.journal";
    tgdelta::record::Store onDisk{tgdelta::record::Journal(journal.toStdString())};
    QVERIFY(onDisk.Open().empty());
    QStringList rows;
    for (const tgdelta::record::Row& row : onDisk.Rows()) rows << Recorded(row);
    QCOMPARE(rows, recorded_);
    const QString point = data_.path() + "/point.csv";
    const QString comma = data_.path() + "/comma.csv";
    QCOMPARE(F().Record()->ExportTo(point, false, tgdelta::record::CsvDialect::DecimalPoint),
             QString());
    QCOMPARE(F().Record()->ExportTo(comma, false, tgdelta::record::CsvDialect::DecimalComma),
             QString());
    for (const QString& file : {journal, point, comma}) {
      QProcess calc;
      calc.setProcessChannelMode(QProcess::MergedChannels);
      calc.start(TGDELTA_CALC_PATH, {"--check-record", file});
      QVERIFY2(calc.waitForFinished(60000), "tgdelta-calc --check-record did not finish");
      const QString output = QString::fromUtf8(calc.readAll());
      QVERIFY2(calc.exitStatus() == QProcess::NormalExit && calc.exitCode() == 0,
               qPrintable(file + ": " + output));
    }
  }

  // One random operator action.
  void Act(std::mt19937& rng) {
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int choice = pick(100);
    if (choice < 38) {
      TypeStep(static_cast<char>('0' + (pick(3) == 0 ? 0 : pick(10))));
    } else if (choice < 40) {
      // A long run of digits (a key held down, a tiny reading "0.000...3"): the way to the
      // range limits of the stored numbers.
      QString run = pick(2) ? QString("0.") : QString();
      const int length = 20 + pick(26);
      for (int k = 0; k < length; ++k) run += QChar('0' + (pick(4) == 0 ? 1 + pick(9) : 0));
      run += QChar('1' + pick(9));
      TypeSteps(run);
    } else if (choice < 44) {
      TypeStep('.');
    } else if (choice < 47) {
      TypeStep(',');
    } else if (choice < 52) {
      TypeStep('-');
    } else if (choice < 58) {
      KeyStep(Qt::Key_Backspace);
    } else if (choice < 60) {
      KeyStep(Qt::Key_Delete);
    } else if (choice < 66) {
      static const Qt::Key kCaret[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                       Qt::Key_Down, Qt::Key_Home,  Qt::Key_End};
      KeyStep(kCaret[pick(6)], pick(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (choice < 76) {
      KeyStep(Qt::Key_Return);
    } else if (choice < 79) {
      KeyStep(Qt::Key_Tab);
    } else if (choice < 81) {
      KeyStep(Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (choice < 83) {
      TypeStep(pick(2) ? 'e' : 'q');
    } else if (choice < 86) {
      ClickStep(F().CheckBox2, QPoint(8, 8));
    } else if (choice < 90) {
      ClickStep(pick(2) ? F().RadioButton3 : F().RadioButton4, QPoint(8, 8));
    } else if (choice < 94) {
      ClickStep(pick(2) ? F().RadioButton1 : F().RadioButton2, QPoint(8, 8));
    } else if (choice < 95) {
      ClickStep(F().GroupBox3, QPoint(80, 60), true);
    } else {
      QList<tgdelta::ui::TEdit*> shown{F().Edit2, F().Edit4};
      if (F().CheckBox2->isChecked()) shown << F().Edit1 << F().Edit3;
      ClickStep(shown[pick(static_cast<int>(shown.size()))], QPoint(5 + pick(100), 10));
    }
  }

 private slots:
  void initTestCase() {
    tgdelta::app::InitApplication();
    QVERIFY(data_.isValid());
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());  // the record is written there
  }
  void init() {
    w_.Open();
    Begin();
  }
  void cleanup() { w_.Close(); }

  void random_operator_actions() {
    std::mt19937 rng(20261215);
    std::mt19937 recordRng(2026);
    const int actions = SoakActions();
    for (int i = 0; i < actions && !QTest::currentTestFailed(); ++i) {
      Act(rng);
      if (recordRng() % 50 == 0) RecordStep();
    }
    Finish();
    CheckTheRecord();
    qInfo(
        "soak: %d actions, %d steps, %lld computations, %d blank checks, %d error boxes, "
        "%d fresh-process checks, %lld rows recorded, %d adds refused",
        actions, action_, static_cast<long long>(computations_.size()), blankChecks_, errorBoxes_,
        freshProcessChecks_, static_cast<long long>(recorded_.size()), refusedAdds_);
    QVERIFY(recorded_.size() > actions / 500);     // the record really was written
    QVERIFY(computations_.size() > actions / 10);  // the soak really looked at results
    QVERIFY(blankChecks_ > actions / 10);
  }

  // C4 = 6.4e35 gives tg δ = 6.4e37 %, shown in the exponent form, whose leading blank is part
  // of the text. R3 typed up to 1e39 overflows; Backspace brings it back to 1e38, and that
  // computation is held against a fresh process, blank included.
  void exponent_form_after_an_error_box() {
    TypeSteps("64" + QString(34, '0'));
    KeyStep(Qt::Key_Return);
    TypeSteps("1" + QString(39, '0'));
    QCOMPARE(errorBoxes_, 1);
    KeyStep(Qt::Key_Backspace);
    Finish();
    QCOMPARE(F().StaticText1->text(), QString(" 6.4E+0037"));
    QCOMPARE(freshProcessChecks_, 1);
    QVERIFY2(lastFreshLine_.startsWith(" 6.4E+0037\t"), qPrintable(lastFreshLine_));
  }
};

QTEST_MAIN(SoakTest)
#include "ui_soak_test.moc"
