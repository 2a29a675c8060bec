// Shared set-up of the window tests: a fresh window, shown and active, keys delivered to the
// focused control as the keyboard would, and a watchdog that fails a test on any box it did not
// announce.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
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

// Watches for modal boxes while a window test acts, so that no box can hold a test up.
//  - Any modal box the test did not announce fails the test at once and is closed.
//  - After Expect(), error boxes are the test's own: each is recorded and then closed through
//    the box itself by `close` (by default a mouse click on OK).
//  - After ExpectDialogs(), other modal dialogs (a file dialog) are the test's own: each is
//    handed to the test's handler, which closes it.
//  - A box still open two seconds after it was first handled fails the test and is closed.
class BoxWatcher : public QObject {
 public:
  using Closer = std::function<void(QMessageBox*)>;
  using DialogHandler = std::function<void(QDialog*)>;
  BoxWatcher() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
  }
  static void ClickOk(QMessageBox* box) {
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  }
  // From now on error boxes are expected; the record starts afresh.
  void Expect(Closer close = ClickOk) {
    close_ = std::move(close);
    expected_ = true;
    seen_.clear();
  }
  const QList<SeenBox>& Seen() const { return seen_; }
  void ExpectDialogs(DialogHandler handle) { dialogs_ = std::move(handle); }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || handling_) return;
    handling_ = true;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (modal != current_) {
      current_ = modal;
      since_.start();
      if (box != nullptr)
        seen_.append({box->windowTitle(), box->text(), box->icon(),
                      static_cast<int>(box->buttons().size())});
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (expected_ && box != nullptr) {
        close_(box);
      } else if (box == nullptr && dialog != nullptr && dialogs_) {
        dialogs_(dialog);
      } else {
        Fail(QString("Unexpected modal box: %1").arg(box ? box->text() : modal->windowTitle()));
        ForceClose(modal);
      }
    } else if (since_.elapsed() > 2000) {
      Fail("The box did not close");
      ForceClose(modal);
    }
    handling_ = false;
  }
  static void Fail(const QString& message) {
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
  }
  static void ForceClose(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }
  Closer close_ = ClickOk;
  DialogHandler dialogs_;
  bool expected_ = false;
  QTimer timer_;
  QElapsedTimer since_;
  QPointer<QWidget> current_;
  QList<SeenBox> seen_;
  bool handling_ = false;
};

class WindowFixture {
 public:
  void Open() {
    boxes_ = std::make_unique<BoxWatcher>();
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
    boxes_.reset();
  }
  ui::TForm1& Form() { return *form_; }
  // Announces that the test now makes error boxes; they are recorded in the watcher returned.
  BoxWatcher& ExpectBoxes(BoxWatcher::Closer close = BoxWatcher::ClickOk) {
    boxes_->Expect(std::move(close));
    return *boxes_;
  }

  // Announces that the test now opens other modal dialogs, each handed to `handle`.
  void ExpectDialogs(BoxWatcher::DialogHandler handle) { boxes_->ExpectDialogs(std::move(handle)); }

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
      if (QTest::currentTestFailed()) return;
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
    // Paste by its key, which the menu item shows in every language.
    const QString key = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
      if (a->text().section('\t', 1) == key) paste = a;
    QVERIFY(paste != nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }
  QString Results() const { return form_->StaticText1->text() + "|" + form_->StaticText2->text(); }

 private:
  std::unique_ptr<BoxWatcher> boxes_;
  std::unique_ptr<ui::TForm1> form_;
};

}  // namespace tgdelta::uitest
