/*
 * Connects an edit field to the system's autocompletion and feeds it names from a callback.
 * Completion creates the system's object and hands it a Names enumerator, which the system then
 * reads through COM. Names keeps a snapshot, taken from the callback at Reset; Renew asks the
 * system to start over so that a new one is read. When a step of the setup fails, complete_ stays
 * null and the field works without completion.
 */
#include "win32/completion.h"

#include <objbase.h>
#include <shldisp.h>
#include <shobjidl.h>

#include <utility>

#include "win32/controls.h"

namespace tgdelta::win32 {

namespace {

// Defined here: MinGW's import libraries resolve some of them to thunks, not to the GUIDs.
constexpr GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kIEnumString = {0x00000101, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID kAutoComplete = {
    0x00BB2763, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
constexpr GUID kIAutoComplete2 = {
    0xEAC04BC0, 0x3791, 0x11D2, {0xBB, 0x95, 0x00, 0x60, 0x97, 0x7B, 0x46, 0x4C}};
constexpr GUID kIAutoCompleteDropDown = {
    0x3CD141F4, 0x3C6A, 0x11D2, {0xBC, 0xAA, 0x00, 0xC0, 0x4F, 0xD9, 0x29, 0xDB}};

// A missing library or function ends as nullptr, which Ready reports, rather than as a failure to
// start the program.
template <typename Function>
Function Find(HMODULE library, const char* name) {
  return library
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
             : nullptr;
}

// The COM functions the completion needs, loaded the first time a field completes.
struct Com {
  // decltype takes just the signature from the header, so the program does not link to the
  // function itself.
  decltype(&CoInitializeEx) coInitializeEx = nullptr;
  decltype(&CoCreateInstance) coCreateInstance = nullptr;
  decltype(&CoTaskMemAlloc) coTaskMemAlloc = nullptr;

  // The functions are looked up once, and a failure is remembered as well. COM is initialised per
  // thread, for the thread that makes the first call, so that has to be the window's thread.
  static const Com& Get() {
    static const Com com = [] {
      Com c;
      HMODULE library = LoadLibraryW(L"ole32.dll");
      c.coInitializeEx = Find<decltype(&CoInitializeEx)>(library, "CoInitializeEx");
      c.coCreateInstance = Find<decltype(&CoCreateInstance)>(library, "CoCreateInstance");
      c.coTaskMemAlloc = Find<decltype(&CoTaskMemAlloc)>(library, "CoTaskMemAlloc");
      // The window's thread, a single-threaded apartment (as it answers screen readers).
      if (c.coInitializeEx) c.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      return c;
    }();
    return com;
  }
  bool Ready() const { return coInitializeEx && coCreateInstance && coTaskMemAlloc; }
};

// The names a field completes from, asked afresh each time the system starts over (Reset):
// the record's names as they are when the operator types.
class Names final : public IEnumString {
 public:
  explicit Names(std::function<std::vector<std::string>()> source) : source_(std::move(source)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualGUID(id, kIUnknown) || IsEqualGUID(id, kIEnumString)) {
      *object = static_cast<IEnumString*>(this);
      // The caller receives a reference of its own and must release it.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local, because the members are gone after `delete this`.
    const long left = --references_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // Hands out copies from the COM allocator, since the caller frees them. With three names and at_
  // at 2, a request for two gives one name, sets `fetched` to 1 and returns S_FALSE.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, LPOLESTR* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG given = 0;
    while (given < count && at_ < names_.size()) {
      const std::wstring& name = names_[at_];
      const std::size_t bytes = (name.size() + 1) * sizeof(wchar_t);
      auto* copy = static_cast<LPOLESTR>(Com::Get().coTaskMemAlloc(bytes));
      // Out of memory: at_ has not moved, so this name comes first at the next call.
      if (!copy) break;
      CopyMemory(copy, name.c_str(), bytes);
      out[given++] = copy;
      ++at_;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // May pass the end; Next then finds nothing to give until Reset.
    at_ += count;
    return at_ <= names_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    names_.clear();
    try {
      for (const std::string& name : source_()) names_.push_back(ToWide(name));
    } catch (...) {
      names_.clear();  // no names rather than an exception through the system's code
    }
    at_ = 0;
    return S_OK;
  }
  // The copy takes over the snapshot and the position without asking the source again, and its
  // first reference belongs to the caller.
  HRESULT STDMETHODCALLTYPE Clone(IEnumString** copy) override {
    if (!copy) return E_POINTER;
    auto* names = new Names(source_);
    names->names_ = names_;
    names->at_ = at_;
    *copy = names;
    return S_OK;
  }

 private:
  // Private, so that the object can end through Release alone and never lives on the stack.
  ~Names() = default;

  // Starts at one, the creator's own reference.
  long references_ = 1;
  // Lives as long as anyone holds a reference, possibly longer than the Completion, so whatever it
  // refers to must last as long.
  std::function<std::vector<std::string>()> source_;
  std::vector<std::wstring> names_;
  std::size_t at_ = 0;
};

}  // namespace

Completion::Completion(HWND edit, std::function<std::vector<std::string>()> names) {
  const Com& com = Com::Get();
  if (!com.Ready()) return;
  IAutoComplete2* complete = nullptr;
  if (FAILED(com.coCreateInstance(kAutoComplete, nullptr, CLSCTX_INPROC_SERVER, kIAutoComplete2,
                                  reinterpret_cast<void**>(&complete))) ||
      !complete)
    return;
  auto* source = new Names(std::move(names));
  // A new enumerator is empty; this fills it before the system first reads it.
  source->Reset();
  if (SUCCEEDED(complete->Init(edit, source, nullptr, nullptr))) {
    complete->SetOptions(ACO_AUTOSUGGEST | ACO_AUTOAPPEND);
    complete_ = complete;
  } else {
    // Init refused the field, so the object is given back and Active answers false.
    complete->Release();
  }
  source->Release();  // the system's object holds it
}

void Completion::Renew() {
  if (!complete_) return;
  IAutoCompleteDropDown* dropDown = nullptr;
  // Where the system's object lacks this interface, the names it has already read stay in use.
  if (SUCCEEDED(static_cast<IAutoComplete2*>(complete_)->QueryInterface(
          kIAutoCompleteDropDown, reinterpret_cast<void**>(&dropDown))) &&
      dropDown) {
    dropDown->ResetEnumerator();
    dropDown->Release();
  }
}

Completion::~Completion() {
  // Gives up this class's reference; the edit field itself is not touched.
  if (complete_) static_cast<IAutoComplete2*>(complete_)->Release();
}

}  // namespace tgdelta::win32
