// What the record's windows on Win32 (the record window, the row editor, the passport editor)
// build their controls with: sizes scaled from 96 dpi, the system's message font, the controls
// named for screen readers in the program's language, and the keyboard of a window of controls
// (Tab, mnemonics, Enter, Escape).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "form/record_window.h"
#include "record/texts.h"
#include "win32/dispatch.h"

namespace tgdelta::win32 {

inline constexpr int kDesignDpi = 96;

// `pixels` at 96 dpi, at `dpi`.
int Scaled(int pixels, int dpi);

std::wstring TextOf(texts::Text text);

// The message font of the system at `dpi`.
HFONT MessageFont(int dpi);

// The width of a caption in `font`, its mnemonic mark taken out.
int CaptionWidth(HFONT font, std::string_view caption);

// A shown child control of `parent`, placed later.
HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
           DWORD exStyle = 0);

void Place(HWND window, int left, int top, int width, int height);

// Gives every child of `parent` the font.
void SetFont(HWND parent, HFONT font);

// A control named for screen readers in the program's language (its standard object
// otherwise): it answers WM_GETOBJECT through the accessibility proxy. Its text, where it
// changes (the status line), is its description when `describedByText`. Lives as long as the
// control.
class Named {
 public:
  static void Attach(HWND window, std::string_view name, bool describedByText = false);
};

// The keyboard of a window of controls: Alt+letter (a label's mnemonic moves the focus to the
// field after it, a button's presses it), then the system's dialog keys (Tab, Shift+Tab, Enter
// as IDOK, Escape as IDCANCEL). Returns whether the message was used.
bool DialogKey(HWND window, MSG& message);

// The object a window was created for (CreateWindowEx's last parameter), kept in the window's
// user data from WM_NCCREATE on; nullptr before.
void* CreatedWith(HWND window, UINT message, LPARAM lParam);

// The window procedure of a modal editor created for an `Editor` (see CreatedWith): OK asks it
// to Accept what was typed (which ends it when it takes it), Cancel and the close box end it.
template <class Editor>
LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<Editor*>(CreatedWith(window, message, lParam));
  if (self) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      Guarded([&] { self->Accept(); });
      return 0;
    }
    if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
      self->done = true;
      return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window of class `cls` for `object` (see CreatedWith) with a caption and a client area of
// that size, centred over `owner` and kept inside the screen's work area; hidden until run
// modal.
HWND CreateModalWindow(HWND owner, const wchar_t* cls, const std::string& title, int clientWidth,
                       int clientHeight, void* object);

// Shows `window` modal over `owner` (disabled meanwhile), `focus` taking the keyboard with its
// text selected, and runs its messages with the keyboard of a window of controls until `done`;
// then destroys it, and the owner's control that had the keyboard has it again. A WM_QUIT that came
// meanwhile is posted again.
void RunModal(HWND owner, HWND window, HWND focus, const bool& done);

// A column of a list view in report view: its heading, alignment and width in pixels.
void AddColumn(HWND list, int index, std::string_view heading, form::Align align, int width);

}  // namespace tgdelta::win32
