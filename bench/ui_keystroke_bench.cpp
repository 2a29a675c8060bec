// One keystroke through the window's own handlers: a key press and release delivered to the R3
// field until both result texts are set (no repaint: the events are sent, not queued).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include "calc/extended.h"
#include "qt/Unit1.h"
#include "qt/startup.h"

namespace {

void Keystroke(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

void BM_KeystrokeToResults(benchmark::State& state) {
  tgdelta::ui::TForm1 form;
  form.show();
  Keystroke(form.Edit2, Qt::Key_0, "0");
  Keystroke(form.Edit2, Qt::Key_Period, ".");
  Keystroke(form.Edit2, Qt::Key_5, "5");
  Keystroke(form.Edit4, Qt::Key_1, "1");
  Keystroke(form.Edit4, Qt::Key_0, "0");
  if (form.StaticText2->text() != "16137.8") state.SkipWithError("the window did not compute");
  bool grow = true;
  for (auto _ : state) {
    // Alternately a digit and Backspace, so the reading stays short.
    if (grow) {
      Keystroke(form.Edit4, Qt::Key_7, "7");
    } else {
      Keystroke(form.Edit4, Qt::Key_Backspace, "\b");
    }
    grow = !grow;
    benchmark::DoNotOptimize(form.StaticText1->text().size());
  }
}
BENCHMARK(BM_KeystrokeToResults);

// A field holding a pasted megabyte that is not a number: every keystroke in it converts the
// whole text. Its handlers must still return well within 50 ms.
void BM_KeystrokeInMegabyteField(benchmark::State& state) {
  tgdelta::ui::TForm1 form;
  form.show();
  QString junk;
  while (junk.size() < (1 << 20)) junk += "1.5-2 ";
  form.Edit2->setText(junk);
  for (auto _ : state) Keystroke(form.Edit2, Qt::Key_End, QString());
  if (form.Edit2->Tag() != 0) state.SkipWithError("the field was marked");
}
BENCHMARK(BM_KeystrokeInMegabyteField)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tgdelta::FpuReset();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tgdelta::app::InitApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
