// The record of WinEvents that win32_event_hook.dll keeps inside tgdelta.exe, in memory shared
// with the test program under kEventLogName.
#pragma once

#include <windows.h>

#include <cstdint>

namespace tgdelta::win32test {

inline constexpr wchar_t kEventLogName[] = L"Local\\tgdelta-test-winevents";

struct LoggedEvent {
  DWORD event;
  std::uint64_t window;
  LONG object;
  LONG child;
};

struct EventLog {
  static constexpr LONG kCapacity = 256;
  volatile LONG count;
  LoggedEvent events[kCapacity];
};

}  // namespace tgdelta::win32test
