// The window driven by real key and mouse events on a real X server.
#include <QAccessible>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <clocale>
#include <cstdlib>

#include "calc/convert.h"
#include "calc/phase.h"
#include "qt/dispatch.h"
#include "qt/startup.h"
#include "test_readings.h"
#include "ui_fixture.h"

using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::WindowFixture;

class WindowTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

  // The readings 0.5 / 100 entered and shown.
  void EnterHalfAndHundred() {
    WindowFixture::Type("0.5\r100");
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
  }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() { w_.Open(); }
  void cleanup() {
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
    w_.Close();
  }

  void start_state() {
    QCOMPARE(F().windowTitle(), QString::fromUtf8("Расчет тангенса угла диэлектрических потерь"));
    QCOMPARE(F().windowIconText(), QString::fromUtf8("Расчет тангенса диэлектрических потерь"));
    QCOMPARE(tgdelta::ui::ApplicationTitle().isEmpty(), false);
    QVERIFY(!(F().windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(F().windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(F().ClientArea()->minimumSize(), QSize(391, 287));
    QVERIFY(F().RadioButton3->isChecked());
    QVERIFY(F().RadioButton1->isChecked());
    QVERIFY(!F().RadioButton4->isChecked());
    QVERIFY(!F().RadioButton2->isChecked());
    QVERIFY(!F().CheckBox2->isChecked());
    QVERIFY(!F().GroupBox2->isVisible());
    QVERIFY(!F().Label1->isEnabled());
    QVERIFY(!F().Label3->isEnabled());
    QCOMPARE(WindowFixture::Focused(), F().Edit2);
    QCOMPARE(w_.Results(), QString("|"));
    for (tgdelta::ui::TEdit* e : {F().Edit1, F().Edit2, F().Edit3, F().Edit4}) {
      QVERIFY(e->text().isEmpty());
      QCOMPARE(e->Tag(), 0);
    }
    QVERIFY(!Unit1::State.InputsReady);
  }

  void layout_captions_and_fonts() {
    const struct {
      QWidget* w;
      QRect geometry;
      const char* caption;
      int pixelSize;
    } controls[] = {
        {F().CheckBox2, {32, 80, 217, 17}, "влияние смены фазы", 16},
        {F().StaticText1, {64, 248, 81, 25}, "", 16},
        {F().StaticText2, {256, 248, 97, 25}, "", 16},
        {F().GroupBox1, {8, 104, 369, 65}, "  0 ", 16},
        {F().Edit4, {232, 24, 121, 24}, "", 13},
        {F().Edit2, {56, 24, 121, 24}, "", 13},
        {F().GroupBox2, {8, 171, 369, 65}, "180", 16},
        {F().Edit3, {232, 24, 121, 24}, "", 13},
        {F().Edit1, {56, 24, 121, 24}, "", 13},
        {F().GroupBox3, {136, 0, 89, 65}, " Co ", 16},
        {F().RadioButton3, {8, 19, 57, 17}, "50.7", 16},
        {F().RadioButton4, {8, 40, 73, 17}, "49.71", 16},
        {F().GroupBox4, {24, 0, 89, 65}, " R3 ", 16},
        {F().RadioButton1, {8, 19, 65, 17}, "3183", 16},
        {F().RadioButton2, {8, 40, 73, 17}, "318,3", 16},
    };
    for (const auto& c : controls) {
      QCOMPARE(c.w->geometry(), c.geometry);
      QCOMPARE(c.w->font().pixelSize(), c.pixelSize);
      QString caption;
      if (auto* b = qobject_cast<QAbstractButton*>(c.w)) caption = b->text();
      if (auto* g = qobject_cast<QGroupBox*>(c.w)) caption = g->title();
      if (auto* l = qobject_cast<QLabel*>(c.w)) caption = l->text();
      QCOMPARE(caption, QString::fromUtf8(c.caption));
    }
    const struct {
      QLabel* label;
      QPoint at;
      const char* caption;
      int pixelSize;
    } labels[] = {{F().Label5, {8, 248}, "tg D =", 19},  {F().Label6, {152, 248}, "%", 19},
                  {F().Label7, {200, 248}, "C x =", 19}, {F().Label8, {360, 248}, "pF", 19},
                  {F().Label4, {192, 24}, "R3", 16},     {F().Label2, {2, 24}, "   C4", 16},
                  {F().Label1, {192, 24}, "R3", 16},     {F().Label3, {2, 24}, "   C4", 16}};
    for (const auto& l : labels) {
      QCOMPARE(l.label->pos(), l.at);
      QCOMPARE(l.label->text(), QString::fromUtf8(l.caption));
      QCOMPARE(l.label->font().pixelSize(), l.pixelSize);
    }
    QCOMPARE(F().Label5->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(F().CheckBox2->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QVERIFY(F().CheckBox2->font().bold() && F().CheckBox2->font().italic());
    QVERIFY(F().StaticText1->font().bold());
    QCOMPARE(F().Edit2->parentWidget(), F().GroupBox1);
    QCOMPARE(F().Edit1->parentWidget(), F().GroupBox2);
    QCOMPARE(F().RadioButton4->parentWidget(), F().GroupBox3);
    QCOMPARE(F().RadioButton2->parentWidget(), F().GroupBox4);
  }

  // '0.012' in Edit2 and '100' in Edit4; one more '0' gives 1.20 % and 161.4 pF.
  void road_of_one_keystroke() {
    WindowFixture::Type("0.012\r100");
    QCOMPARE(w_.Results(), QString("1.20|1613.8"));
    WindowFixture::Type("0");
    QCOMPARE(F().Edit4->text(), QString("1000"));
    QCOMPARE(F().Edit4->Tag(), 1);
    QVERIFY(Unit1::State.InputsReady);
    QCOMPARE(w_.Results(), QString("1.20|161.4"));
    QCOMPARE(QString::fromStdString(tgdelta::ToHex(Unit1::State.calc.R3)), QString("8A000000007A"));
  }

  // The same road under a Russian locale (run with LANG=ru_RU.UTF-8): the C library writes a
  // decimal comma there, the window never does.
  void road_under_the_process_locale() {
    const char* lang = std::getenv("LANG");
    if (lang == nullptr || QByteArray(lang) != "ru_RU.UTF-8") QSKIP("run by ui_locale_ru");
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    QCOMPARE(QByteArray(buf), QByteArray("1,5"));  // the locale is really in force
    road_of_one_keystroke();
  }

  void key_filter_in_the_window() {
    WindowFixture::Type("12,5,.");  // comma becomes a point; a second point is refused
    QCOMPARE(F().Edit2->text(), QString("12.5"));
    WindowFixture::Type("aE +");  // letters, space and plus are refused
    QCOMPARE(F().Edit2->text(), QString("12.5"));
    WindowFixture::Key(Qt::Key_Left);
    WindowFixture::Key(Qt::Key_Left);
    WindowFixture::Type("-");  // the sign goes in front, the caret stays before the point
    QCOMPARE(F().Edit2->text(), QString("-12.5"));
    QCOMPARE(F().Edit2->cursorPosition(), 3);
    WindowFixture::Type("-");
    QCOMPARE(F().Edit2->text(), QString("12.5"));
    QCOMPARE(F().Edit2->cursorPosition(), 2);
    // Backspace over a selection deletes exactly the selection.
    F().Edit2->setText("12345");
    F().Edit2->setSelection(2, 2);
    WindowFixture::Key(Qt::Key_Backspace);
    QCOMPARE(F().Edit2->text(), QString("125"));
    // Escape and Enter type nothing; Delete deletes forward as in any field.
    WindowFixture::Key(Qt::Key_Home);
    WindowFixture::Key(Qt::Key_Delete);
    QCOMPARE(F().Edit2->text(), QString("25"));
    WindowFixture::Key(Qt::Key_Escape);
    QCOMPARE(F().Edit2->text(), QString("25"));
    // The minus key is refused in an R3 field.
    WindowFixture::Key(Qt::Key_Return);
    QCOMPARE(WindowFixture::Focused(), F().Edit4);
    WindowFixture::Type("7-");
    QCOMPARE(F().Edit4->text(), QString("7"));
  }

  void composed_characters_pass_the_filter() {
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("5,é"));
    QApplication::sendEvent(F().Edit2, &commit);
    QCOMPARE(F().Edit2->text(), QString("5."));
  }

  void enter_navigation_in_two_phase_mode() {
    QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(F().CheckBox2->isChecked());
    QVERIFY(F().GroupBox2->isVisible());
    QVERIFY(F().Label1->isEnabled() && F().Label3->isEnabled());
    QCOMPARE(w_.Results(), QString(" | "));
    F().Edit2->setFocus(Qt::MouseFocusReason);
    WindowFixture::Type("0.01\r161.3781\r0.03\r");
    QCOMPARE(WindowFixture::Focused(), F().Edit3);
    QCOMPARE(w_.Results(), QString(" | "));
    WindowFixture::Type("53.7927");
    QCOMPARE(w_.Results(), QString("2.50|2000.0"));
    WindowFixture::Type("\r");
    QCOMPARE(WindowFixture::Focused(), F().Edit2);
    QCOMPARE(F().Edit2->selectedText(), QString("0.01"));  // entered by Enter: all selected
    // The switch hides the 180-degree group and blanks; the readings stay in it.
    QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(!F().GroupBox2->isVisible());
    QCOMPARE(w_.Results(), QString(" | "));
    QCOMPARE(F().Edit1->text(), QString("0.03"));
    QCOMPARE(F().Edit3->text(), QString("53.7927"));
    // Readiness is derived for the single-phase mode: a Co click shows its results.
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(w_.Results(), QString("1.00|980.5"));
  }

  void enter_completes_the_field_it_leaves() {
    WindowFixture::Key(Qt::Key_Return);
    WindowFixture::Type("1000");
    WindowFixture::Key(Qt::Key_Return);  // back to Edit2
    WindowFixture::Type(".5\r");
    QCOMPARE(F().Edit2->text(), QString("0.5"));
    QCOMPARE(WindowFixture::Focused(), F().Edit4);
    QCOMPARE(F().Edit4->selectedText(), QString("1000"));
    QCOMPARE(w_.Results(), QString("50.00|161.4"));
  }

  void choices_recompute_and_group_box_clicks_differ() {
    EnterHalfAndHundred();
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));  // Co 49.71
    QCOMPARE(w_.Results(), QString("50.00|1582.3"));
    F().StaticText1->setText("marker");
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));  // already checked
    QCOMPARE(F().StaticText1->text(), QString("marker"));
    QTest::mouseClick(F().GroupBox4, Qt::LeftButton, {}, QPoint(80, 60));  // R4 frame: nothing
    QCOMPARE(F().StaticText1->text(), QString("marker"));
    QTest::mouseClick(F().GroupBox3, Qt::LeftButton, {}, QPoint(80, 60));  // Co frame: computes
    QCOMPARE(w_.Results(), QString("50.00|1582.3"));
    QTest::mouseClick(F().RadioButton2, Qt::LeftButton, {}, QPoint(8, 8));  // R4 318.3
    QCOMPARE(w_.Results(), QString("5.00|158.2"));
    QTest::mouseClick(F().RadioButton3, Qt::LeftButton, {}, QPoint(8, 8));  // Co 50.7
    QCOMPARE(w_.Results(), QString("5.00|161.4"));
    // Arrow keys move the check within a group and count as the operator's choice.
    F().RadioButton1->setFocus(Qt::TabFocusReason);
    QVERIFY(F().RadioButton2->isChecked());
    F().RadioButton2->setFocus(Qt::TabFocusReason);
    WindowFixture::Key(Qt::Key_Up);
    QVERIFY(F().RadioButton1->isChecked());
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
  }

  // The switch derives readiness for the new mode: with the 180-degree readings not yet typed a
  // Co click computes nothing (no division-by-zero box for readings nobody has entered).
  void switch_on_with_empty_inverted_phase_then_choice() {
    EnterHalfAndHundred();
    QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(w_.Results(), QString(" | "));
    BoxWatcher watcher;
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::qWait(20);
    QCOMPARE(watcher.Seen().size(), 0);
    QCOMPARE(w_.Results(), QString(" | "));
    QVERIFY(!Unit1::State.InputsReady);
  }

  void choice_before_the_inputs_are_complete() {
    WindowFixture::Type("5");
    QTest::mouseClick(F().RadioButton2, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(F().RadioButton2->isChecked());
    QCOMPARE(w_.Results(), QString(" | "));
    F().Edit4->setFocus(Qt::TabFocusReason);
    WindowFixture::Type("1");
    QCOMPARE(w_.Results(), QString("50.00|16137.8"));
  }

  void tab_order() {
    const auto tabs = [](int n, Qt::KeyboardModifiers m = Qt::NoModifier) {
      QList<QString> names;
      for (int i = 0; i < n; ++i) {
        WindowFixture::Key(Qt::Key_Tab, m);
        names << WindowFixture::Focused()->objectName();
      }
      return names;
    };
    F().CheckBox2->setFocus(Qt::TabFocusReason);
    QCOMPARE(tabs(5),
             (QList<QString>{"Edit2", "Edit4", "RadioButton3", "RadioButton1", "CheckBox2"}));
    QCOMPARE(tabs(2, Qt::ShiftModifier), (QList<QString>{"RadioButton1", "RadioButton3"}));
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8));
    F().Edit4->setFocus(Qt::TabFocusReason);
    QCOMPARE(tabs(4), (QList<QString>{"Edit1", "Edit3", "RadioButton4", "RadioButton1"}));
  }

  void keyboard_focus_selects_all_a_click_does_not() {
    F().Edit4->setText("1234");
    F().Edit2->setFocus(Qt::MouseFocusReason);
    WindowFixture::Key(Qt::Key_Tab);
    QCOMPARE(F().Edit4->selectedText(), QString("1234"));
    F().Edit2->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(F().Edit4, Qt::LeftButton, {}, QPoint(30, 10));
    QCOMPARE(WindowFixture::Focused(), F().Edit4);
    QVERIFY(!F().Edit4->hasSelectedText());
  }

  // 2 followed by 38 zeros overflows: the box opens once, and its Enter does not reopen it.
  void overflow_error_box_closes_with_enter() {
    BoxWatcher watcher([](QMessageBox* box) {
      // The operator presses Enter in the box; the box closes on the press, and the release
      // arrives in the field that gets the focus back.
      QTest::keyPress(box, Qt::Key_Return);
      QTimer::singleShot(0, [] {
        if (QWidget* f = QApplication::focusWidget()) QTest::keyRelease(f, Qt::Key_Return);
      });
    });
    WindowFixture::Type("2" + QString(38, '0'));
    QTRY_COMPARE(watcher.Seen().size(), 1);
    QTest::qWait(50);
    QCOMPARE(watcher.Seen().size(), 1);
    const auto& box = watcher.Seen().first();
    QCOMPARE(box.text, QString("Floating point overflow."));
    QCOMPARE(box.title, QString::fromUtf8("Расчет тангенса диэлектрических потерь"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, 1);
    QCOMPARE(WindowFixture::Focused(), F().Edit2);
    QCOMPARE(F().Edit2->Tag(), 1);  // the mark of the last good release stays
    QCOMPARE(w_.Results(), QString(" | "));
    // The window goes on: a good reading computes.
    WindowFixture::Key(Qt::Key_Backspace);
    QCOMPARE(watcher.Seen().size(), 1);
  }

  // A zero R3 pasted with the mouse keeps the old mark; the Co click then divides by zero.
  void pasted_zero_then_choice_divides_by_zero() {
    EnterHalfAndHundred();
    WindowFixture::PasteWithMouse(F().Edit4, "0");
    QCOMPARE(F().Edit4->text(), QString("0"));
    QCOMPARE(F().Edit4->Tag(), 1);
    BoxWatcher watcher;
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_COMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen().first().text, QString("Floating point division by zero."));
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));  // the boxes keep their texts
    QTRY_VERIFY(F().isActiveWindow());
    // After OK the next computation is the one a fresh window makes.
    F().Edit4->setFocus(Qt::TabFocusReason);
    WindowFixture::Type("1000");
    tgdelta::testing::PlainReadings readings;
    readings.co50_7 = false;
    readings.c4Zero = "0.5";
    readings.r3Zero = "1000";
    tgdelta::CalcState fresh;
    const tgdelta::ResultTexts expected = tgdelta::ComputeResults(fresh, readings);
    QCOMPARE(w_.Results(), QString::fromStdString(expected.tanDelta + "|" + expected.cx));
    QVERIFY(Unit1::State.calc.TanDelta == fresh.TanDelta);
    QVERIFY(Unit1::State.calc.Cx == fresh.Cx);
    QVERIFY(Unit1::State.calc.R3 == fresh.R3);
  }

  void ill_formed_paste_is_not_a_number() {
    EnterHalfAndHundred();
    F().Edit2->setText("1.5-2");  // as a paste would leave it
    BoxWatcher watcher;
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_COMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen().first().text, QString("\"1.5-2\" is not a number."));
    QTRY_VERIFY(F().isActiveWindow());
    F().Edit2->setFocus(Qt::TabFocusReason);
    WindowFixture::Key(Qt::Key_End);  // a release in the field unmarks it
    QCOMPARE(F().Edit2->Tag(), 0);
    QCOMPARE(w_.Results(), QString(" | "));
  }
};

QTEST_MAIN(WindowTest)
#include "ui_window_test.moc"
