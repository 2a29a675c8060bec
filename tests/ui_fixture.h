// Shared set-up of the window tests: a fresh window, shown and active, keys delivered to the
// focused control as the keyboard would, and a watchdog over error boxes.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "qt/Unit1.h"

namespace tgdelta::uitest {

// What an error box showed.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
};

// Watches for modal error boxes while a test acts. Each box that opens is recorded and then
// closed through the box itself, by `close` (by default a mouse click on OK).
class BoxWatcher : public QObject {
 public:
  using Closer = std::function<void(QMessageBox*)>;
  explicit BoxWatcher(Closer close = ClickOk) : close_(std::move(close)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  static void ClickOk(QMessageBox* box) {
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }
  const QList<SeenBox>& Seen() const { return seen_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible() || handling_) return;
    handling_ = true;
    seen_.append(
        {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size())});
    close_(box);
    handling_ = false;
  }
  Closer close_;
  QTimer timer_;
  QList<SeenBox> seen_;
  bool handling_ = false;
};

class WindowFixture {
 public:
  void Open() {
    Unit1::State = EntryState{};
    form_ = std::make_unique<ui::TForm1>();
    Unit1::Form1 = form_.get();
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void Close() {
    form_.reset();
    Unit1::Form1 = nullptr;
  }
  ui::TForm1& Form() { return *form_; }

  static QWidget* Focused() { return QApplication::focusWidget(); }
  // The control the keyboard reaches: after an error box the window gets the focus back from
  // the window system a moment later.
  static QWidget* KeyboardTarget() {
    for (int waited = 0; Focused() == nullptr && waited < 5000; waited += 5) QTest::qWait(5);
    return Focused();
  }
  // Types each character into whichever control has the focus at that moment.
  static void Type(const QString& keys) {
    for (const QChar c : keys) {
      QWidget* target = KeyboardTarget();
      QVERIFY(target != nullptr);
      if (c == '\r') {
        QTest::keyClick(target, Qt::Key_Return);
      } else if (c == '\b') {
        QTest::keyClick(target, Qt::Key_Backspace);
      } else {
        QTest::keyClick(target, c.toLatin1());
      }
    }
  }
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = KeyboardTarget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key, modifiers);
  }
  // Pastes `text` over the whole text of `field` through its context menu, as with the mouse:
  // no key is released in the field, so its mark stays as it was.
  static void PasteWithMouse(QLineEdit* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    field->selectAll();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(20, 10),
                                field->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(field, &menuEvent);
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().contains("Paste")) paste = a;
    QVERIFY(paste != nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }
  QString Results() const { return form_->StaticText1->text() + "|" + form_->StaticText2->text(); }

 private:
  std::unique_ptr<ui::TForm1> form_;
};

}  // namespace tgdelta::uitest
