// One keystroke through the Win32 window's handlers to both result texts, in this process: the
// key's press, character and release sent to the R3 field as the message loop would dispatch
// them (WM_KEYDOWN, WM_CHAR, WM_KEYUP), the filter, the mark, the readiness and the computation,
// and the two result boxes' texts set. A digit and a Backspace take turns, so the reading goes
// 100 -> 1000 -> 100. Prints the median wall time of one keystroke over batches, the processor
// time this thread spent on it, and, for scale, the time of one round trip to the system's
// window server (under wine every such call is one: GetKeyState).
// Usage (on a display, under wine here): win32_keystroke_bench [KEYSTROKES]
// With TGDELTA_BENCH_HIDDEN=1 the window is not shown (nothing is painted).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win32/Unit1.h"
#include "win32_keys.h"

namespace {

using tgdelta::bench::Keystroke;
using tgdelta::bench::Type;

}  // namespace

int main(int argc, char** argv) {
  const int keystrokes = argc > 1 ? std::atoi(argv[1]) : 20000;
  tgdelta::win32::TForm1 form(nullptr);
  Unit1::Form1 = &form;
  if (!std::getenv("TGDELTA_BENCH_HIDDEN")) form.Show();
  HWND c4 = form.Edit2->Handle();
  HWND r3 = form.Edit4->Handle();
  Type(c4, "0.012");
  Type(r3, "100");
  Keystroke(r3, '0', '0');
  const std::string shown = form.StaticText1->Caption() + "|" + form.StaticText2->Caption();
  if (shown != "1.20|161.4") {
    std::fprintf(stderr, "unexpected results: %s\n", shown.c_str());
    return 1;
  }
  Keystroke(r3, VK_BACK, '\b');

  // The handlers' own share: the key filter and the key-release handler (mark, readiness,
  // computation, both result texts), timed where the field calls them.
  using Clock = std::chrono::steady_clock;
  Clock::duration inHandlers{};
  for (tgdelta::win32::TEdit* field : {form.Edit2, form.Edit4}) {
    field->OnKeyPress = [&, filter = field->OnKeyPress](tgdelta::win32::TEdit* sender, char& key) {
      const auto start = Clock::now();
      filter(sender, key);
      inHandlers += Clock::now() - start;
    };
    field->OnKeyUp = [&, released = field->OnKeyUp](tgdelta::win32::TEdit* sender,
                                                    std::uint16_t& key) {
      const auto start = Clock::now();
      released(sender, key);
      inHandlers += Clock::now() - start;
    };
  }

  constexpr int kBatch = 200;
  std::vector<double> perKeystroke;
  FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelBefore, &userBefore);
  for (int done = 0; done < keystrokes; done += kBatch) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kBatch; k += 2) {
      Keystroke(r3, '0', '0');
      Keystroke(r3, VK_BACK, '\b');
    }
    const auto end = std::chrono::steady_clock::now();
    perKeystroke.push_back(std::chrono::duration<double, std::micro>(end - start).count() / kBatch);
  }
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelAfter, &userAfter);
  const auto ticks = [](FILETIME t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                               t.dwLowDateTime);
  };
  const double cpuUs =
      (ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore)) / 10.0 /
      static_cast<double>(perKeystroke.size() * kBatch);
  const double handlerUs = std::chrono::duration<double, std::micro>(inHandlers).count() /
                           static_cast<double>(perKeystroke.size() * kBatch);
  std::sort(perKeystroke.begin(), perKeystroke.end());
  std::printf(
      "keystroke through the handlers to both result texts: median %.2f us, fastest batch "
      "%.2f us, processor time of this thread %.2f us (%d keystrokes)\n",
      perKeystroke[perKeystroke.size() / 2], perKeystroke.front(), cpuUs, keystrokes);
  std::printf(
      "of which in the handlers (filter; mark, readiness, computation, result texts): "
      "%.2f us\n",
      handlerUs);
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < 1000; ++k) GetKeyState(VK_CONTROL);
  std::printf(
      "one window-server round trip (GetKeyState): %.2f us\n",
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
          1000);
  Unit1::Form1 = nullptr;
  return 0;
}
