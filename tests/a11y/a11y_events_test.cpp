// What the window tells assistive technology when the results change, seen from the
// accessibility bus. Runs inside a11y-desktop.sh (the accessibility bus up, Qt's bridge active).
//  - Each result box that changes tells its new name once.
//  - The field being typed in gets the figures as its description, and the bus carries the
//    AT-SPI description change, with the figures, once per change of the figures; a key that
//    changes no figure sends nothing.
//  - A row kept with Ctrl+R while the record window is closed is told through that field too
//    (the notice), and the record window's table tells no focus of its own.
#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTemporaryDir>
#include <QTest>

#include "form/record_window.h"
#include "qt/record_window.h"
#include "qt/startup.h"
#include "ui_fixture.h"

using tgdelta::uitest::WindowFixture;

namespace {

// QAccessible events, by object and kind, while the recorder is installed.
QList<std::pair<QObject*, QAccessible::Event>>& Recorded() {
  static QList<std::pair<QObject*, QAccessible::Event>> events;
  return events;
}
void Record(QAccessibleEvent* event) {
  Recorded().append({event->object(), event->type()});
}
int Count(QObject* o, QAccessible::Event type) {
  int n = 0;
  for (const auto& [object, t] : Recorded()) n += object == o && t == type;
  return n;
}

}  // namespace

// The AT-SPI description changes on the accessibility bus: object path and text.
class BusListener : public QObject {
  Q_OBJECT
 public:
  QStringList changes;
 public slots:
  void PropertyChange(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() < 4 || args[0].toString() != "accessible-description") return;
    changes << m.path() + " " + args[3].value<QDBusVariant>().variant().toString();
  }
};

class AccessibilityEventsTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  BusListener listener_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }
  static QString PathOf(QWidget* w) {
    return "/org/a11y/atspi/accessible/" +
           QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w)));
  }

 private slots:
  void initTestCase() {
    tgdelta::app::InitApplication();
    QTRY_VERIFY2(QAccessible::isActive(), "the accessibility bridge is not active");
    QDBusConnection bus(QStringLiteral("a11y"));
    QTRY_VERIFY2(bus.isConnected(), "no connection to the accessibility bus");
    QVERIFY(bus.connect(QString(), QString(), "org.a11y.atspi.Event.Object", "PropertyChange",
                        &listener_, SLOT(PropertyChange(QDBusMessage))));
  }
  void init() { w_.Open(); }
  void cleanup() {
    QAccessible::installUpdateHandler(nullptr);
    w_.Close();
  }

  void a_changed_result_box_tells_its_name_once() {
    WindowFixture::Type("0.5\r");
    QCOMPARE(w_.Results(), QString(" | "));
    Recorded().clear();
    QAccessible::installUpdateHandler(Record);
    WindowFixture::Type("1");  // results appear
    QCOMPARE(w_.Results(), QString("50.00|161378.1"));
    QCOMPARE(Count(F().StaticText1, QAccessible::NameChanged), 1);
    QCOMPARE(Count(F().StaticText2, QAccessible::NameChanged), 1);
    WindowFixture::Type("0");  // Cx changes, tg δ stays
    QCOMPARE(Count(F().StaticText1, QAccessible::NameChanged), 1);
    QCOMPARE(Count(F().StaticText2, QAccessible::NameChanged), 2);
    WindowFixture::Key(Qt::Key_End);  // nothing changes
    QCOMPARE(Count(F().StaticText2, QAccessible::NameChanged), 2);
  }

  void figures_are_told_to_the_field_once_per_change() {
    listener_.changes.clear();
    WindowFixture::Type("\r1000\r0.01");
    const QString edit2 = PathOf(F().Edit2);
    const QString first = edit2 + QString::fromUtf8(" tg δ 1.00 %, Cx 161.4 pF");
    QTRY_COMPARE(listener_.changes, QStringList{first});
    WindowFixture::Type("2");
    const QString second = edit2 + QString::fromUtf8(" tg δ 1.20 %, Cx 161.4 pF");
    QTRY_COMPARE(listener_.changes, (QStringList{first, second}));
    QCOMPARE(F().Edit2->accessibleDescription(), QString::fromUtf8("tg δ 1.20 %, Cx 161.4 pF"));
    WindowFixture::Key(Qt::Key_End);  // the same figures again: nothing is told
    WindowFixture::Type("\r");        // to R3: the same figures, nothing told
    QTest::qWait(200);
    QCOMPARE(listener_.changes.size(), 2);
    // Blanks are not told; the field that carried the figures gives them up.
    WindowFixture::Key(Qt::Key_Backspace);
    QTRY_COMPARE(w_.Results(), QString(" | "));
    QTRY_VERIFY(F().Edit2->accessibleDescription().isEmpty());
    QCOMPARE(listener_.changes.size(), 2);
    // The figures of a new computation go to the field that has the focus now.
    WindowFixture::Type("5");
    QTRY_COMPARE(listener_.changes.size(), 3);
    QCOMPARE(listener_.changes.last(),
             PathOf(F().Edit4) + QString::fromUtf8(" tg δ 1.20 %, Cx 32275.6 pF"));
  }

  void a_kept_row_is_told_through_the_field() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    listener_.changes.clear();
    WindowFixture::Type("\r1000\r0.5");
    QTRY_COMPARE(listener_.changes.size(), 1);
    Recorded().clear();
    QAccessible::installUpdateHandler(Record);
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier);
    const std::string notice = tgdelta::form::notice::Recorded(1);
    QCOMPARE(F().Notice->text(), QString::fromStdString(notice));
    QTRY_COMPARE(listener_.changes.size(), 2);
    QCOMPARE(listener_.changes.last(), PathOf(F().Edit2) + " " + QString::fromStdString(notice));
    QCOMPARE(Count(F().RecordIfMade()->Table(), QAccessible::Focus), 0);
    QCOMPARE(QApplication::focusWidget(), F().Edit2);
    // Shown and in front, the table tells its current row as usual.
    WindowFixture::Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QTest::qWaitForWindowActive(F().RecordIfMade()));
    QTRY_COMPARE(QApplication::focusWidget(), F().RecordIfMade()->Table());
    Recorded().clear();
    QTest::keyClick(F().RecordIfMade()->Table(), Qt::Key_Right);
    QCOMPARE(Count(F().RecordIfMade()->Table(), QAccessible::Focus), 1);
  }
};

QTEST_MAIN(AccessibilityEventsTest)
#include "a11y_events_test.moc"
