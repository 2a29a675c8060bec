// The program runs as from its main(), shows its window, and a close request to the window,
// as its close box sends, ends it with status 0.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "app/application.h"

namespace {

void CloseTheWindowOnceShown() {
  auto* poll = new QTimer(QCoreApplication::instance());
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == "Form1" && w->isVisible() && w->windowHandle() != nullptr) {
        poll->stop();
        std::printf("window closed\n");
        w->windowHandle()->close();
        return;
      }
    }
  });
  poll->start();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(CloseTheWindowOnceShown)

int main(int argc, char** argv) {
  const int status = tgdelta::app::RunApplication(argc, argv);
  std::printf("exit status %d\n", status);
  std::fflush(stdout);
  return status;
}
