// Start-up of tgdelta.exe against the bare window with the same controls, both under the same
// system (wine here): time from CreateProcess to the first paint of the window (the window is
// shown and its queue holds nothing more to paint, to post or to read), and time from a close
// request to the end of the process. The two programs run interleaved; medians and their ratio
// are printed.
// Usage: win32_startup_bench TGDELTA.EXE BARE_WINDOW.EXE [RUNS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double paintMs = 0;
  double exitMs = 0;
};

// The string must match the one the measured windows register, or they would not recognise the
// query.
UINT QueueStateMessage() {
  static const UINT message = RegisterWindowMessageW(L"tgdelta.QueueState");
  return message;
}

// The LPARAM carries the address of the caller's vector; returning TRUE keeps the enumeration
// going.
BOOL CALLBACK Collect(HWND window, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

// Looks for a visible top-level window of this process with one of the two known classes, so that
// any helper window is passed over. Gives null until the window is shown, and the caller asks
// again.
HWND ShownWindowOf(DWORD process) {
  std::vector<HWND> all;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  for (HWND window : all) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    if (owner == process && IsWindowVisible(window) &&
        (wcscmp(cls, L"TForm1") == 0 || wcscmp(cls, L"BareWindow") == 0))
      return window;
  }
  return nullptr;
}

// Turns "/opt/a.exe" into "Z:\opt\a.exe", since wine maps the root folder to drive Z by default.
// Characters are widened one by one, so the path is expected to be ASCII.
std::wstring WindowsPath(const char* path) {
  std::wstring out;
  for (const char* p = path; *p; ++p) out += static_cast<wchar_t>(*p == '/' ? '\\' : *p);
  if (!out.empty() && out[0] == L'\\') out = L"Z:" + out;
  return out;
}

bool RunOnce(const std::wstring& program, Sample& out) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it needs a buffer of its own; the quotes
  // keep a path with spaces in one piece.
  std::wstring commandLine = L"\"" + program + L"\"";
  const auto start = Clock::now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process))
    return false;
  HWND window = nullptr;
  int quiet = 0;
  // Two empty answers in a row are required, since one could fall between two pieces of start-up
  // work. Any other outcome sets the count back to zero.
  while (quiet < 2) {
    if (Clock::now() - start > std::chrono::seconds(60)) break;
    if (!window) window = ShownWindowOf(process.dwProcessId);
    // Starts as non-zero, so only a real answer of zero counts as quiet.
    DWORD_PTR waiting = 1;
    if (window &&
        SendMessageTimeoutW(window, QueueStateMessage(), 0, 0, SMTO_BLOCK, 10000, &waiting) &&
        waiting == 0) {
      ++quiet;
    } else {
      quiet = 0;
      // Gives up the rest of the time slice without adding a fixed delay to the measured time.
      Sleep(0);
    }
  }
  const auto painted = Clock::now();
  bool ok = quiet == 2;
  const auto closing = Clock::now();
  // Also done when the wait above ran out, so that the process gets a chance to end by itself
  // before it is terminated.
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    ok = false;
  }
  const auto ended = Clock::now();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  out.paintMs = std::chrono::duration<double, std::milli>(painted - start).count();
  out.exitMs = std::chrono::duration<double, std::milli>(ended - closing).count();
  return ok;
}

// Sorts its own copy. An even count averages the middle two: 1, 2, 4, 10 give 3. At least one
// value is needed.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TGDELTA.EXE BARE_WINDOW.EXE [RUNS]\n", argv[0]);
    return 2;
  }
  const std::wstring app = WindowsPath(argv[1]), bare = WindowsPath(argv[2]);
  const int runs = argc > 3 ? std::atoi(argv[3]) : 11;
  std::vector<double> appPaint, barePaint, appExit, bareExit;
  // Taking turns spreads slow changes in the machine's load over both programs. One failed run
  // ends the benchmark without a result.
  for (int i = 0; i < runs; ++i) {
    Sample a, b;
    if (!RunOnce(app, a) || !RunOnce(bare, b)) {
      std::fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    appPaint.push_back(a.paintMs);
    barePaint.push_back(b.paintMs);
    appExit.push_back(a.exitMs);
    bareExit.push_back(b.exitMs);
  }
  const double ap = Median(appPaint), bp = Median(barePaint);
  const double ae = Median(appExit), be = Median(bareExit);
  std::printf("runs: %d each, interleaved\n", runs);
  std::printf("start to first paint, median: tgdelta %.1f ms, bare window %.1f ms, ratio %.3f\n",
              ap, bp, ap / bp);
  std::printf("close to process end, median: tgdelta %.1f ms, bare window %.1f ms\n", ae, be);
  return 0;
}
