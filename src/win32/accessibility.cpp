/*
 * Puts a control's own name and description in front of the accessible object Windows makes for
 * it, and tells screen readers when new text is there to be read. A request for a window's client
 * object gets a proxy around the standard object: the proxy answers the two texts and hands the
 * other accessibility questions on. Announcing tries a UI Automation notification first and falls
 * back to a description-change event, which leads a reader back to the proxy. Both paths take
 * their system functions from tables filled once, at first use, so a system lacking a library or
 * an export loses only this feature.
 */
#include "win32/accessibility.h"

#include <oleacc.h>

namespace tgdelta::win32 {

namespace {

// Both a library that did not load and an export it lacks give null, so callers test the pointers
// and need not test the modules.
template <typename Function>
Function Find(HMODULE library, const char* name) {
  return library
             ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
             : nullptr;
}

// The functions of the system's accessibility and COM libraries, loaded at first use.
struct Ole {
  // decltype takes only the type of each function and never refers to the function itself, so
  // these fields create no link-time import of it.
  decltype(&CoInitializeEx) coInitializeEx = nullptr;
  decltype(&SysAllocString) sysAllocString = nullptr;
  decltype(&SysFreeString) sysFreeString = nullptr;
  decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
  decltype(&LresultFromObject) lresultFromObject = nullptr;

  static const Ole& Get() {
    // Filled once, by whichever call comes first, and COM is initialised on that calling thread.
    // The modules are never freed, which keeps the pointers valid until the process ends.
    static const Ole ole = [] {
      Ole o;
      HMODULE com = LoadLibraryW(L"ole32.dll");
      HMODULE automation = LoadLibraryW(L"oleaut32.dll");
      HMODULE accessibility = LoadLibraryW(L"oleacc.dll");
      o.coInitializeEx = Find<decltype(&CoInitializeEx)>(com, "CoInitializeEx");
      o.sysAllocString = Find<decltype(&SysAllocString)>(automation, "SysAllocString");
      o.sysFreeString = Find<decltype(&SysFreeString)>(automation, "SysFreeString");
      o.createStdAccessibleObject =
          Find<decltype(&CreateStdAccessibleObject)>(accessibility, "CreateStdAccessibleObject");
      o.lresultFromObject = Find<decltype(&LresultFromObject)>(accessibility, "LresultFromObject");
      // The window's thread answers screen readers as a single-threaded apartment: their calls
      // arrive through its message loop.
      if (o.coInitializeEx) o.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      return o;
    }();
    return ole;
  }
  // All or nothing: one missing function makes both users of the table give up before they hold
  // anything to release. It tests that the functions were found, not what CoInitializeEx returned.
  bool Ready() const {
    return coInitializeEx && sysAllocString && sysFreeString && createStdAccessibleObject &&
           lresultFromObject;
  }
};

// MSAA names a part of an object by a number, with 0 for the object itself. A VARIANT of another
// type counts as not being the control, whatever it holds.
bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The standard accessible object of a control, with the control's own name and description.
class Proxy final : public IAccessible {
 public:
  // Takes over the caller's reference to the standard object without adding one; the last Release
  // gives it back.
  Proxy(HWND window, IAccessible* standard, FindTexts find)
      : window_(window), standard_(standard), find_(find) {}

  // IUnknown. The proxy is the object's IAccessible and IDispatch; what else a client asks
  // for (the window, the enumeration of children) the standard object answers.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      // The pointer handed out carries a reference of its own, which the client gives back with
      // Release.
      AddRef();
      return S_OK;
    }
    return standard_->QueryInterface(id, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      standard_->Release();
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument) override {
    return standard_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
  }

  // IAccessible: the name and the description of the control itself are its own.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // Text gets the control's getter and the standard one as a pair; both must be for the same
    // property, or the fallback would answer another question.
    return Text(child, name, &AccessibleTexts::AccessibleName, &IAccessible::get_accName);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, &AccessibleTexts::AccessibleDescription,
                &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return standard_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_->get_accSelection(selection);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  using Own = bool (AccessibleTexts::*)(std::wstring&) const;
  using Standard = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

  // Answers from the control's texts when it can, otherwise from the standard object. For child 0
  // the control is looked up and its getter asked; for child 3 the lookup is skipped and the
  // standard object answers.
  HRESULT Text(VARIANT child, BSTR* out, Own own, Standard standard) {
    if (!out) return E_POINTER;
    std::wstring text;
    // The texts are looked up at each request and not kept, so a proxy that a client still holds
    // gives the present text, or the standard answer once the lookup finds nothing.
    const AccessibleTexts* texts = IsSelf(child) ? find_(window_) : nullptr;
    if (!texts || !(texts->*own)(text)) return (standard_->*standard)(child, out);
    *out = Ole::Get().sysAllocString(text.c_str());
    // The string now belongs to the client. An empty text the getter accepted is still a valid
    // string and succeeds; null means that the allocation failed.
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  // Starts at 1 for the creator, AccessibleObject, which gives this reference up after wrapping
  // the proxy.
  LONG references_ = 1;
  HWND window_;
  IAccessible* standard_;
  FindTexts find_;
};

// UI Automation's notification, where the system has it (Windows 10 1709 and later).
struct Automation {
  using HostProvider = HRESULT(WINAPI*)(HWND, IUnknown**);
  using RaiseNotification = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);
  using ClientsListening = BOOL(WINAPI*)();
  HostProvider hostProvider = nullptr;
  RaiseNotification raiseNotification = nullptr;
  ClientsListening clientsListening = nullptr;

  static const Automation& Get() {
    static const Automation automation = [] {
      Automation a;
      HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
      a.hostProvider = Find<HostProvider>(core, "UiaHostProviderFromHwnd");
      a.raiseNotification = Find<RaiseNotification>(core, "UiaRaiseNotificationEvent");
      a.clientsListening = Find<ClientsListening>(core, "UiaClientsAreListening");
      return a;
    }();
    return automation;
  }

  // Whether the notification was raised.
  bool Notify(HWND window, const std::wstring& speech) const {
    // The pointers are tested before the last one is called. With no client listening this returns
    // false, and Announce then raises the older event.
    if (!hostProvider || !raiseNotification || !clientsListening || !clientsListening())
      return false;
    const Ole& ole = Ole::Get();
    if (!ole.Ready()) return false;
    IUnknown* provider = nullptr;
    if (FAILED(hostProvider(window, &provider)) || !provider) return false;
    constexpr int kOther = 4;       // NotificationKind_Other
    constexpr int kMostRecent = 3;  // NotificationProcessing_MostRecent: a newer pair replaces it
    BSTR text = ole.sysAllocString(speech.c_str());
    BSTR activity = ole.sysAllocString(L"tgdelta.results");
    const HRESULT raised = raiseNotification(provider, kOther, kMostRecent, text, activity);
    // The strings stay the caller's after the call, so they are freed whether or not it succeeded.
    ole.sysFreeString(text);
    ole.sysFreeString(activity);
    provider->Release();
    return SUCCEEDED(raised);
  }
};

}  // namespace

// The cast keeps the low 32 bits, so OBJID_CLIENT matches whether lParam arrives as 0xFFFFFFFC or
// sign-extended: both become -4. A result of 0 means that no object was made, and a window without
// texts gets it before any library is loaded.
LRESULT AccessibleObject(HWND window, WPARAM wParam, LPARAM lParam, FindTexts find) {
  if (static_cast<LONG>(lParam) != OBJID_CLIENT || !find(window)) return 0;
  const Ole& ole = Ole::Get();
  if (!ole.Ready()) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(ole.createStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&standard))) ||
      !standard)
    return 0;
  auto* proxy = new Proxy(window, standard, find);
  // On success this adds a reference, so the count goes from 1 to 2 and the Release below leaves
  // 1. On failure that Release takes it to 0 and frees the proxy and the standard object together.
  const LRESULT result = ole.lresultFromObject(__uuidof(IAccessible), wParam, proxy);
  proxy->Release();  // the result holds its own reference
  // A failure comes back as a negative error code, which becomes 0 here like the other refusals.
  return result > 0 ? result : 0;
}

// Only the notification carries the speech; the event just says that the description changed, and
// the reader asks for it. The control's announcement must therefore be set before this call, as
// TForm1::AnnounceResults does.
void Announce(HWND window, const std::wstring& speech) {
  if (Automation::Get().Notify(window, speech)) return;
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace tgdelta::win32
