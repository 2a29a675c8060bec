// What the operator meets on the screen: the faces and sizes of the labels, controls clear of
// each other, choice buttons that take a click anywhere in their rectangle, frame captions in
// the frame line, figures too wide for their box, the error box over the window, and readings
// pasted from elsewhere.
#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QRawFont>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "form/description.h"
#include "qt/dispatch.h"
#include "qt/startup.h"
#include "ui_fixture.h"

using tgdelta::ui::TEdit;
using tgdelta::uitest::BoxWatcher;
using tgdelta::uitest::WindowFixture;

namespace {

QString AccessibleName(QObject* o) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
  return iface ? iface->text(QAccessible::Name) : QString("<no interface>");
}

// A mouse click that enters the window where the window system puts it: Qt finds the control
// under the pointer itself.
void ClickInWindow(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* window = control->window();
  QTest::mouseClick(window->windowHandle(), button, {}, control->mapTo(window, at));
}

// The columns of `image` inside `area` that hold text ink (dark pixels on the light box).
std::pair<int, int> InkColumns(const QImage& image, const QRect& area) {
  int first = -1, last = -1;
  for (int x = area.left(); x <= area.right(); ++x)
    for (int y = area.top(); y <= area.bottom(); ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

class LookTest : public QObject {
  Q_OBJECT

 private:
  WindowFixture w_;
  tgdelta::ui::TForm1& F() { return w_.Form(); }

  void SwitchTwoPhase() { QTest::mouseClick(F().CheckBox2, Qt::LeftButton, {}, QPoint(8, 8)); }

 private slots:
  void initTestCase() { tgdelta::app::InitApplication(); }
  void init() { w_.Open(); }
  void cleanup() {
    QVERIFY2(QApplication::activeModalWidget() == nullptr, "a modal box was left open");
    w_.Close();
  }

  // Where the window's face is missing, a face of its widths stands in (with Cyrillic for the
  // switch), and the labels take about the sizes listed for them.
  void labels_take_their_listed_sizes() {
    const QString face = "MS Sans Serif";
    const QString shown = QFontInfo(F().Label5->font()).family();
    if (shown != face) {
      QVERIFY2(QFont::substitutes(face).contains(shown.toLower()),
               qPrintable("stand-in face " + shown));
    }
    const QRawFont switchFace = QRawFont::fromFont(F().CheckBox2->font());
    for (const QChar c : F().CheckBox2->text())
      QVERIFY2(c == ' ' || switchFace.supportsCharacter(c), qPrintable(QString(c)));

    const struct {
      const char* name;
      bool resultRow;  // the red labels around the result boxes
    } labels[] = {{"Label5", true},  {"Label6", true},  {"Label7", true},  {"Label8", true},
                  {"Label4", false}, {"Label2", false}, {"Label1", false}, {"Label3", false}};
    for (const auto& l : labels) {
      const tgdelta::form::Control* listed = tgdelta::form::Find(l.name);
      auto* label = F().findChild<QLabel*>(l.name);
      QVERIFY(listed != nullptr && label != nullptr);
      qInfo("%s \"%s\": listed %dx%d, shown %dx%d (%s)", l.name, listed->caption.data(),
            listed->width, listed->height, label->width(), label->height(),
            qPrintable(QFontInfo(label->font()).family()));
      // None outgrows its place; the result row keeps its widths.
      QVERIFY2(label->width() <= listed->width + 4, l.name);
      QVERIFY2(std::abs(label->height() - listed->height) <= 4, l.name);
      if (l.resultRow) QVERIFY2(std::abs(label->width() - listed->width) <= 4, l.name);
    }
  }

  // Every control lies inside its parent and clear of its visible siblings, in both modes.
  void no_control_overlaps_a_sibling() {
    for (const bool twoPhase : {false, true}) {
      if (twoPhase) SwitchTwoPhase();
      QCOMPARE(F().GroupBox2->isVisible(), twoPhase);
      for (QWidget* parent :
           {F().ClientArea(), static_cast<QWidget*>(F().GroupBox1),
            static_cast<QWidget*>(F().GroupBox2), static_cast<QWidget*>(F().GroupBox3),
            static_cast<QWidget*>(F().GroupBox4)}) {
        QList<QWidget*> shown;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
          if (!c->isHidden()) shown << c;
        for (QWidget* a : shown) {
          QVERIFY2(parent->rect().contains(a->geometry()), qPrintable(a->objectName()));
          for (QWidget* b : shown)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + " over " + b->objectName()));
        }
      }
    }
  }

  // A click right of the caption, still in the button's rectangle, is the button's: client
  // (215,48) lies in "49.71", not in the Co frame around it.
  void a_choice_takes_a_click_anywhere_in_its_rectangle() {
    WindowFixture::Type("0.5\r100");
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
    const QPoint client(215, 48);
    QCOMPARE(F().ClientArea()->childAt(client), F().RadioButton4);
    const QPoint inButton = F().RadioButton4->mapFrom(F().ClientArea(), client);
    QCOMPARE(inButton.x(), F().RadioButton4->width() - 2);
    ClickInWindow(F().ClientArea(), client);
    QVERIFY(F().RadioButton4->isChecked());
    QCOMPARE(w_.Results(), QString("50.00|1582.3"));  // Co = 49.71 pF
    // The other buttons and the switch at the far right of their rectangles.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             F().RadioButton3, F().RadioButton2, F().RadioButton1, F().CheckBox2}) {
      const bool before = b->isChecked();
      ClickInWindow(b, QPoint(b->width() - 1, b->height() / 2));
      QVERIFY2(b->isChecked() != before, qPrintable(b->objectName()));
    }
    QCOMPARE(w_.Results(), QString(" | "));  // the switch blanks
  }

  // Each frame's line runs through the middle of its caption, so the controls placed below the
  // caption are inside the frame. TGDELTA_SCREENSHOT=file.png keeps a picture of the window.
  void frame_captions_sit_in_the_frame_line() {
    SwitchTwoPhase();
    for (QGroupBox* g : {F().GroupBox1, F().GroupBox2, F().GroupBox3, F().GroupBox4}) {
      const QImage image = g->grab().toImage();
      const QRgb face = image.pixel(g->width() - 6, g->height() - 6);  // inside, clear of all
      const int column = g->width() - 12;                              // right of the caption
      int line = -1;
      for (int y = 0; y < image.height() && line < 0; ++y)
        if (image.pixel(column, y) != face) line = y;
      const int captionHeight = g->fontMetrics().height();
      QVERIFY2(std::abs(line - captionHeight / 2) <= 3,
               qPrintable(QString("%1: line at %2, caption %3 high")
                              .arg(g->objectName())
                              .arg(line)
                              .arg(captionHeight)));
      for (QWidget* c : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(c->y() > line, qPrintable(c->objectName()));
    }
    const QByteArray path = qgetenv("TGDELTA_SCREENSHOT");
    if (!path.isEmpty()) {
      SwitchTwoPhase();
      F().Edit2->setFocus(Qt::TabFocusReason);
      WindowFixture::Type("0.0123\r1000");
      QCOMPARE(w_.Results(), QString("1.23|161.4"));
      QVERIFY(F().ClientArea()->grab().save(QString::fromLocal8Bit(path)));
    }
  }

  // No digit vanishes unseen: a figure wider than its box ends in an ellipsis and stays whole
  // in the tooltip, the accessible name and Copy; one that fits is shown as it is.
  void a_figure_wider_than_its_box_is_cut_visibly() {
    WindowFixture::Type("123456.789\r0.00123");
    const QString wide = F().StaticText1->text();
    qInfo("C4 123456.789, R3 0.00123: \"%s\" and \"%s\"", qPrintable(wide),
          qPrintable(F().StaticText2->text()));
    const struct {
      tgdelta::ui::TStaticText* box;
      QString text;
    } cases[] = {
        {F().StaticText1, wide},
        {F().StaticText2, "131201707.3"},
        {F().StaticText2, "12345678901234.5"},
        {F().StaticText1, " 1.6E+0038"},
        {F().StaticText2, "-1.7E+0038"},
        {F().StaticText1, "50.00"},
        {F().StaticText2, "161.4"},
    };
    for (const auto& c : cases) {
      c.box->SetCaption(c.text);
      const QString figure = c.text.trimmed();
      const QString shown = c.box->ShownText();
      const bool cut = shown.trimmed() != figure;
      if (cut) {
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY2(figure.startsWith(shown.chopped(1)), qPrintable(shown));
        QCOMPARE(c.box->toolTip(), figure);
      } else {
        QVERIFY2(c.box->toolTip().isEmpty(), qPrintable(figure));
      }
      QCOMPARE(AccessibleName(c.box).trimmed(), figure);
      // The ink stays clear of the border on both sides.
      const QImage image = c.box->grab().toImage();
      const QRect inside = c.box->contentsRect();
      const auto [first, last] = InkColumns(image, inside);
      QVERIFY2(first > inside.left() && last < inside.right(),
               qPrintable(QString("%1: ink %2..%3").arg(figure).arg(first).arg(last)));
    }
    QVERIFY(F().StaticText1->fontMetrics().horizontalAdvance(wide) >
            F().StaticText1->contentsRect().width());
    // Copy takes the whole figure.
    F().StaticText1->SetCaption(wide);
    QApplication::clipboard()->clear();
    QTimer::singleShot(50, [] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* a : menu->actions())
          if (a->objectName() == "CopyAction") a->trigger();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10),
                                F().StaticText1->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(F().StaticText1, &menuEvent);
    QCOMPARE(QApplication::clipboard()->text(), wide);
  }

  // The error box opens over the window, wide enough for the whole application title in a
  // caption bar.
  void error_box_over_the_window_with_its_whole_title() {
    QRect box;
    BoxWatcher watcher([&](QMessageBox* b) {
      box = b->frameGeometry();
      BoxWatcher::ClickOk(b);
    });
    WindowFixture::Type("2" + QString(38, '0'));
    QTRY_COMPARE(watcher.Seen().size(), 1);
    const QPoint offset = box.center() - F().frameGeometry().center();
    qInfo("box %d,%d %dx%d; window %d,%d %dx%d", box.x(), box.y(), box.width(), box.height(),
          F().frameGeometry().x(), F().frameGeometry().y(), F().frameGeometry().width(),
          F().frameGeometry().height());
    QVERIFY2(
        std::abs(offset.x()) <= 4 && std::abs(offset.y()) <= 4,
        qPrintable(QString("box %1,%2 off the window's centre").arg(offset.x()).arg(offset.y())));
    QFont captionFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    captionFont.setBold(true);
    const int title = QFontMetrics(captionFont).horizontalAdvance(tgdelta::ui::ApplicationTitle());
    QVERIFY2(box.width() >= title + 60,
             qPrintable(QString("box %1 px, title %2 px").arg(box.width()).arg(title)));
  }

  // A reading pasted with blanks, a line end or a decimal comma takes its number, by every way
  // of pasting; anything else goes in as it stands.
  void pasted_readings_take_their_number() {
    const struct {
      const char* how;
      std::function<void(TEdit*, const QString&)> paste;
    } ways[] = {
        {"Ctrl+V",
         [](TEdit*, const QString& text) {
           QApplication::clipboard()->setText(text);
           WindowFixture::Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"Shift+Insert",
         [](TEdit*, const QString& text) {
           QApplication::clipboard()->setText(text);
           WindowFixture::Key(Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"context menu",
         [](TEdit* f, const QString& text) { WindowFixture::PasteWithMouse(f, text); }},
        {"middle button",
         [](TEdit* f, const QString& text) {
           QApplication::clipboard()->setText(text, QClipboard::Selection);
           QTest::mouseClick(f, Qt::MiddleButton, {}, QPoint(10, 10));
         }},
        {"drop",
         [](TEdit* f, const QString& text) {
           QMimeData data;
           data.setText(text);
           QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
           QApplication::sendEvent(f, &enter);
           QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
           QApplication::sendEvent(f, &drop);
         }},
    };
    const struct {
      QString pasted;
      QString field;
    } texts[] = {
        {"0,5", "0.5"},       {" 0,5\r\n", "0.5"}, {"\t12.25 ", "12.25"},
        {"1,5e2\n", "1.5e2"}, {"abc", "abc"},      {"1 234,5", "1 234,5"},
    };
    for (const auto& way : ways) {
      for (const auto& t : texts) {
        F().Edit2->setText("");
        F().Edit2->setFocus(Qt::TabFocusReason);
        way.paste(F().Edit2, t.pasted);
        QVERIFY2(
            F().Edit2->text() == t.field,
            qPrintable(
                QString("%1 of \"%2\" gave \"%3\"").arg(way.how, t.pasted, F().Edit2->text())));
      }
    }
    // A pasted comma reading counts as typed: the key release of Ctrl+V marks the field, and
    // with R3 typed the results show.
    F().Edit2->setText("");
    F().Edit2->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText("0,5\r\n");
    WindowFixture::Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(F().Edit2->Tag(), 1);
    WindowFixture::Key(Qt::Key_Return);
    WindowFixture::Type("100");
    QCOMPARE(w_.Results(), QString("50.00|1613.8"));
    // Anything else stays unmarked and the results blank.
    F().Edit4->selectAll();
    QApplication::clipboard()->setText("1 00");
    WindowFixture::Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(F().Edit4->text(), QString("1 00"));
    QCOMPARE(F().Edit4->Tag(), 0);
    QCOMPARE(w_.Results(), QString(" | "));
  }
};

QTEST_MAIN(LookTest)
#include "ui_look_test.moc"
