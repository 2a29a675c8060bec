#include "qt/dispatch.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <exception>

#include "calc/errors.h"
#include "calc/extended.h"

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
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ShownText(message), QMessageBox::Ok);
  box.setObjectName("ErrorBox");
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
  } catch (const EMathError& e) {
    FpuReset();
    ShowErrorBox(e.Message());
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  } catch (const std::exception& e) {
    FpuReset();
    ShowErrorBox(e.what());
  } catch (...) {
    FpuReset();
    ShowErrorBox("Unknown error");
  }
}

}  // namespace tgdelta::ui
