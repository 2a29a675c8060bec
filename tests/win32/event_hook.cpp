// A WinEvent hook that runs inside tgdelta.exe (WINEVENT_INCONTEXT: wine delivers no WinEvents
// to another process) and records each event it sees in the memory the test program shares:
// the event, the window and the object.
#include <windows.h>

#include "event_log.h"

namespace {

using tgdelta::win32test::EventLog;

EventLog* SharedLog() {
  static EventLog* log = [] {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, tgdelta::win32test::kEventLogName);
    return mapping ? static_cast<EventLog*>(
                         MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(EventLog)))
                   : nullptr;
  }();
  return log;
}

}  // namespace

extern "C" __declspec(dllexport) void CALLBACK
    RecordEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  EventLog* log = SharedLog();
  if (!log) return;
  const LONG at = log->count;
  if (at >= EventLog::kCapacity) return;
  tgdelta::win32test::LoggedEvent& record = log->events[at];
  record.event = event;
  record.window = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
  record.object = object;
  record.child = child;
  InterlockedIncrement(&log->count);
}
