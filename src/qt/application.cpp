// tgdelta: start-up. The floating-point unit is set up first, then the application with its
// title, then the one window; the event loop runs until the window is closed.
#include "app/application.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "calc/extended.h"
#include "qt/Unit1.h"
#include "qt/startup.h"
#include "qt/startup_probe.h"

namespace {

// A fatal toolkit message (no display to connect to, no platform plugin) ends the program
// with status 1 and a plain message instead of an abort with a core dump.
void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "tgdelta: %s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "tgdelta: the window cannot be created.\n");
    std::fflush(stderr);
    std::_Exit(1);
  }
}

bool NoDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
    return false;
  return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

namespace tgdelta::app {

int RunApplication(int& argc, char** argv) {
  tgdelta::FpuReset();
  qInstallMessageHandler(MessageHandler);
  if (NoDisplay()) {
    std::fprintf(stderr,
                 "tgdelta: the window cannot be created: no display (DISPLAY is not set).\n");
    return 1;
  }
  try {
    QApplication app(argc, argv);
    tgdelta::FpuReset();  // whatever the toolkit's start-up did to the floating-point unit
    tgdelta::app::InitApplication();
    tgdelta::ui::TForm1 form;
    Unit1::Form1 = &form;
    tgdelta::app::StartupProbe::InstallIfAsked(&form);
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tgdelta: %s\n", e.what());
    return 1;
  }
}

}  // namespace tgdelta::app
