/*
 * Keeps the record of measurements in a window: a virtual list shows the store's rows, six fields
 * hold the context for the next row, and buttons edit, delete, restore and export. The store owns
 * the rows; the list holds just a count and the selection, and asks ListNotify for each cell's
 * text as it draws. After a change to the store, the list is therefore given the new count or
 * invalidated. The journal is opened by the first Open or Add, and Refresh does nothing before
 * that. Store calls return an error text, empty on success, which ends in the status line and, for
 * failed writes, in an error box as well.
 */
#include "win32/record_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <ctime>
#include <cwctype>
#include <map>
#include <set>

#include "calc/errors.h"
#include "calc/phase.h"
#include "form/window_logic.h"
#include "record/record.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"
#include "win32/record_ids.h"

namespace tgdelta::win32 {

namespace {

constexpr int kDesignDpi = 96;

// MulDiv rounds to the nearest pixel: 23 pixels at 144 DPI give 34.5, hence 35.
int Scaled(int pixels, int dpi) {
  return MulDiv(pixels, dpi, kDesignDpi);
}

// The columns of the list, as the CSV export names them; the derived figures say so.
struct Column {
  // Stays in static storage, because the list is handed this pointer when its columns are made.
  const wchar_t* heading;
  bool numeric;  // right-aligned
  int width;     // at 96 DPI
};
// The position in this table is the column number that CellText switches on, so a column inserted
// or moved here needs the same change there.
constexpr Column kColumns[] = {
    {L"No.", true, 44},
    {L"Date and time", false, 150},
    {L"Object", false, 120},
    {L"Connection", false, 80},
    {L"Test voltage kV", true, 90},
    {L"Temperature \u00B0C", true, 96},
    {L"Humidity %", true, 72},
    {L"Note", false, 120},
    {L"Mode", false, 72},
    {L"Co pF", true, 50},
    {L"R4 \u03A9", true, 50},
    {L"C4 0\u00B0 \u00B5F", true, 70},
    {L"R3 0\u00B0 \u03A9", true, 70},
    {L"C4 180\u00B0 \u00B5F", true, 80},
    {L"R3 180\u00B0 \u03A9", true, 80},
    {L"tg \u03B4 %", true, 60},
    {L"Cx pF", true, 70},
    {L"Cref pF", true, 70},
    {L"\u0394C % (derived)", true, 100},
    {L"k", true, 50},
    {L"k table", false, 90},
    {L"tg \u03B4 at 20 \u00B0C % (derived)", true, 160},
    {L"tg \u03B4 limit %", true, 80},
    {L"Verdict (derived)", false, 120},
};
// Taken from the table itself, so the loops over the columns follow when one is added.
constexpr int kColumnCount = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);

// `number` is the row's place in the list counted from 1, not something stored in the row. Derived
// figures are computed anew at each call, so they follow an edit of the context without being kept
// anywhere.
std::string CellText(const record::Row& row, int number, int column) {
  const record::Measurement& m = row.measurement;
  switch (column) {
    case 0:
      return std::to_string(number);
    case 1: {
      std::string when = row.when;
      // The date takes characters 0 to 9, so index 10 is the separator between date and time. The
      // size test keeps a shorter text from being read past its end. Only the copy is changed; the
      // row keeps its "T".
      if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
      return when;
    }
    case 2:
      return row.context.object;
    case 3:
      return row.context.connection;
    case 4:
      return row.context.voltage;
    case 5:
      return row.context.temperature;
    case 6:
      return row.context.humidity;
    case 7:
      return row.context.note;
    case 8:
      return m.twoPhase ? "two-phase" : "one phase";
    case 9:
      return m.co50_7 ? "50.7" : "49.71";
    case 10:
      return m.r4_3183 ? "3183" : "318.3";
    case 11:
    case 12:
    case 13:
    case 14:
      // Columns 11 to 14 map to readings 0 to 3 in the order of the headings: column 13, "C4
      // 180°", shows readings[2].
      return m.readings[static_cast<std::size_t>(column - 11)];
    case 15:
      return m.tg;
    case 16:
      return m.cx;
    case 17:
      return row.assessment.cref;
    case 18:
      // Derive runs once for each derived cell drawn; three of the columns call it.
      return record::Derive(row).deltaC;
    case 19:
      return row.assessment.k;
    case 20:
      return row.assessment.kTable;
    case 21:
      return record::Derive(row).tg20;
    case 22:
      return row.assessment.limit;
    case 23:
      return record::Derive(row).verdict;
    default:
      return {};
  }
}

// The labels and names of the context's fields, then the row editor's optional figures.
struct FieldInfo {
  // The "&" marks the letter that Mnemonic looks for. The first match wins, so the letters must
  // differ among all labels and buttons of one window.
  const wchar_t* label;
  const char* name;  // in messages
  bool number;       // must be a number (or empty)
};
// The order is shared with FieldOf and with the control IDs counted up from kRecordObject and
// kRowEditFirstField. The record window uses the first six entries, the row editor all ten.
constexpr FieldInfo kFields[10] = {
    {L"&Object:", "object", false},
    {L"&Connection:", "connection", false},
    {L"&Voltage, kV:", "test voltage", true},
    {L"&Temperature, \u00B0C:", "temperature", true},
    {L"&Humidity, %:", "humidity", true},
    {L"&Note:", "note", false},
    {L"C&ref, pF:", "reference capacitance Cref", true},
    {L"&k:", "correction factor k", true},
    {L"k t&able:", "k table", false},
    {L"&Limit of tg \u03B4, %:", "tg \u03B4 limit", true},
};

// Entries 0 to 5 point into `c`, 6 to 9 into `a`. `i` is not checked and must lie in 0 to 9; the
// pointer lives no longer than the two objects passed in.
std::string* FieldOf(record::Context& c, record::Assessment& a, int i) {
  std::string* fields[10] = {&c.object, &c.connection, &c.voltage, &c.temperature, &c.humidity,
                             &c.note,   &a.cref,       &a.k,       &a.kTable,      &a.limit};
  // The array of pointers is local, but what is returned is a copy of one pointer into the
  // caller's object.
  return fields[i];
}

// Removes spaces and tabs at both ends, nothing else. "  12.5 " has its first kept character at 2
// and its last at 5, so 4 characters remain; a text of blanks alone gives an empty one.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The message font of the system at `dpi`.
HFONT MessageFont(int dpi) {
  // The caller owns the returned font and must delete it, after the controls that use it have been
  // given another or are gone.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  // The metrics are taken as valid for the system's DPI and converted to the wanted one. The
  // height may be negative, and its sign survives: -12 at 96 DPI becomes -18 at 144.
  font.lfHeight = MulDiv(font.lfHeight, dpi, SystemDpi());
  return CreateFontIndirectW(&font);
}

// Makes a control without a size; the caller places it. The order of creation is the order in
// which Tab and Mnemonic walk the controls, which is why the later SetWindowPos calls pass
// SWP_NOZORDER.
HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int id,
           DWORD exStyle = 0) {
  // For a child window the menu argument carries the control ID.
  return CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

// TRUE keeps the enumeration going to the next control.
BOOL CALLBACK SetFontOf(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

void SetFont(HWND parent, HFONT font) {
  // Reaches the controls that exist at this moment, and their own children such as the list's
  // header. It must therefore run after the last control is created. The controls do not take
  // ownership of the font.
  EnumChildWindows(parent, SetFontOf, reinterpret_cast<LPARAM>(font));
}

// The message of the system's last error.
std::string SystemMessage(DWORD error) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function expects the address of this pointer in place
  // of a buffer and allocates the text itself, so it has to be released with LocalFree.
  wchar_t* buffer = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // An error number without a text of its own still gives something to show, such as "error 1234".
  std::wstring text = buffer ? buffer : L"error " + std::to_wstring(error);
  if (buffer) LocalFree(buffer);
  // The system ends its messages with a period and a line break. Both go, because Export puts the
  // text inside a sentence and adds its own period.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  return FromWide(text);
}

// Writes `bytes` to `path` whole or not at all: a file beside it, flushed, then put in place.
std::string WriteFileWhole(const std::wstring& path, const std::string& bytes) {
  // Returns an empty text on success, else the system's message. The temporary file lies in the
  // same directory, so putting it in place is a rename on one volume, and an existing file at
  // `path` stays as it was until then.
  const std::wstring temporary = path + L".part";
  // CREATE_ALWAYS empties a ".part" file left from an earlier attempt; a share mode of 0 keeps
  // others from opening it meanwhile.
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemMessage(GetLastError());
  DWORD written = 0;
  // A write can succeed and still take fewer bytes, so the count is compared too. The flush comes
  // before the rename, so that the new name does not appear ahead of the data.
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && FlushFileBuffers(file);
  // Read before CloseHandle and DeleteFileW, which may replace the thread's last error.
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return SystemMessage(error);
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Kept for the same reason: the deletion that follows may set another error.
    const DWORD moveError = GetLastError();
    DeleteFileW(temporary.c_str());
    return SystemMessage(moveError);
  }
  return {};
}

std::wstring Rows(std::size_t n) {
  return n == 1 ? L"1 row" : std::to_wstring(n) + L" rows";
}

// Alt+letter in `window`: the label or button whose caption marks that letter with "&" moves
// the focus to the field after the label, or presses the button. Returns whether one did.
bool Mnemonic(HWND window, WPARAM key) {
  // `key` is a virtual key code, which for letters and digits equals the capital character.
  // "C&ref, pF:" has its mark at 1, so the character at 2, "r", is raised to "R" and compared.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // A hidden control cannot be reached by its letter.
    if (!IsWindowVisible(child)) continue;
    const std::wstring caption = WindowText(child);
    const std::size_t mark = caption.find(L'&');
    // A caption that ends in "&" has no letter after the mark, and the index must not run past its
    // end.
    if (mark == std::wstring::npos || mark + 1 >= caption.size() ||
        static_cast<WPARAM>(towupper(caption[mark + 1])) != key)
      continue;
    wchar_t cls[16] = {};
    GetClassNameW(child, cls, 16);
    if (lstrcmpiW(cls, L"Button") == 0) {
      // A disabled button is not pressed, yet its letter counts as used, so the search does not go
      // on to another control.
      if (IsWindowEnabled(child)) SendMessageW(child, BM_CLICK, 0, 0);
      return true;
    }
    // Relies on each label being created directly before its field; a control created between the
    // two would get the focus instead.
    HWND next = GetWindow(child, GW_HWNDNEXT);
    if (!next) return false;
    SetFocus(next);
    // The whole text is selected, so that typing replaces it.
    SendMessageW(next, EM_SETSEL, 0, -1);
    return true;
  }
  return false;
}

// The keyboard of a window of controls: Alt+letter as above, then the system's dialog keys
// (Tab, Shift+Tab, Enter as IDOK, Escape as IDCANCEL).
bool DialogKey(HWND window, MSG& message) {
  // GetKeyState is negative while a key is down. Chords with Ctrl are passed over because AltGr
  // arrives as Ctrl+Alt and is used to type characters on many keyboards.
  if (message.message == WM_SYSKEYDOWN && GetKeyState(VK_CONTROL) >= 0 &&
      ((message.wParam >= 'A' && message.wParam <= 'Z') ||
       (message.wParam >= '0' && message.wParam <= '9')) &&
      Mnemonic(window, message.wParam))
    return true;
  if (message.message == WM_SYSCHAR && GetKeyState(VK_CONTROL) >= 0) {
    // The character of a mnemonic handled at the key's press: no beep of the system's.
    const auto key = towupper(static_cast<wint_t>(message.wParam));
    // The letter is only looked up here; nothing is focused or pressed a second time.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring caption = WindowText(child);
      const std::size_t mark = caption.find(L'&');
      if (mark != std::wstring::npos && mark + 1 < caption.size() &&
          towupper(caption[mark + 1]) == key)
        return true;
    }
  }
  // IsDialogMessageW translates and dispatches what it handles, so a caller that gets true must
  // not dispatch the message again.
  return IsDialogMessageW(window, &message) != FALSE;
}

// ---- The row editor ----------------------------------------------------------------------

struct RowEditor {
  // The object lives on EditRow's stack and the window keeps a plain pointer to it, so the window
  // must be destroyed before EditRow returns.
  HWND window = nullptr;
  // Indexed like kFields.
  HWND fields[10] = {};
  HWND message = nullptr;
  // Ends the message loop in EditRow, on acceptance and on cancelling alike.
  bool done = false;
  // Set only when all ten fields passed; EditRow copies the texts out only then.
  bool accepted = false;
  record::Context context;
  record::Assessment assessment;

  // Collects into local objects and stops at the first field that fails, so a refusal leaves the
  // result untouched and the window open. "abc" as the voltage shows: The test voltage “abc” is
  // not a number.
  void Accept() {
    record::Context c;
    record::Assessment a;
    for (int i = 0; i < 10; ++i) {
      const std::string text = Trimmed(FromWide(WindowText(fields[i])));
      // The optional number test sees the trimmed text, so blanks around a figure do no harm.
      if (kFields[i].number && !record::IsOptionalNumber(text)) {
        MessageBeep(MB_ICONWARNING);
        SetWindowTextW(message, (L"The " + ToWide(kFields[i].name) + L" \u201C" + ToWide(text) +
                                 L"\u201D is not a number.")
                                    .c_str());
        // The focus goes to the refused field with its text selected, ready to be typed over.
        SetFocus(fields[i]);
        SendMessageW(fields[i], EM_SETSEL, 0, -1);
        return;
      }
      *FieldOf(c, a, i) = text;
    }
    // Reached only after the loop has passed every field.
    context = c;
    assessment = a;
    accepted = true;
    done = true;
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The pointer given to CreateWindowExW is stored with this message. Messages that arrive
    // earlier find no pointer and take the default path.
    if (message == WM_NCCREATE)
      SetWindowLongPtrW(
          window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<RowEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self) {
      if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // An exception must not pass through the system's call of this procedure; Guarded reports
        // it, and the editor stays open.
        Guarded([&] { self->Accept(); });
        return 0;
      }
      if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
        // Only ends the loop. Returning 0 keeps WM_CLOSE from the default procedure, which would
        // destroy the window while EditRow still uses it.
        self->done = true;
        return 0;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

// Edits a row's context and optional figures in a small modal window of `owner`; returns
// whether the operator accepted (the texts are then in `context` and `assessment`).
bool EditRow(HWND owner, HFONT font, int dpi, int number, record::Context& context,
             record::Assessment& assessment) {
  // A class or window that cannot be made gives the same false as a cancel, so the caller changes
  // nothing.
  if (!RegisterWindowClass(kRowEditorClass, RowEditor::Proc)) return false;
  RowEditor editor;
  // Ten field lines, one for the message and one for the buttons. At 96 DPI the client area is 3 *
  // 10 + 130 + 220 = 380 wide and 2 * 10 + 27 * 12 + 23 = 367 high.
  const int labelWidth = Scaled(130, dpi), fieldWidth = Scaled(220, dpi);
  const int line = Scaled(27, dpi), height = Scaled(23, dpi), margin = Scaled(10, dpi);
  const int clientWidth = margin * 3 + labelWidth + fieldWidth;
  const int clientHeight = margin * 2 + line * 12 + height;
  RECT outer{0, 0, clientWidth, clientHeight};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // Grows the client rectangle by the frame and caption; its left and top turn negative, hence the
  // differences taken for `w` and `h`.
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
  RECT over;
  GetWindowRect(owner, &over);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  editor.window = CreateWindowExW(
      WS_EX_DLGMODALFRAME, kRowEditorClass,
      (L"Row " + std::to_wstring(number) + L": context and optional figures").c_str(), style,
      (over.left + over.right - w) / 2, (over.top + over.bottom - h) / 2, w, h, owner, nullptr,
      GetModuleHandleW(nullptr), &editor);
  if (!editor.window) return false;
  for (int i = 0; i < 10; ++i) {
    // The label comes right before its field, as Mnemonic needs. Labels share the ID -1, since
    // nothing looks them up.
    HWND label = Child(editor.window, L"STATIC", kFields[i].label, 0, -1);
    SetWindowPos(label, nullptr, margin, margin + line * i + Scaled(3, dpi), labelWidth, height,
                 SWP_NOZORDER);
    editor.fields[i] =
        Child(editor.window, L"EDIT", ToWide(*FieldOf(context, assessment, i)).c_str(),
              WS_TABSTOP | ES_AUTOHSCROLL, kRowEditFirstField + i, WS_EX_CLIENTEDGE);
    SetWindowPos(editor.fields[i], nullptr, margin * 2 + labelWidth, margin + line * i, fieldWidth,
                 height, SWP_NOZORDER);
  }
  editor.message = Child(editor.window, L"STATIC", L"", SS_LEFT, kRowEditMessage);
  SetWindowPos(editor.message, nullptr, margin, margin + line * 10, clientWidth - 2 * margin,
               height, SWP_NOZORDER);
  const int buttonWidth = Scaled(90, dpi);
  // IDOK and IDCANCEL are also what the dialog keys send for Enter and Escape, so keyboard and
  // buttons arrive at the same branches of Proc.
  HWND ok = Child(editor.window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  HWND cancel = Child(editor.window, L"BUTTON", L"Cancel", WS_TABSTOP, IDCANCEL);
  SetWindowPos(ok, nullptr, clientWidth - margin * 2 - buttonWidth * 2, margin + line * 11,
               buttonWidth, height + Scaled(2, dpi), SWP_NOZORDER);
  SetWindowPos(cancel, nullptr, clientWidth - margin - buttonWidth, margin + line * 11, buttonWidth,
               height + Scaled(2, dpi), SWP_NOZORDER);
  SetFont(editor.window, font);
  // Disabling the owner is what makes the editor modal. Other windows of the program stay usable,
  // so the store may change while the editor is open.
  EnableWindow(owner, FALSE);
  ShowWindow(editor.window, SW_SHOW);
  SetFocus(editor.fields[0]);
  SendMessageW(editor.fields[0], EM_SETSEL, 0, -1);
  MSG message;
  bool quit = false;
  while (!editor.done) {
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; either ends the loop without
    // acceptance.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      quit = got == 0;
      break;
    }
    // Only messages for the editor or its controls go through the dialog keys; the loop dispatches
    // those of all other windows of the thread as usual.
    if ((message.hwnd == editor.window || IsChild(editor.window, message.hwnd)) &&
        DialogKey(editor.window, message))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // The owner is enabled before the editor is destroyed. A disabled window cannot be activated,
  // and the system would bring some other window to the front.
  EnableWindow(owner, TRUE);
  SetActiveWindow(owner);
  DestroyWindow(editor.window);
  // This loop has taken the WM_QUIT meant for the program's main loop, so it is posted again with
  // its exit code.
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
  if (!editor.accepted) return false;
  context = editor.context;
  assessment = editor.assessment;
  return true;
}

// The save dialog, loaded the first time an export asks for it.
using GetSaveFileNameFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
GetSaveFileNameFunction SaveDialog() {
  // Initialised once: a failure is remembered as well, and later exports get nullptr without
  // another attempt. The library stays loaded, as the function pointer needs it.
  static const auto function = [] {
    HMODULE library = LoadLibraryW(L"comdlg32.dll");
    return library ? reinterpret_cast<GetSaveFileNameFunction>(
                         reinterpret_cast<void*>(GetProcAddress(library, "GetSaveFileNameW")))
                   : nullptr;
  }();
  return function;
}

bool ListViewReady() {
  // The first answer holds for the rest of the run, a failure included.
  static const bool ready = CommonControlsReady(ICC_LISTVIEW_CLASSES);
  return ready;
}

}  // namespace

// ---- RecordWindow ------------------------------------------------------------------------

RecordWindow::RecordWindow(HWND beside)
    : journalPath_(ToWide(record::Journal::DefaultPath())),
      store_(std::make_unique<record::Store>(record::Journal(record::Journal::DefaultPath()))) {
  // Makes the window hidden, as its style has no WS_VISIBLE. The store's Open waits for the first
  // Open or Add of this window.
  Create(beside);
}

RecordWindow::~RecordWindow() {
  if (handle_) {
    // DestroyWindow sends further messages. With the pointer cleared they go to the default
    // procedure instead of an object that is being taken apart.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
  // Deleted after the controls that were drawing with it.
  if (font_) DeleteObject(font_);
}

// Throws when the list view, the window class or the window is not to be had, which makes the
// constructor fail.
void RecordWindow::Create(HWND beside) {
  if (!ListViewReady()) throw std::runtime_error("the system's list view is not available");
  if (!RegisterWindowClass(kRecordWindowClass, WindowProc))
    throw std::runtime_error("the record window's class cannot be registered");
  // The window's own DPI is unknown until it exists, so the system's serves for its first size and
  // is replaced below.
  dpi_ = SystemDpi();
  handle_ = CreateWindowExW(0, kRecordWindowClass, L"Measurement record",
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            Scaled(860, dpi_), Scaled(480, dpi_), nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("the record window cannot be created");
  dpi_ = WindowDpi(handle_);
  RECT work{}, main{}, own{};
  if (beside && GetWindowRect(beside, &main) && GetWindowRect(handle_, &own) &&
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    const LONG gap = Scaled(8, dpi_);
    // The place is right of the measurement window, else below it, moved up when it would pass the
    // bottom. With a work area 1920 wide and a window 860 wide, a main window ending at 700 gives
    // x = 708; one ending at 1200 would need 2068, so the record goes below.
    POINT at{main.right + gap, main.top};
    if (at.x + width > work.right) at = {std::max(work.left, main.left), main.bottom + gap};
    if (at.y + height > work.bottom) at.y = std::max(work.top, work.bottom - height);
    SetWindowPos(handle_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The labels go right before their fields: a screen reader names a field by its label, and
  // a label's mnemonic moves the focus to the field after it.
  for (int i = 0; i < 6; ++i) {
    labels_.push_back(Child(handle_, L"STATIC", kFields[i].label, 0, -1));
    // The IDs run on from kRecordObject in the order of kFields; WndProc recognises the fields by
    // that range.
    fields_[i] = Child(handle_, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kRecordObject + i,
                       WS_EX_CLIENTEDGE);
  }
  // The seventh label, labels_[6] in LayOut. It stands right before the list, so its letter moves
  // the focus there.
  labels_.push_back(Child(handle_, L"STATIC", L"&Measurements:", 0, -1));
  // LVS_OWNERDATA makes the list virtual: it stores no texts. LVS_SHOWSELALWAYS keeps the
  // selection visible while a button or field has the focus.
  list_ = Child(handle_, WC_LISTVIEWW, L"Measurements",
                WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, kRecordList,
                WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (int c = 0; c < kColumnCount; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    // A list view keeps its first column left-aligned, so column 0 is asked for that way although
    // it is numeric.
    column.fmt = kColumns[c].numeric && c > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = Scaled(kColumns[c].width, dpi_);
    // The structure's pointer is not const because it also serves for reading; inserting a column
    // does not write through it.
    column.pszText = const_cast<wchar_t*>(kColumns[c].heading);
    ListView_InsertColumn(list_, c, &column);
  }
  // The order fixes both the IDs from kRecordEdit on and the places in buttons_ that LayOut and
  // UpdateButtons count on.
  const wchar_t* captions[5] = {L"Ed&it...", L"&Delete", L"&Undo delete", L"&Export...",
                                L"Export &selected..."};
  for (int i = 0; i < 5; ++i)
    buttons_[i] = Child(handle_, L"BUTTON", captions[i], WS_TABSTOP, kRecordEdit + i);
  status_ = Child(handle_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_SUNKEN, kRecordStatus);
  // Comes after all the controls, since SetFont reaches only those that exist.
  font_ = MessageFont(dpi_);
  SetFont(handle_, font_);
  LayOut();
  UpdateButtons();
}

void RecordWindow::LayOut() {
  RECT client;
  GetClientRect(handle_, &client);
  const int margin = Scaled(8, dpi_), line = Scaled(27, dpi_), height = Scaled(23, dpi_);
  const int labelWidth = Scaled(100, dpi_);
  const int pairWidth = (client.right - margin) / 3;
  const int fieldWidth = std::max(Scaled(40, dpi_), pairWidth - labelWidth - margin);
  for (int i = 0; i < 6; ++i) {
    const int x = margin + (i % 3) * pairWidth, y = margin + (i / 3) * line;
    SetWindowPos(labels_[static_cast<std::size_t>(i)], nullptr, x, y + Scaled(3, dpi_), labelWidth,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(fields_[i], nullptr, x + labelWidth, y, fieldWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int listTop = margin + 2 * line + Scaled(20, dpi_);
  SetWindowPos(labels_[6], nullptr, margin, listTop - Scaled(18, dpi_), labelWidth * 2, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  const int statusHeight = Scaled(40, dpi_);
  // Status line and buttons are placed from the bottom up, and the list takes what remains. With a
  // client height of 440 at 96 DPI the buttons start at 359, the list at 82, and the list is 269
  // high.
  const int buttonTop = client.bottom - margin - statusHeight - margin - height - Scaled(2, dpi_);
  // The lower bound keeps the height from turning negative in a small window.
  SetWindowPos(list_, nullptr, margin, listTop, client.right - 2 * margin,
               std::max(Scaled(40, dpi_), buttonTop - margin - listTop),
               SWP_NOZORDER | SWP_NOACTIVATE);
  const int buttonWidth = Scaled(120, dpi_);
  // With a client width of 848 at 96 DPI, buttons 3 and 4 start at 592 and 720; the last one ends
  // at 840, one margin from the edge.
  for (int i = 0; i < 5; ++i) {
    // Edit, Delete, Undo on the left; the two exports on the right.
    const int x = i < 3 ? margin + i * (buttonWidth + margin)
                        : client.right - (5 - i) * (buttonWidth + margin);
    SetWindowPos(buttons_[i], nullptr, x, buttonTop, buttonWidth, height + Scaled(2, dpi_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetWindowPos(status_, nullptr, margin, client.bottom - margin - statusHeight,
               client.right - 2 * margin, statusHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK RecordWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* creating =
        static_cast<RecordWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set here because messages reach WndProc, which uses handle_, before CreateWindowExW has
    // returned it.
    creating->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* self = reinterpret_cast<RecordWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  // Guarded already reports a handler's exception. The outer catch is for one thrown by the
  // reporting itself, which must not leave a system callback either.
  try {
    if (!Guarded([&] { result = self->WndProc(message, wParam, lParam); })) result = 0;
  } catch (...) {
    result = 0;
  }
  return result;
}

LRESULT RecordWindow::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The fields' IDs are consecutive, so one range test covers all six. The flag holds back the
      // changes ShowNextContext makes itself.
      if (id >= kRecordObject && id <= kRecordNote) {
        if (HIWORD(wParam) == EN_CHANGE && !showingContext_) ContextEdited();
        return 0;
      }
      switch (id) {
        case IDOK:  // Enter: the row in the list is edited
          // Enter in a context field does nothing; only the list reacts to it.
          if (GetFocus() == list_) EditSelected();
          return 0;
        case IDCANCEL:  // Escape: the window goes
          ShowWindow(handle_, SW_HIDE);
          return 0;
        case kRecordEdit:
          EditSelected();
          return 0;
        case kRecordDelete:
          DeleteSelected();
          return 0;
        case kRecordUndo:
          UndoDelete();
          return 0;
        case kRecordExport:
        case kRecordExportSelected:
          Export(id == kRecordExportSelected);
          return 0;
        default:
          return 0;
      }
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == list_) return ListNotify(header);
      break;
    }
    case WM_ACTIVATE:
      // Rows another tgdelta added show when this window comes to the front.
      if (LOWORD(wParam) != WA_INACTIVE) Refresh();
      // The default procedure still has to see the activation, as it sets the keyboard focus.
      break;
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_DPICHANGED: {
      const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
      // The old DPI is needed to rescale the columns from their present widths, which keeps what
      // the operator dragged: 150 at 96 DPI becomes 225 at 144.
      const int old = dpi_;
      dpi_ = HIWORD(wParam);
      HFONT font = MessageFont(dpi_);
      // The controls get the new font before the old one is deleted, so none of them is left with
      // a dead handle.
      SetFont(handle_, font);
      if (font_) DeleteObject(font_);
      font_ = font;
      for (int c = 0; c < kColumnCount; ++c)
        ListView_SetColumnWidth(list_, c, MulDiv(ListView_GetColumnWidth(list_, c), dpi_, old));
      SetWindowPos(handle_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Needed for the case that the suggested size equals the present one and no WM_SIZE follows.
      LayOut();
      return 0;
    }
    case WM_CLOSE:
      // Closing hides the window; rows, selection and undo stay for the next Open, and the
      // destructor destroys it.
      ShowWindow(handle_, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT RecordWindow::ListNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
      const auto& rows = store_->Rows();
      // The list's count can differ from the store's for a moment, so the index is checked before
      // it is used.
      if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || item.iItem >= static_cast<int>(rows.size()))
        return 0;
      const record::Row& row = rows[static_cast<std::size_t>(item.iItem)];
      cell_ = ToWide(CellText(row, item.iItem + 1, item.iSubItem));
      // A row whose writing failed is marked in its number cell, for instance "7 (not saved)".
      if (item.iSubItem == 0 && !row.saved) cell_ += L" (not saved)";
      // Cuts the text to the list's buffer, terminator included, so a long note is shown
      // shortened.
      lstrcpynW(item.pszText, cell_.c_str(), item.cchTextMax);
      return 0;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      const bool control = GetKeyState(VK_CONTROL) < 0;
      if (key == VK_DELETE && !control) DeleteSelected();
      if (key == 'Z' && control) UndoDelete();
      if (key == VK_F2) EditSelected();
      // Index -1 addresses all rows in one call.
      if (key == 'A' && control) ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
      return 0;
    }
    case NM_DBLCLK:
      EditSelected();
      return 0;
    case LVN_ITEMCHANGED:
    // A virtual list reports a range selected with Shift through this code, so LVN_ITEMCHANGED
    // alone would leave the buttons out of date.
    case LVN_ODSTATECHANGED:
      UpdateButtons();
      return 0;
    default:
      return 0;
  }
}

// True means the message is fully handled and must not be dispatched again; messages of other
// windows, or while this one is hidden, give false.
bool RecordWindow::IsDialogKey(MSG& message) {
  if (!handle_ || !IsWindowVisible(handle_)) return false;
  if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
  return DialogKey(handle_, message);
}

void RecordWindow::SetStatus(const std::wstring& text) {
  SetWindowTextW(status_, text.c_str());
}

void RecordWindow::OpenJournal() {
  if (opened_) return;
  // Set before the store is opened, so an exception from there is not followed by a second attempt
  // on the next call.
  opened_ = true;
  const std::vector<record::Damage> damage = store_->Open();
  // Selects the newest row. An empty record gives -1, which selects nothing.
  ShowRows(static_cast<int>(store_->Rows().size()) - 1);
  ShowNextContext();
  // A refused journal takes precedence over damage, since there is a single status line for both.
  if (!store_->Refused().empty()) {
    SetStatus(L"The record " + journalPath_ + L" is not read: " +
              ToWide(DisplayText(store_->Refused())) +
              L" Rows added now stay in this window only; export them.");
  } else if (!damage.empty()) {
    ReportDamage(damage);
  }
}

void RecordWindow::ReportDamage(const std::vector<record::Damage>& damage) {
  std::wstring places;
  std::size_t shown = 0;
  for (const record::Damage& d : damage) {
    if (d.line == 0) {  // the file could not be read at all: the message names it
      SetStatus(ToWide(DisplayText(d.reason)));
      return;
    }
    if (!places.empty()) places += L", ";
    // Three places are named and the rest counted: five damaged lines end in "and 2 more". The
    // separator has already been added at this point.
    if (shown == 3) {
      places += L"and " + std::to_wstring(damage.size() - 3) + L" more";
      break;
    }
    places += L"line " + std::to_wstring(d.line) + L" (" + ToWide(d.reason) + L")";
    ++shown;
  }
  SetStatus(L"The record " + journalPath_ + L" is damaged at " + places +
            L"; every intact row is kept.");
}

void RecordWindow::Open() {
  // Runs before the window is activated, because WM_ACTIVATE calls Refresh, which needs an opened
  // journal.
  OpenJournal();
  ShowWindow(handle_, IsIconic(handle_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(handle_);
  SetActiveWindow(handle_);
  // A control that already has the focus keeps it; otherwise the keyboard goes to the list.
  HWND focus = GetFocus();
  if (!focus || !IsChild(handle_, focus)) SetFocus(list_);
}

std::vector<int> RecordWindow::SelectedIndexes() const {
  std::vector<int> selected;
  // The search goes upward from the row after `i`, so the result is in ascending order; callers
  // take front() as the topmost selected row.
  for (int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED); i >= 0;
       i = ListView_GetNextItem(list_, i, LVNI_SELECTED))
    if (i < static_cast<int>(store_->Rows().size())) selected.push_back(i);
  return selected;
}

// The list takes the store's rows; `current`, when given, becomes the one selected row, in view.
// After rows were only appended, the list draws just the new ones (and the rows whose selection
// changed); otherwise every row shown is drawn again.
void RecordWindow::ShowRows(int current, bool appended) {
  const int count = static_cast<int>(store_->Rows().size());
  // LVSICF_NOSCROLL keeps the scroll position, and LVSICF_NOINVALIDATEALL leaves drawn rows alone.
  if (ListView_GetItemCount(list_) != count)
    ListView_SetItemCountEx(list_, count, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  if (!appended) InvalidateRect(list_, nullptr, FALSE);
  // A `current` outside the rows, such as -1, leaves the selection as it is.
  if (current >= 0 && current < count) {
    // Each selected row is unselected on its own: the list's "every row" is one notification
    // per row under some systems.
    for (int i : SelectedIndexes())
      if (i != current) ListView_SetItemState(list_, i, 0, LVIS_SELECTED);
    // The focus mark moves along with the selection, because EditSelected prefers the focused row.
    ListView_SetItemState(list_, current, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, current, FALSE);
  }
  UpdateButtons();
}

// Rows other windows appended are picked up; the list is touched only when there were any.
void RecordWindow::Refresh() {
  if (!opened_) return;
  // Remembered by id, since rows that come in can shift the indexes.
  std::set<std::string> selected;
  for (int i : SelectedIndexes()) selected.insert(store_->Rows()[static_cast<std::size_t>(i)].id);
  const std::uint64_t taken = store_->ChangesTaken();
  const std::vector<record::Damage> damage = store_->Refresh();
  if (store_->ChangesTaken() != taken) {
    const auto& rows = store_->Rows();
    ListView_SetItemCountEx(list_, static_cast<int>(rows.size()), LVSICF_NOSCROLL);
    // The list keeps its selection by index, so the old marks are cleared before the remembered
    // rows are marked at their new places.
    for (int i : SelectedIndexes()) ListView_SetItemState(list_, i, 0, LVIS_SELECTED);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (selected.count(rows[i].id))
        ListView_SetItemState(list_, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    InvalidateRect(list_, nullptr, FALSE);
    ShowNextContext();
    UpdateButtons();
  }
  // Reported even when no change was taken.
  if (!damage.empty()) ReportDamage(damage);
}

void RecordWindow::Add(const record::Measurement& measurement) {
  OpenJournal();
  // What opening the journal found is shown at once, without taking the keyboard from the
  // measurement window.
  std::wstring opening;
  // The extra character is for the terminator; the second resize cuts the string to what was
  // copied.
  opening.resize(static_cast<std::size_t>(GetWindowTextLengthW(status_)) + 1);
  opening.resize(static_cast<std::size_t>(
      GetWindowTextW(status_, opening.data(), static_cast<int>(opening.size()))));
  if (!opening.empty() && !IsWindowVisible(handle_)) ShowWindow(handle_, SW_SHOWNOACTIVATE);
  // Rows of other windows are taken in first, so that the new row comes after them and can be
  // found at the end.
  Refresh();
  const std::string error = store_->Add(measurement);
  const int last = static_cast<int>(store_->Rows().size()) - 1;
  if (last < 0) return;
  const record::Row& row = store_->Rows().back();
  // The row is shown whether or not it could be written; the text below tells which.
  ShowRows(last, true);
  if (error.empty()) {
    SetStatus(L"Row " + std::to_wstring(last + 1) + L" recorded: tg \u03B4 " +
              ToWide(Trimmed(row.measurement.tg)) + L" %, Cx " +
              ToWide(Trimmed(row.measurement.cx)) + L" pF.");
  } else {
    WriteFailed(L"Row " + std::to_wstring(last + 1), error);
  }
}

void RecordWindow::WriteFailed(const std::wstring& what, const std::string& message) {
  const std::wstring text = what + L" is not saved: " + ToWide(DisplayText(message)) +
                            L" It stays in this window and can be exported.";
  // Set before the box opens, so the status line still carries the reason after the box is closed.
  SetStatus(text);
  ShowErrorBox(FromWide(text));
}

void RecordWindow::Refuse(const std::wstring& reason) {
  MessageBeep(MB_OK);
  SetStatus(reason);
}

void RecordWindow::ShowNextContext() {
  const record::Context& c = store_->NextContext();
  const std::string* texts[6] = {&c.object,      &c.connection, &c.voltage,
                                 &c.temperature, &c.humidity,   &c.note};
  // Setting a field's text sends EN_CHANGE at once. Without the flag, ContextEdited would read the
  // six fields while they are partly filled and store that mixture as the next context.
  showingContext_ = true;
  for (int i = 0; i < 6; ++i) {
    const std::wstring text = ToWide(*texts[i]);
    // A field with the focus is left alone, so a refresh does not overwrite what the operator is
    // typing.
    if (WindowText(fields_[i]) != text && GetFocus() != fields_[i])
      SetWindowTextW(fields_[i], text.c_str());
  }
  showingContext_ = false;
}

void RecordWindow::ContextEdited() {
  record::Context c;
  // FieldOf asks for an assessment too, but indexes 0 to 5 never touch it.
  record::Assessment unused;
  std::wstring notNumbers;
  for (int i = 0; i < 6; ++i) {
    const std::string text = Trimmed(FromWide(WindowText(fields_[i])));
    *FieldOf(c, unused, i) = text;
    if (kFields[i].number && !record::IsOptionalNumber(text))
      notNumbers += (notNumbers.empty() ? L"" : L" and ") + ToWide(kFields[i].name);
  }
  // A text that is no number is stored all the same; it is reported, not refused.
  store_->SetNextContext(c);
  // Once the numbers are right, the status line is cleared only if it still holds this very
  // warning, so other messages stay. The search text must match the wording of the warning.
  if (!notNumbers.empty())
    SetStatus(L"The " + notNumbers + L" is not a number: the next row takes it as typed.");
  else if (WindowText(status_).find(L"not a number: the next row") != std::wstring::npos)
    SetStatus(L"");
}

void RecordWindow::EditSelected() {
  const std::vector<int> selected = SelectedIndexes();
  // The focused row is edited if it is selected as well, else the topmost selected one.
  int index = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  if (index < 0 || std::find(selected.begin(), selected.end(), index) == selected.end())
    index = selected.empty() ? -1 : selected.front();
  if (index < 0) {
    MessageBeep(MB_OK);
    return;
  }
  // A copy: cancelling leaves the store as it was, and the row stays valid if the store's rows
  // change while the editor is open.
  record::Row row = store_->Rows()[static_cast<std::size_t>(index)];
  if (!EditRow(handle_, font_, dpi_, index + 1, row.context, row.assessment)) return;
  SetFocus(list_);
  // Goes by id, since the index may no longer fit after the editor's message loop.
  const std::string error = store_->Edit(row.id, row.context, row.assessment);
  InvalidateRect(list_, nullptr, FALSE);
  if (!error.empty())
    WriteFailed(L"The change of row " + std::to_wstring(index + 1), error);
  else
    SetStatus(L"The change of row " + std::to_wstring(index + 1) + L" is saved.");
}

void RecordWindow::DeleteSelected() {
  const std::vector<int> selected = SelectedIndexes();
  if (selected.empty()) {
    MessageBeep(MB_OK);
    return;
  }
  std::vector<std::string> ids;
  // The ids are collected before the deletion, which makes the indexes invalid.
  for (int i : selected) ids.push_back(store_->Rows()[static_cast<std::size_t>(i)].id);
  const std::string error = store_->Delete(ids);
  // Selects the row that moved into the first gap. With indexes 2 and 4 deleted out of 6 rows,
  // index 2 is selected, formerly index 3; with the last of 6 deleted it is 4, and with none left
  // -1.
  ShowRows(std::min(selected.front(), static_cast<int>(store_->Rows().size()) - 1));
  if (!error.empty())
    WriteFailed(L"The deletion of " + Rows(ids.size()), error);
  else
    SetStatus(Rows(ids.size()) + L" deleted (Ctrl+Z brings back).");
}

void RecordWindow::UndoDelete() {
  if (!store_->CanUndoDelete()) {
    MessageBeep(MB_OK);
    return;
  }
  const std::size_t before = store_->Rows().size();
  const std::string error = store_->UndoDelete();
  // The inner minimum keeps the unsigned difference from going below zero: 4 rows before and 6 now
  // give 2, fewer rows than before give 0.
  const std::size_t back = store_->Rows().size() - std::min(before, store_->Rows().size());
  ShowRows(-1);
  if (!error.empty())
    WriteFailed(L"The undoing of the deletion", error);
  else
    SetStatus(back == 1 ? L"1 row is back." : std::to_wstring(back) + L" rows are back.");
}

void RecordWindow::UpdateButtons() {
  const bool selected = ListView_GetSelectedCount(list_) > 0;
  // buttons_[3], the export of the whole record, is not in the list and stays enabled.
  const std::pair<HWND, bool> states[] = {{buttons_[0], selected},
                                          {buttons_[1], selected},
                                          {buttons_[2], store_->CanUndoDelete()},
                                          {buttons_[4], selected}};
  // EnableWindow is called just on a real change, which spares the buttons a redraw at every step
  // of a selection.
  for (const auto& [button, enabled] : states)
    if ((IsWindowEnabled(button) != FALSE) != enabled) EnableWindow(button, enabled);
}

record::CsvDialect RecordWindow::LocaleDialect() {
  // If the locale call fails the buffer stays empty, and the decimal point is chosen.
  wchar_t decimal[8] = {};
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  return decimal[0] == L',' ? record::CsvDialect::DecimalComma : record::CsvDialect::DecimalPoint;
}

void RecordWindow::Export(bool selectedOnly) {
  // The rows are copied before the dialog opens, so the export is of the rows as they were when it
  // was asked for, even if the record changes meanwhile.
  std::vector<record::Row> rows;
  std::vector<int> numbers;
  if (selectedOnly) {
    for (int i : SelectedIndexes()) {
      rows.push_back(store_->Rows()[static_cast<std::size_t>(i)]);
      // The exported numbers are those of the list: indexes 2 and 4 go out as rows 3 and 5, not as
      // 1 and 2.
      numbers.push_back(i + 1);
    }
  } else {
    rows = store_->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
  }
  const GetSaveFileNameFunction save = SaveDialog();
  if (!save) {
    ShowErrorBox("The system's save dialog is not available.");
    return;
  }
  wchar_t path[MAX_PATH * 4] = {};
  char date[16] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  lstrcpynW(path, (L"tgdelta-record-" + ToWide(date) + L".csv").c_str(), MAX_PATH);
  // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
  // second null that ends the list.
  static const wchar_t kFilter[] =
      L"CSV, decimal point, comma-separated (*.csv)\0*.csv\0"
      L"CSV, decimal comma, semicolon-separated (*.csv)\0*.csv\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = handle_;
  dialog.lpstrFilter = kFilter;
  // Filter indexes count from 1, so 2 is the decimal comma. The locale only sets the suggestion.
  dialog.nFilterIndex = LocaleDialect() == record::CsvDialect::DecimalComma ? 2 : 1;
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH * 4;
  dialog.lpstrTitle = selectedOnly ? L"Export the selected rows" : L"Export the record";
  dialog.lpstrDefExt = L"csv";
  // OFN_NOCHANGEDIR keeps the dialog from moving the program's current directory.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  // Cancelling ends here, with no message and the status line unchanged.
  if (!save(&dialog)) return;
  // Both filters have the same extension, so the dialect follows from the filter the operator left
  // selected.
  const record::CsvDialect dialect = dialog.nFilterIndex == 2 ? record::CsvDialect::DecimalComma
                                                              : record::CsvDialect::DecimalPoint;
  const std::string error = WriteFileWhole(path, record::ExportCsv(rows, dialect, numbers));
  if (!error.empty()) {
    const std::wstring text =
        L"The record is not exported to " + std::wstring(path) + L": " + ToWide(error) + L".";
    SetStatus(text);
    ShowErrorBox(FromWide(text));
    return;
  }
  SetStatus(Rows(rows.size()) + L" exported to " + path + L".");
}

}  // namespace tgdelta::win32
