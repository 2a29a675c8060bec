// tgdelta.exe as a Windows screen reader meets it: each control read through oleacc from this
// process (its name, description and value), and the announcements of new results while the
// operator types, seen by a WinEvent hook inside the program.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "driver.h"
#include "event_log.h"
#include "form/description.h"

namespace tgdelta::win32test {
namespace {

// MinGW's liboleacc.a gives IID_IAccessible as an import thunk, not the GUID itself.
constexpr GUID kIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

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

std::string Text(IAccessible* object,
                 HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  const HRESULT result = (object->*get)(self, &text);
  const std::string out = result == S_OK && text ? Utf8(text) : "(none)";
  if (text) SysFreeString(text);
  return out;
}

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

// The events a hook inside tgdelta.exe (win32_event_hook.dll) records.
class InProcessHook {
 public:
  explicit InProcessHook(const Program& p) {
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                  sizeof(EventLog), kEventLogName);
    log_ = static_cast<EventLog*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sizeof(EventLog)));
    if (!log_) throw Failure("no shared memory for the events");
    library_ = LoadLibraryW(Paths::hook.c_str());
    const auto record = reinterpret_cast<WINEVENTPROC>(
        reinterpret_cast<void*>(GetProcAddress(library_, "RecordEvent")));
    DWORD process = 0;
    GetWindowThreadProcessId(p.Main(), &process);
    hook_ = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE,
                            library_, record, process, 0, WINEVENT_INCONTEXT);
    if (!hook_) throw Failure("the event hook cannot be set");
  }
  ~InProcessHook() {
    UnhookWinEvent(hook_);
    FreeLibrary(library_);
    UnmapViewOfFile(log_);
    CloseHandle(mapping_);
  }
  InProcessHook(const InProcessHook&) = delete;
  InProcessHook& operator=(const InProcessHook&) = delete;

  // The windows of the description changes recorded so far.
  std::vector<HWND> Announcements() const {
    std::vector<HWND> windows;
    for (LONG i = 0; i < log_->count; ++i) {
      const LoggedEvent& e = log_->events[i];
      if (e.event == EVENT_OBJECT_DESCRIPTIONCHANGE && e.object == OBJID_CLIENT &&
          e.child == CHILDID_SELF)
        windows.push_back(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(e.window)));
    }
    return windows;
  }

 private:
  HANDLE mapping_ = nullptr;
  EventLog* log_ = nullptr;
  HMODULE library_ = nullptr;
  HWINEVENTHOOK hook_ = nullptr;
};

TEST(ScreenReader, NamesDescriptionsAndValuesThroughOleacc) {
  const Com com;
  Program p;
  const auto read = [&](std::string_view name) { return ReadAccessible(p.Control(name)); };
  // Every control named in the window's description is heard by that name: the four reading
  // fields told apart by their phase, the choices and frames without their padding blanks.
  for (const form::Control& c : form::Controls()) {
    if (c.accessibleName.empty()) continue;
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(read(c.name).name, c.accessibleName);
  }
  EXPECT_EQ(read("Edit2").name, "C4, 0\xC2\xB0");
  EXPECT_EQ(read("Edit3").name, "R3, 180\xC2\xB0");
  // The result boxes: their figure (nothing while blank) and what it is.
  const auto tanDelta = read("StaticText1");
  EXPECT_EQ(tanDelta.name, "");
  EXPECT_EQ(tanDelta.description, "tg \xCE\xB4, %");
  EXPECT_EQ(read("StaticText2").description, "Cx, pF");

  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  EXPECT_EQ(read("StaticText1").name, "1.20");
  EXPECT_EQ(read("StaticText2").name, "161.4");
  // The field typed in describes the new results; the standard object still gives its value.
  const auto field = read("Edit4");
  EXPECT_EQ(field.name, "R3, 0\xC2\xB0");
  EXPECT_EQ(field.description, "tg \xCE\xB4 1.20 %, Cx 161.4 pF");
  EXPECT_EQ(field.value, "1000");
  EXPECT_EQ(read("Edit2").value, "0.012");

  // Blanked: no figure (not a blank), and no results to describe.
  p.Click("CheckBox2", 8, 8);
  ASSERT_EQ(p.Results(), " | ");
  EXPECT_EQ(read("StaticText1").name, "");
  EXPECT_EQ(read("StaticText2").name, "");
  EXPECT_EQ(read("Edit4").description, "(none)");
}

TEST(ScreenReader, OneAnnouncementPerChangeOfTheResults) {
  Program p;
  const InProcessHook hooks(p);
  p.Type("0.012");
  p.Key(VK_RETURN);
  EXPECT_TRUE(hooks.Announcements().empty());  // no results yet
  // Every digit of R3 gives new results: one announcement each, for the field typed in.
  p.Type("1000");
  const HWND r3 = p.Control("Edit4");
  EXPECT_EQ(hooks.Announcements(), std::vector<HWND>(4, r3));
  // Keys that leave the results as they are announce nothing.
  p.Key(VK_LEFT);
  p.Key(VK_END);
  p.Type(".");
  EXPECT_EQ(p.Text("Edit4"), "1000.");
  EXPECT_EQ(hooks.Announcements().size(), 4u);
  // A choice that changes them: one announcement, for the choice that took the focus.
  p.Click("RadioButton4", 6, 8);
  std::vector<HWND> expected(4, r3);
  expected.push_back(p.Control("RadioButton4"));
  EXPECT_EQ(hooks.Announcements(), expected);
  // Blanked results are no news.
  p.Click("CheckBox2", 8, 8);
  ASSERT_EQ(p.Results(), " | ");
  EXPECT_EQ(hooks.Announcements().size(), 5u);
}

}  // namespace
}  // namespace tgdelta::win32test
