// A row added to the measurement record in the Win32 window, in this process: Ctrl+R's
// handler (the results checked against the readings, the row written to the journal, flushed
// with FlushFileBuffers, then shown in the record window's list and status line), timed one
// row at a time. Prints the median and the 99th percentile. The journal is written in a fresh
// folder that is set as LOCALAPPDATA (TGDELTA_BENCH_DIR: where, else the temporary folder).
// Usage (on a display, under wine here): win32_record_bench [ROWS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/Unit1.h"
#include "win32_keys.h"

namespace {

using tgdelta::bench::Type;

// Handles what waits in the queue (the list's paint), as the message loop would between keys.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
  wchar_t folder[MAX_PATH];
  if (const char* base = std::getenv("TGDELTA_BENCH_DIR"))
    MultiByteToWideChar(CP_UTF8, 0, base, -1, folder, MAX_PATH);
  else
    GetTempPathW(MAX_PATH, folder);
  const std::wstring data =
      std::wstring(folder) + L"\\tgdelta-record-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(data.c_str(), nullptr);
  SetEnvironmentVariableW(L"LOCALAPPDATA", data.c_str());

  tgdelta::win32::TForm1 form(nullptr);
  Unit1::Form1 = &form;
  form.Show();
  Type(form.Edit2->Handle(), "0.012");
  Type(form.Edit4->Handle(), "1000");
  form.OpenRecord();  // the window shown: each row is drawn in its list
  Pump();

  std::vector<double> ms, handler;
  ms.reserve(static_cast<std::size_t>(rows));
  for (int k = 0; k < rows; ++k) {
    const auto start = std::chrono::steady_clock::now();
    form.AddToRecord();
    handler.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    Pump();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(handler.begin(), handler.end());
  std::printf("win32 record: the handler alone (before the paint): median %.2f ms\n",
              handler[handler.size() / 2]);
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) {
    return ms[std::min(ms.size() - 1,
                       static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
  };
  std::printf(
      "win32 record: %d rows added durably, median %.2f ms, 99th percentile %.2f ms, "
      "slowest %.2f ms\n",
      rows, at(0.5), at(0.99), ms.back());
  const std::wstring journal = data + L"\\tgdelta\\record.journal";
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (!GetFileAttributesExW(journal.c_str(), GetFileExInfoStandard, &info) ||
      info.nFileSizeLow == 0) {
    std::fprintf(stderr, "the journal was not written\n");
    return 1;
  }
  DeleteFileW(journal.c_str());
  RemoveDirectoryW((data + L"\\tgdelta").c_str());
  RemoveDirectoryW(data.c_str());
  Unit1::Form1 = nullptr;
  return 0;
}
