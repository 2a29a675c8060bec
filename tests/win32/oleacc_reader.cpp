/*
 * Reads what a screen reader would get from a window, and collects the description changes the
 * program announces. ReadAccessible asks the window's accessible object directly; InProcessHook
 * shares an EventLog with the hook library, which fills it inside the program, and Announcements
 * filters that log.
 */
#include "oleacc_reader.h"

#include <oleacc.h>

namespace tgdelta::win32test {

namespace {

// MinGW's liboleacc.a gives IID_IAccessible as an import thunk, not the GUID itself.
constexpr GUID kIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string Text(IAccessible* object,
                 HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  const HRESULT result = (object->*get)(self, &text);
  // An empty text that is present stays "", apart from "(none)" for a property the object does not
  // give.
  const std::string out = result == S_OK && text ? Utf8(text) : "(none)";
  if (text) SysFreeString(text);
  return out;
}

}  // namespace

Read ReadAccessible(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      !object)
    throw Failure("no accessible object");
  Read read{Text(object, &IAccessible::get_accName), Text(object, &IAccessible::get_accDescription),
            Text(object, &IAccessible::get_accValue)};
  object->Release();
  return read;
}

InProcessHook::InProcessHook(const Program& p) {
  // The mapping must exist before the hook is set: the library opens it by name at its first event
  // and keeps the result, even a failed one.
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(EventLog),
                                kEventLogName);
  log_ = static_cast<EventLog*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(EventLog)));
  if (!log_) throw Failure("no shared memory for the events");
  library_ = LoadLibraryW(Paths::hook.c_str());
  const auto record = reinterpret_cast<WINEVENTPROC>(
      reinterpret_cast<void*>(GetProcAddress(library_, "RecordEvent")));
  DWORD process = 0;
  GetWindowThreadProcessId(p.Main(), &process);
  hook_ = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, library_,
                          record, process, 0, WINEVENT_INCONTEXT);
  if (!hook_) throw Failure("the event hook cannot be set");
}

InProcessHook::~InProcessHook() {
  // The hook goes first, while its library and the log are still there.
  UnhookWinEvent(hook_);
  FreeLibrary(library_);
  UnmapViewOfFile(log_);
  CloseHandle(mapping_);
}

std::vector<HWND> InProcessHook::Announcements() const {
  std::vector<HWND> windows;
  // The library raises count only after filling a record, so the entries below it are complete.
  // Recording stops at kCapacity, and repeated announcements of one window stay in the list.
  for (LONG i = 0; i < log_->count; ++i) {
    const LoggedEvent& e = log_->events[i];
    if (e.event == EVENT_OBJECT_DESCRIPTIONCHANGE && e.object == OBJID_CLIENT &&
        e.child == CHILDID_SELF)
      windows.push_back(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(e.window)));
  }
  return windows;
}

}  // namespace tgdelta::win32test
