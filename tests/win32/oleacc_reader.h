// What a screen reader meets in tgdelta.exe, read from the test's process: a control through
// oleacc (its name, description and value), and the accessibility events the program raises,
// seen by a WinEvent hook placed inside it (win32_event_hook.dll).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"
#include "event_log.h"

namespace tgdelta::win32test {

// COM for this thread while it lives.
class Com {
 public:
  Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Com() { CoUninitialize(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
};

// What oleacc reads of a control from this process: its name, description and value, "(none)"
// for a text it does not have.
struct Read {
  std::string name, description, value;
};
Read ReadAccessible(HWND window);

// The events a hook inside tgdelta.exe records.
class InProcessHook {
 public:
  explicit InProcessHook(const Program& p);
  ~InProcessHook();
  InProcessHook(const InProcessHook&) = delete;
  InProcessHook& operator=(const InProcessHook&) = delete;

  // The windows of the description changes recorded so far.
  std::vector<HWND> Announcements() const;

 private:
  HANDLE mapping_ = nullptr;
  EventLog* log_ = nullptr;
  HMODULE library_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
};

}  // namespace tgdelta::win32test
