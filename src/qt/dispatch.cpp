#include "qt/dispatch.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>

#include "calc/errors.h"
#include "form/guard.h"

namespace tgdelta::ui {

namespace {
QString& TitleStorage() {
  static QString title;
  return title;
}

// A message of a megabyte (a pasted text quoted in it) would make the box unusable; the box
// shows its beginning and its end.
constexpr qsizetype kLongestShownMessage = 2000;

QString ShownText(const std::string& message) {
  QString text = QString::fromUtf8(DisplayText(message));
  if (text.size() > kLongestShownMessage) {
    const qsizetype half = kLongestShownMessage / 2;
    text = text.left(half) + QString::fromUtf8("\u2026") + text.right(half);
  }
  return text;
}
}  // namespace

namespace {
int g_errorBoxesOpened = 0;

// The width a window manager needs to show `title` whole in a box's caption bar: the title in
// the caption font (bold, as most managers draw it) with the window icon in front of it, the
// close box behind it and the frame around.
int TitleRoom(const QString& title) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(title) + 4 * metrics.height() + 16;
}

// The error box, centred over the window it belongs to once it has taken its size (the
// toolkit places it before the box fits itself to its text), and kept on that window's screen.
class ErrorBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    QWidget* owner = parentWidget();
    if (event->spontaneous() || owner == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(owner->frameGeometry().center());
    const QRect screen = owner->screen()->availableGeometry();
    frame.moveLeft(std::clamp(frame.left(), screen.left(),
                              std::max(screen.left(), screen.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    move(frame.topLeft());
  }
};

// The window the box belongs to: the active one, else the first shown window of the program.
QWidget* OwnerWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow()) return w;
  return nullptr;
}
}  // namespace

int ErrorBoxesOpened() {
  return g_errorBoxesOpened;
}

void SetApplicationTitle(const QString& title) {
  TitleStorage() = title;
}
QString ApplicationTitle() {
  return TitleStorage();
}

void ShowErrorBox(const std::string& message) {
  QPointer<QWidget> activeWindow = QApplication::activeWindow();
  QPointer<QWidget> focused = QApplication::focusWidget();
  // Owned by the window, the box opens centred over it.
  ErrorBox box(QMessageBox::Critical, ApplicationTitle(), ShownText(message), QMessageBox::Ok,
               OwnerWindow());
  box.setObjectName("ErrorBox");
  // The box sizes itself to its text; a spacer of the title's width under the button row keeps
  // the caption whole.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleRoom(box.windowTitle()), 0, QSizePolicy::Minimum),
                  grid->rowCount() - 1, 0, 1, grid->columnCount());
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);
  ++g_errorBoxesOpened;
  box.exec();
  if (activeWindow) {
    activeWindow->activateWindow();
    if (focused && focused->window() == activeWindow)
      focused->setFocus(Qt::ActiveWindowFocusReason);
  }
}

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowErrorBox(form::CurrentErrorMessage());
  }
}

}  // namespace tgdelta::ui
