// The window against bad input, and what it offers assistive technology and the clipboard.
#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include "qt/startup.h"
#include "ui_fixture.h"

using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::WindowFixture;

namespace {

// A control without an interface yields a marker text, so the comparison fails with a readable
// message instead of dereferencing null.
QString AccessibleText(QObject* o, QAccessible::Text t) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
  return iface ? iface->text(t) : QString("<no interface>");
}

}  // namespace

// The slots rely on the fresh window starting with the keyboard in Edit2 and on Return moving it
// to Edit4, so "0.012\r1000" fills C4 and then R3.
class HardeningTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() { w_.Open(); }
  // The check runs before Close() because Close() destroys the window and its watchdog.
  void cleanup() {
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
    w_.Close();
  }

  void accessible_names_and_descriptions() {
    const struct {
      QWidget* w;
      const char* name;
    } named[] = {{F().Edit2, "C4, 0°"},
                 {F().Edit4, "R3, 0°"},
                 {F().Edit1, "C4, 180°"},
                 {F().Edit3, "R3, 180°"},
                 {F().CheckBox2, "влияние смены фазы"},
                 {F().RadioButton3, "50.7"},
                 {F().RadioButton4, "49.71"},
                 {F().RadioButton1, "3183"},
                 {F().RadioButton2, "318,3"},
                 {F().GroupBox3, "Co"},
                 {F().GroupBox4, "R3"}};
    for (const auto& n : named)
      QCOMPARE(AccessibleText(n.w, QAccessible::Name), QString::fromUtf8(n.name));
    // A result box carries its label as the description, since its name is taken by the figure.
    QCOMPARE(AccessibleText(F().StaticText1, QAccessible::Description),
             QString::fromUtf8("tg δ, %"));
    QCOMPARE(AccessibleText(F().StaticText2, QAccessible::Description), QString("Cx, pF"));

    WindowFixture::Type("0.012\r1000");
    // The figure is what is spoken.
    QCOMPARE(AccessibleText(F().StaticText1, QAccessible::Name), QString("1.20"));
    // With Co 50.7 and R4 3183 the figure is 50.7 * 3183 / 1000 = 161.378, shown as 161.4.
    QCOMPARE(AccessibleText(F().StaticText2, QAccessible::Name), QString("161.4"));
  }

  void copy_a_result_keeps_the_focus_in_the_field() {
    WindowFixture::Type("0.012\r1000");
    F().Edit4->setCursorPosition(2);
    QApplication::clipboard()->clear();
    bool clicked = false;
    QTimer poll;
    poll.setInterval(5);
    // The menu runs inside the sendEvent() call below, so only a timer can click it. `clicked`
    // stops later ticks from clicking again.
    connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr || clicked) return;
      for (QAction* a : menu->actions()) {
        if (a->objectName() == "CopyAction") {
          clicked = true;
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        }
      }
    });
    poll.start();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                                F().StaticText2->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(F().StaticText2, &menuEvent);
    poll.stop();
    QVERIFY(clicked);
    QCOMPARE(QApplication::clipboard()->text(), QString("161.4"));
    // The focus may return only some time after the menu closes, hence the retrying comparison.
    QTRY_COMPARE(QApplication::focusWidget(), F().Edit4);
    QCOMPARE(F().Edit4->cursorPosition(), 2);
    QCOMPARE(F().Edit4->text(), QString("1000"));
    WindowFixture::Type("5");  // typing goes on where it was
    QCOMPARE(F().Edit4->text(), QString("10500"));
  }

  void megabyte_paste_of_digits_overflows_once() {
    // 1048576 ones form a well-formed number near 10^1048575, far beyond the extended range of
    // about 10^4932, so this must overflow and not be refused as text.
    QApplication::clipboard()->setText(QString(1 << 20, '1'));
    BoxWatcher watcher;
    WindowFixture::Key(Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(watcher.Seen().size(), 1);
    QCOMPARE(watcher.Seen().first().text, QString("Floating point overflow."));
    QCOMPARE(F().Edit2->text().size(), 1 << 20);
    // The field keeps the whole text but stays unmarked.
    QCOMPARE(F().Edit2->Tag(), 0);
  }

  void megabyte_paste_of_junk_is_not_a_number() {
    WindowFixture::Type("0.5\r100");
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
    QString junk;
    while (junk.size() < (1 << 20)) junk += "1.5-2 ";
    // Typed in by keyboard paste: the release unmarks the field and blanks the results.
    F().Edit2->setFocus(Qt::TabFocusReason);
    // Focus by Tab selected the old "0.5", so the paste replaces it.
    QApplication::clipboard()->setText(junk);
    WindowFixture::Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(F().Edit2->Tag(), 0);
    QCOMPARE(w_.Results(), QString(" | "));
    // Pasted with the mouse over a marked field, the computation reports it.
    F().Edit2->setText("0.5");
    // setText() releases no key; the release of End makes the window read the field again and mark
    // it.
    WindowFixture::Key(Qt::Key_End);
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
    WindowFixture::PasteWithMouse(F().Edit2, junk);
    BoxWatcher watcher;
    // The mark survived the mouse paste, so this click computes with the junk text.
    QTest::mouseClick(F().RadioButton4, Qt::LeftButton, {}, QPoint(8, 8));
    QTRY_COMPARE(watcher.Seen().size(), 1);
    const QString text = watcher.Seen().first().text;
    QVERIFY(text.startsWith("\"1.5-2 1.5-2"));
    QVERIFY(text.endsWith("\" is not a number."));
    QVERIFY(text.size() < 2100);  // the box shows the beginning and the end of a long text
    // The failed computation leaves the old figures: Co 49.71 would have given 49.71 * 3183 / 100
    // = 1582.3.
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
  }

  void foreign_characters_are_not_numbers() {
    // "1\x01" and "2" are separate literals because a hex escape would swallow the digit after it.
    const QString texts[] = {QString::fromUtf8("абв"), QString::fromUtf8("5\xF0\x9F\x98\x80"),
                             QString::fromUtf8("５"),
                             QString("1\x01"
                                     "2"),
                             QString("\v7")};
    for (const QString& text : texts) {
      WindowFixture::Type("\b");
      F().Edit2->setFocus(Qt::TabFocusReason);
      WindowFixture::Type("5");
      F().Edit4->setFocus(Qt::TabFocusReason);
      // From the second round on Edit4 still holds "100"; focus by Tab selected it, so typing
      // replaces it and does not give "100100".
      WindowFixture::Type("100");
      QCOMPARE(w_.Results(), QString("500.00|1613.8"));
      WindowFixture::PasteWithMouse(F().Edit2, text);
      BoxWatcher watcher;
      QTest::mouseClick(F().GroupBox3, Qt::LeftButton, {}, QPoint(80, 60));
      QTRY_COMPARE(watcher.Seen().size(), 1);
      QCOMPARE(watcher.Seen().first().text, "\"" + F().Edit2->text() + "\" is not a number.");
      // Keys reach the field only once the window is active again after the box.
      QTRY_VERIFY(F().isActiveWindow());
      // A key released in the field unmarks it.
      F().Edit2->setFocus(Qt::MouseFocusReason);
      // End changes no text, so the unmarking comes from the key release alone.
      WindowFixture::Key(Qt::Key_End);
      QCOMPARE(F().Edit2->Tag(), 0);
      QCOMPARE(w_.Results(), QString(" | "));
      F().Edit2->clear();
    }
  }

  // Typed control characters never reach a field.
  void control_characters_typed_are_refused() {
    for (int code : {1, 9, 22, 27, 127}) {
      // Key_unknown leaves the character as the event's only content; a real Tab or Ctrl+V would
      // move the focus or paste.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(code)));
      QApplication::sendEvent(F().Edit2, &press);
    }
    QVERIFY(F().Edit2->text().isEmpty());
  }
};

// The class is defined in this source file, so its moc output must be included after it.
QTEST_MAIN(HardeningTest)
#include "ui_hardening_test.moc"
