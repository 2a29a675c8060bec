// Keystrokes sent to a field of the Win32 window in the timing program's own process, as the
// message loop would dispatch them: the key's press, its character and its release.
#pragma once

#include <windows.h>

namespace tgdelta::bench {

inline void Keystroke(HWND field, WPARAM virtualKey, WPARAM character) {
  SendMessageW(field, WM_KEYDOWN, virtualKey, 1);
  SendMessageW(field, WM_CHAR, character, 1);
  SendMessageW(field, WM_KEYUP, virtualKey, 1 | (1u << 30) | (1u << 31));
}

inline void Type(HWND field, const char* text) {
  for (const char* c = text; *c; ++c)
    Keystroke(field, static_cast<WPARAM>(*c), static_cast<WPARAM>(*c));
}

}  // namespace tgdelta::bench
