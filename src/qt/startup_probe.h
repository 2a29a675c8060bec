// Measurement aid for start-up benchmarks: with TGDELTA_STARTUP_PROBE set in the environment,
// the program reports its peak resident memory on standard output once its window has been
// painted for the first time, and ends. Without the variable nothing is installed.
#pragma once

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace tgdelta::app {

class StartupProbe : public QObject {
 public:
  using QObject::QObject;

  static void InstallIfAsked(QWidget* window) {
    if (qEnvironmentVariableIsSet("TGDELTA_STARTUP_PROBE"))
      QCoreApplication::instance()->installEventFilter(new StartupProbe(window));
  }

 protected:
  // The first paint of any part of the window (the window itself may be covered entirely by
  // its controls and never be painted as such).
  bool eventFilter(QObject* target, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(target);
    if (event->type() == QEvent::Paint && !reported_ && widget && widget->window() == parent()) {
      reported_ = true;
      // Report once the paint has been carried out.
      QTimer::singleShot(0, [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("painted %ld\n", usage.ru_maxrss);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  bool reported_ = false;
};

}  // namespace tgdelta::app
