// The system's floor for the Win32 start-up benchmark: a bare window with the same 23 controls
// as the measurement window (labels, result boxes, the check box, four group boxes, four edit
// fields and four radio buttons), the same fonts and places, and no logic. It answers the same
// queue-state message as tgdelta.exe, so the benchmark sees its first paint the same way.
#include <windows.h>

namespace {

// Windows gives the same number to every program that registers the same string, so the benchmark
// and this window agree on the message without sharing a constant. The number is known only at run
// time and is kept after the first call.
UINT QueueStateMessage() {
  static const UINT message = RegisterWindowMessageW(L"tgdelta.QueueState");
  return message;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The high word tells which kinds of message are in the queue now, the low word only which
  // arrived since the last query. Zero in the high word therefore means that nothing of these
  // kinds is waiting.
  if (message == QueueStateMessage())
    return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_TIMER | QS_HOTKEY));
  // A close request reaches DefWindowProcW, which destroys the window; the quit message posted
  // here then ends the loop in WinMain.
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A negative height asks for the height of the characters, without the internal leading a positive
// one would include.
HFONT Font(int pixels, bool bold, bool italic) {
  return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
}

// Creates a visible child and sets its font without an immediate redraw. The control does not take
// over the font, so the handle has to stay valid as long as the control uses it.
HWND Add(const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent, int x,
         int y, int w, int h, HFONT font) {
  HWND control = CreateWindowExW(exStyle, cls, text, style | WS_CHILD | WS_VISIBLE, x, y, w, h,
                                 parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour index plus one is accepted in place of a brush; the one keeps index 0 distinct
  // from a null brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"BareWindow";
  RegisterClassExW(&wc);
  const DWORD style =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
  // Starts as the wanted client area and is widened by the frame. Its left and top become
  // negative, so the outer size is the difference of the edges.
  RECT outer{0, 0, 391, 287};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND window = CreateWindowExW(0, L"BareWindow", L"Расчет тангенса угла диэлектрических потерь",
                                style, 115, 65, outer.right - outer.left, outer.bottom - outer.top,
                                nullptr, nullptr, instance, nullptr);
  HFONT a = Font(19, false, false), b = Font(16, true, true), c = Font(16, true, false);
  HFONT d = Font(13, false, false), e = Font(16, false, false);
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  Add(L"STATIC", L"tg D =", label, 0, window, 8, 248, 49, 24, a);
  Add(L"STATIC", L"%", label, 0, window, 152, 248, 15, 24, a);
  Add(L"STATIC", L"C x =", label, 0, window, 200, 248, 44, 24, a);
  Add(L"STATIC", L"pF", label, 0, window, 360, 248, 23, 24, a);
  Add(L"BUTTON", L"влияние смены фазы", BS_AUTOCHECKBOX | WS_TABSTOP, 0, window, 32, 80, 217, 17,
      b);
  Add(L"STATIC", L"", SS_CENTER | SS_SUNKEN, 0, window, 64, 248, 81, 25, c);
  Add(L"STATIC", L"", SS_CENTER | SS_SUNKEN, 0, window, 256, 248, 97, 25, c);
  // The box is the parent of its fields, so their places count from its corner: in g2, at 8, 171,
  // the field at 56, 24 lies at 64, 195 in the window.
  HWND g1 = Add(L"BUTTON", L"  0 ", BS_GROUPBOX, 0, window, 8, 104, 369, 65, b);
  Add(L"STATIC", L"R3", label, 0, g1, 192, 24, 33, 20, b);
  Add(L"STATIC", L"   C4", label, 0, g1, 2, 24, 47, 20, b);
  Add(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, g1, 232, 24, 121, 24, d);
  Add(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, g1, 56, 24, 121, 24, d);
  HWND g2 = Add(L"BUTTON", L"180", BS_GROUPBOX, 0, window, 8, 171, 369, 65, b);
  Add(L"STATIC", L"R3", label | WS_DISABLED, 0, g2, 192, 24, 33, 20, b);
  Add(L"STATIC", L"   C4", label | WS_DISABLED, 0, g2, 2, 24, 47, 20, b);
  Add(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, g2, 232, 24, 121, 24, d);
  Add(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, g2, 56, 24, 121, 24, d);
  // Hiding the box is enough: its children keep their visible style but are not drawn while the
  // parent is hidden.
  ShowWindow(g2, SW_HIDE);
  HWND g3 = Add(L"BUTTON", L" Co ", BS_GROUPBOX, 0, window, 136, 0, 89, 65, b);
  // This button style does not switch by itself on a click, so the checked state comes from the
  // message alone.
  SendMessageW(Add(L"BUTTON", L"50.7", BS_RADIOBUTTON, 0, g3, 8, 19, 57, 17, e), BM_SETCHECK,
               BST_CHECKED, 0);
  Add(L"BUTTON", L"49.71", BS_RADIOBUTTON, 0, g3, 8, 40, 73, 17, e);
  HWND g4 = Add(L"BUTTON", L" R3 ", BS_GROUPBOX, 0, window, 24, 0, 89, 65, b);
  SendMessageW(Add(L"BUTTON", L"3183", BS_RADIOBUTTON, 0, g4, 8, 19, 65, 17, e), BM_SETCHECK,
               BST_CHECKED, 0);
  Add(L"BUTTON", L"318,3", BS_RADIOBUTTON, 0, g4, 8, 40, 73, 17, e);

  // Shown only after all controls exist, so the first paint covers the full set.
  ShowWindow(window, SW_SHOWNORMAL);
  // Sends the pending paint straight to the window procedure instead of leaving it until the queue
  // is empty.
  UpdateWindow(window);
  MSG message;
  // Zero means the quit message and -1 an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
