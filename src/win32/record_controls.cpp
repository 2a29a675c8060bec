#include "win32/record_controls.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/accessibility.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"

namespace tgdelta::win32 {

int Scaled(int pixels, int dpi) {
  return MulDiv(pixels, dpi, kDesignDpi);
}

std::wstring TextOf(texts::Text text) {
  return ToWide(texts::Get(text));
}

HFONT MessageFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  return CreateFontIndirectW(&font);
}

int CaptionWidth(HFONT font, std::string_view caption) {
  const std::wstring text = ToWide(texts::WithoutMnemonic(caption));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
           DWORD exStyle) {
  return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

void Place(HWND window, int left, int top, int width, int height) {
  SetWindowPos(window, nullptr, left, top, std::max(0, width), std::max(0, height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

BOOL CALLBACK SetFontOf(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

}  // namespace

void SetFont(HWND parent, HFONT font) {
  EnumChildWindows(parent, SetFontOf, reinterpret_cast<LPARAM>(font));
}

namespace {

// What a screen reader hears of a named control.
class NamedControl final : public AccessibleTexts {
 public:
  static void Attach(HWND window, std::string_view name, bool describedByText = false) {
    auto* named = new NamedControl(window, ToWide(name), describedByText);
    SetPropW(window, kProperty, named);
    named->original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  }

  bool AccessibleName(std::wstring& name) const override {
    name = name_;
    return true;
  }
  bool AccessibleDescription(std::wstring& description) const override {
    if (!describedByText_) return false;
    description = WindowText(window_);
    return true;
  }

 private:
  static constexpr wchar_t kProperty[] = L"tgdelta.accessible";

  NamedControl(HWND window, std::wstring name, bool describedByText)
      : window_(window), name_(std::move(name)), describedByText_(describedByText) {}

  static const AccessibleTexts* Find(HWND window) {
    return static_cast<const NamedControl*>(GetPropW(window, kProperty));
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<NamedControl*>(GetPropW(window, kProperty));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC original = self->original_;
    if (message == WM_GETOBJECT) {
      if (const LRESULT object = AccessibleObject(window, wParam, lParam, Find)) return object;
    } else if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      RemovePropW(window, kProperty);
      delete self;
    }
    return CallWindowProcW(original, window, message, wParam, lParam);
  }

  HWND window_;
  std::wstring name_;
  bool describedByText_;
  WNDPROC original_ = nullptr;
};

}  // namespace

void Named::Attach(HWND window, std::string_view name, bool describedByText) {
  NamedControl::Attach(window, name, describedByText);
}

// ---- The keyboard of a window of controls ----------------------------------------------

namespace {

wchar_t Upper(wchar_t c) {
  return static_cast<wchar_t>(
      reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(c)))));
}

// The character a caption marks with its single "&", upper-cased; 0 for none.
wchar_t MnemonicOf(const std::wstring& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return Upper(caption[i + 1]);
    ++i;
  }
  return 0;
}

// The shown child of `window` whose caption marks `key`, or nullptr.
HWND MnemonicChild(HWND window, wchar_t key) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child) && MnemonicOf(WindowText(child)) == key) return child;
  return nullptr;
}

// A mnemonic's action: the button is pressed, or the field after the label takes the focus.
void Act(HWND child) {
  wchar_t cls[16] = {};
  GetClassNameW(child, cls, 16);
  if (lstrcmpiW(cls, L"Button") == 0) {
    if (IsWindowEnabled(child)) SendMessageW(child, BM_CLICK, 0, 0);
    return;
  }
  if (HWND next = GetWindow(child, GW_HWNDNEXT)) {
    SetFocus(next);
    SendMessageW(next, EM_SETSEL, 0, -1);
  }
}

}  // namespace

// The keyboard of a window of controls: Alt+letter as above (a Latin letter or digit at its
// key's press, a letter of another script, Cyrillic, by the character it types), then the
// system's dialog keys (Tab, Shift+Tab, Enter as IDOK, Escape as IDCANCEL).
bool DialogKey(HWND window, MSG& message) {
  if (GetKeyState(VK_CONTROL) >= 0) {
    if (message.message == WM_SYSKEYDOWN && ((message.wParam >= 'A' && message.wParam <= 'Z') ||
                                             (message.wParam >= '0' && message.wParam <= '9'))) {
      if (HWND child = MnemonicChild(window, static_cast<wchar_t>(message.wParam))) {
        Act(child);
        return true;
      }
    }
    if (message.message == WM_SYSCHAR) {
      WPARAM typed = message.wParam;
      // Wine 8 gives a character typed as itself (a packet key, as on-screen keyboards type)
      // with Alt held the Alt flag of its key message (KF_ALTDOWN) in the character, and no
      // context bit in the message.
      if ((typed & KF_ALTDOWN) && typed > 0x2000 && (message.lParam & (1 << 29)) == 0)
        typed &= ~static_cast<WPARAM>(KF_ALTDOWN);
      const wchar_t key = Upper(static_cast<wchar_t>(typed));
      if (HWND child = MnemonicChild(window, key)) {
        if (key >= 0x80) Act(child);  // else done at the key's press: no beep of the system's
        return true;
      }
    }
  }
  return IsDialogMessageW(window, &message) != FALSE;
}

void* CreatedWith(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

HWND CreateModalWindow(HWND owner, const wchar_t* cls, const std::string& title, int clientWidth,
                       int clientHeight, void* object) {
  RECT outer{0, 0, clientWidth, clientHeight};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
  RECT over{};
  GetWindowRect(owner, &over);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  int x = (over.left + over.right - w) / 2, y = (over.top + over.bottom - h) / 2;
  RECT work{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    x = std::max<int>(work.left, std::min<int>(x, work.right - w));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - h));
  }
  return CreateWindowExW(WS_EX_DLGMODALFRAME, cls, ToWide(title).c_str(), style, x, y, w, h, owner,
                         nullptr, GetModuleHandleW(nullptr), object);
}

void RunModal(HWND owner, HWND window, HWND focus, const bool& done) {
  const HWND before = GetFocus();
  EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetFocus(focus);
  SendMessageW(focus, EM_SETSEL, 0, -1);
  MSG message;
  bool quit = false;
  while (!done) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    if ((message.hwnd == window || IsChild(window, message.hwnd)) && DialogKey(window, message))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  EnableWindow(owner, TRUE);
  SetActiveWindow(owner);
  DestroyWindow(window);
  // The keyboard back where it was in the owner.
  if (before && IsWindow(before) && IsChild(owner, before)) SetFocus(before);
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
}

void AddColumn(HWND list, int index, std::string_view heading, form::Align align, int width) {
  std::wstring text = ToWide(heading);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  // The first column of a list view is always left-aligned by the system.
  column.fmt = align == form::Align::Right && index > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = width;
  column.pszText = text.data();
  ListView_InsertColumn(list, index, &column);
}

}  // namespace tgdelta::win32
