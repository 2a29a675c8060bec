/*
 * Shows the kept measurements in a window and lets the operator edit, delete, restore and export
 * them or write a protocol of them. The store holds the rows and the passport book the objects;
 * both journals are first read by OpenJournal, and Refresh later takes in what other windows
 * wrote. The list holds no text of its own but asks ListNotify for cells by place, so code that
 * changes the rows must also drop the cached row and have the list drawn again. Selection changes
 * pass through PointChanged, which posts one message that makes ShowPoint refill the history and
 * the charts. Text typed in the context fields goes to the store at once and becomes the context
 * of the next row.
 */
#include "win32/record_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <stdexcept>

#include "calc/errors.h"
#include "form/history.h"
#include "form/passport_editor.h"
#include "record/record.h"
#include "record/texts.h"
#include "win32/accessibility.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"
#include "win32/passport_dialog.h"
#include "win32/protocol_dialog.h"
#include "win32/record_controls.h"
#include "win32/record_ids.h"

namespace tgdelta::win32 {

namespace {

using texts::Text;

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Posted to the window: show the selected row's test point.
constexpr UINT kShowPointMessage = WM_APP + 1;

// Strips spaces and tabs at both ends, and gives "" for a text of nothing else. For "  12 " the
// first kept character is at 2 and the last at 3, so 3 - 2 + 1 = 2 characters remain: "12".
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The actions the record window shows as buttons: those from Edit on (Add and Open belong to
// the measurement window), each with its control ID.
std::span<const form::RecordActionInfo> ButtonActions() {
  // The value of Edit serves as an index into the table, so the table has to list the actions in
  // the order of the enumeration.
  return form::RecordActions().subspan(static_cast<std::size_t>(form::RecordAction::Edit));
}

// An action n places after Edit in the enumeration gets 1020 + n. The order there must therefore
// agree with the identifiers kRecordEdit to kRecordClose, by which automation finds the buttons.
int ButtonId(form::RecordAction action) {
  return kRecordEdit + static_cast<int>(action) - static_cast<int>(form::RecordAction::Edit);
}

// The message of the system's last error.
std::string SystemMessage(DWORD error) {
  // With ALLOCATE_BUFFER the system allocates the text and stores its address here, which is why
  // the address of the pointer is passed as if it were the buffer. It stays null when the system
  // has no text for the code, and the number is then given instead.
  wchar_t* buffer = nullptr;
  // IGNORE_INSERTS is needed because no arguments are passed: a message with a placeholder such as
  // %1 would otherwise look for them.
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = buffer ? buffer : L"error " + std::to_wstring(error);
  if (buffer) LocalFree(buffer);
  // System messages usually end in a full stop and a line break, which would break up the one-line
  // status texts this is put into.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  return FromWide(text);
}

// Writes `bytes` to `path` whole or not at all: a file beside it, flushed, then put in place.
std::string WriteFileWhole(const std::wstring& path, const std::string& bytes) {
  // The temporary file lies in the target's own folder, so that the last step is a rename on the
  // same volume and not a copy. One left by an interrupted export is overwritten by CREATE_ALWAYS.
  const std::wstring temporary = path + L".part";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return SystemMessage(GetLastError());
  DWORD written = 0;
  // The write counts as done once the byte count agrees and the data is flushed; until then the
  // file at `path` has not been touched.
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size() && FlushFileBuffers(file);
  // Read before CloseHandle and DeleteFileW, since either may replace the thread's last error.
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    DeleteFileW(temporary.c_str());
    return SystemMessage(error);
  }
  // Replaces an existing file in one step. When this fails, for instance because another program
  // holds the target open, the old file stays as it was and the temporary one is removed.
  if (!MoveFileExW(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD moveError = GetLastError();
    DeleteFileW(temporary.c_str());
    return SystemMessage(moveError);
  }
  return {};
}

// ---- The row editor ----------------------------------------------------------------------

struct RowEditor {
  // The editor is a local of EditRow, and its address is the object EditorProc calls. It therefore
  // has to outlive the window, which it does because RunModal destroys the window before EditRow
  // returns.
  HWND window = nullptr;
  std::vector<HWND> fields;  // form::RowEditorFields(), in order
  HWND message = nullptr;
  // Ends the loop in RunModal, which watches it by reference. Both Accept and the cancelling
  // branch of EditorProc set it, so it does not tell the two apart; `accepted` does.
  bool done = false;
  bool accepted = false;
  record::Row row;  // its context and assessment as edited

  // Checks and copies the fields in order, stopping at the first that should be a number and is
  // not: the message names it, the keyboard goes to it with its text selected, and the editor
  // stays open. The work is done on a copy, so `row` is still unchanged after such a stop, even if
  // earlier fields were good.
  void Accept() {
    record::Row edited = row;
    const std::span<const form::RecordField> described = form::RowEditorFields();
    for (std::size_t i = 0; i < described.size(); ++i) {
      const form::RecordField& field = described[i];
      const std::string text = Trimmed(FromWide(WindowText(fields[i])));
      if (field.number && !record::IsOptionalNumber(text)) {
        MessageBeep(MB_ICONWARNING);
        SetWindowTextW(message, ToWide(form::status::EditNotNumber(field.id, text)).c_str());
        SetFocus(fields[i]);
        SendMessageW(fields[i], EM_SETSEL, 0, -1);
        return;
      }
      // FieldText gives a reference into the row, so the assignment stores the text in the right
      // member. fields[i] belongs to described[i] because EditRow creates the controls from the
      // same list in the same order.
      form::FieldText(edited, field.id) = text;
    }
    row = edited;
    accepted = true;
    done = true;
  }
};

// Edits a row's context and optional figures in a small modal window of `owner`; returns
// whether the operator accepted (the texts are then in `row`).
bool EditRow(HWND owner, HFONT font, int dpi, int number, record::Row& row) {
  // A class that cannot be registered gives the same answer as Cancel, and `row` is left alone.
  if (!RegisterWindowClass(kRowEditorClass, EditorProc<RowEditor>)) return false;
  const std::span<const form::RecordField> described = form::RowEditorFields();
  const int count = static_cast<int>(described.size());
  RowEditor editor;
  editor.row = row;
  int labelWidth = Scaled(100, dpi);
  for (const form::RecordField& field : described)
    labelWidth = std::max(labelWidth, CaptionWidth(font, texts::Get(field.label)) + Scaled(8, dpi));
  const int fieldWidth = Scaled(220, dpi);
  const int line = Scaled(27, dpi), height = Scaled(23, dpi), margin = Scaled(10, dpi);
  const int clientWidth = margin * 3 + labelWidth + fieldWidth;
  // Room for the fields, one line for the message and one for the buttons. With ten fields at 96
  // dpi: 20 + 27 × 12 + 23 = 367 high. The message then starts at 280 and the buttons at 307.
  const int clientHeight = margin * 2 + line * (count + 2) + height;
  editor.window = CreateModalWindow(owner, kRowEditorClass,
                                    texts::Format(Text::RowEditorTitle, {std::to_string(number)}),
                                    clientWidth, clientHeight, &editor);
  if (!editor.window) return false;
  for (int i = 0; i < count; ++i) {
    const form::RecordField& field = described[static_cast<std::size_t>(i)];
    HWND label = Child(editor.window, L"STATIC", TextOf(field.label), 0, -1);
    Place(label, margin, margin + line * i + Scaled(3, dpi), labelWidth, height);
    // The identifiers run on from kRowEditFirstField in the order of the fields, so the third
    // field is 1103. Reordering RowEditorFields() changes which control automation finds under a
    // number.
    HWND edit = Child(editor.window, L"EDIT", ToWide(form::FieldText(row, field.id)),
                      WS_TABSTOP | ES_AUTOHSCROLL, kRowEditFirstField + i, WS_EX_CLIENTEDGE);
    Place(edit, margin * 2 + labelWidth, margin + line * i, fieldWidth, height);
    Named::Attach(edit, texts::Get(field.accessibleName));
    editor.fields.push_back(edit);
  }
  // Empty until Accept refuses a field. SS_NOPREFIX keeps an "&" in the quoted text visible;
  // otherwise it would be taken as a mnemonic mark.
  editor.message = Child(editor.window, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kRowEditMessage);
  Place(editor.message, margin, margin + line * count, clientWidth - 2 * margin, line);
  const int buttonWidth = Scaled(90, dpi);
  // The identifiers IDOK and IDCANCEL are what EditorProc acts on, and the dialog keys send the
  // same ones for Enter and Escape, so the keyboard and the buttons share one path.
  HWND ok =
      Child(editor.window, L"BUTTON", TextOf(Text::OkButton), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  HWND cancel = Child(editor.window, L"BUTTON", TextOf(Text::CancelButton), WS_TABSTOP, IDCANCEL);
  const int buttonTop = margin + line * (count + 1);
  // Both buttons are placed from the right edge. At 96 dpi and a client width of 350, OK starts at
  // 350 - 20 - 180 = 150 and Cancel at 350 - 10 - 90 = 250, which leaves 10 between them.
  Place(ok, clientWidth - margin * 2 - buttonWidth * 2, buttonTop, buttonWidth,
        height + Scaled(2, dpi));
  Place(cancel, clientWidth - margin - buttonWidth, buttonTop, buttonWidth,
        height + Scaled(2, dpi));
  // Has to come after the last control is created, because it gives the font to the children that
  // exist at that moment.
  SetFont(editor.window, font);
  // Returns once `done` is set and the window is destroyed. The handles in `editor` are dead from
  // here on; what may still be used is `accepted` and `row`.
  RunModal(owner, editor.window, editor.fields[0], editor.done);
  if (!editor.accepted) return false;
  row = editor.row;
  return true;
}

// The save dialog, loaded the first time an export asks for it.
using GetSaveFileNameFunction = BOOL(WINAPI*)(OPENFILENAMEW*);
GetSaveFileNameFunction SaveDialog() {
  // The static runs the lookup once and keeps its result, a null one too, so a failed load is not
  // tried again in this process. The library is not freed, as the kept pointer leads into it.
  static const auto function = [] {
    HMODULE library = LoadLibraryW(L"comdlg32.dll");
    return library ? reinterpret_cast<GetSaveFileNameFunction>(
                         reinterpret_cast<void*>(GetProcAddress(library, "GetSaveFileNameW")))
                   : nullptr;
  }();
  return function;
}

// What the operator chose in the save dialog: the file's path ("" when cancelled) and the file
// type (1 the first).
struct SaveChoice {
  std::wstring path;
  // Counted from 1 as the dialog counts its filters; 0 stands for no choice made.
  DWORD type = 0;
};

// The system's save dialog over `owner`: its title, the name it offers, the file types (each
// with the extension `extension`), `type` chosen at first; an existing file is replaced only
// once the operator agrees. A system without the dialog is said in an error box.
SaveChoice AskWhereToSave(HWND owner, Text title, const std::string& offered,
                          const std::vector<std::wstring>& types, const std::wstring& extension,
                          DWORD type) {
  const GetSaveFileNameFunction save = SaveDialog();
  if (!save) {
    ShowErrorBox(std::string(texts::Get(Text::SaveDialogMissing)));
    return {};
  }
  // The dialog reads the offered name from this buffer and writes the chosen path back into it.
  // The name is cut to MAX_PATH - 1 characters, while the answer may fill all 1040, terminator
  // included.
  wchar_t path[MAX_PATH * 4] = {};
  lstrcpynW(path, ToWide(offered).c_str(), MAX_PATH);
  // The file types, each "name\0pattern\0", the list ending in one more "\0".
  std::wstring filter;
  for (const std::wstring& name : types) {
    // A type "Table" with the extension "csv" becomes "Table (*.csv)\0*.csv\0". The zeros are
    // appended as single characters because appending a literal would stop at its first zero; the
    // terminator that c_str() supplies is the one that ends the list.
    filter += name + L" (*." + extension + L")";
    filter += L'\0';
    filter += L"*." + extension;
    filter += L'\0';
  }
  const std::wstring caption = TextOf(title);
  // The structure holds bare pointers into `filter`, `path`, `caption` and `extension`, so these
  // must stay alive and unchanged until the call returns.
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = type;
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH * 4;
  dialog.lpstrTitle = caption.c_str();
  dialog.lpstrDefExt = extension.c_str();
  // OFN_NOCHANGEDIR keeps browsing in the dialog from changing the current directory of the whole
  // process, which would shift the meaning of relative paths elsewhere.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
  // The dialog answers FALSE for Cancel and for its own errors alike; both come back as an empty
  // path, which the callers take as a cancel.
  if (!save(&dialog)) return {};
  // On return nFilterIndex holds the type the operator chose, which may differ from the `type`
  // passed in.
  return {path, dialog.nFilterIndex};
}

// The list view class has to be registered by the common controls before a control of it can be
// created, so Create asks this first. The answer is worked out once and kept.
bool ListViewReady() {
  static const bool ready = CommonControlsReady(ICC_LISTVIEW_CLASSES);
  return ready;
}

}  // namespace

// ---- RecordWindow ------------------------------------------------------------------------

RecordWindow::RecordWindow(HWND beside)
    : journalPath_(record::Journal::DefaultPath()),
      passports_(std::make_unique<record::PassportBook>(record::Journal(
          record::Journal::PassportsPath(journalPath_), record::JournalOf::Passports))),
      store_(std::make_unique<record::Store>(record::Journal(journalPath_))) {
  // The store gets a bare pointer to the book this window owns, so what RefreshPassports reads and
  // EditPassport saves is in the same book the store consults.
  store_->UsePassports(passports_.get());
  Create(beside);
}

RecordWindow::~RecordWindow() {
  if (handle_) {
    // Cleared first because DestroyWindow sends further messages. With the pointer gone WindowProc
    // hands them to the default procedure, and none reaches an object that is being torn down. The
    // font goes last, after the controls that draw with it.
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    DestroyWindow(handle_);
  }
  if (font_) DeleteObject(font_);
}

// A minimized window still counts as visible to IsWindowVisible, hence the extra check.
bool RecordWindow::Shown() const {
  return handle_ && IsWindowVisible(handle_) && !IsIconic(handle_);
}

void RecordWindow::Create(HWND beside) {
  if (!ListViewReady()) throw std::runtime_error("the system's list view is not available");
  if (!RegisterWindowClass(kRecordWindowClass, WindowProc))
    throw std::runtime_error("the record window's class cannot be registered");
  // The screen the window will appear on is not known before it exists, so it is sized for the
  // system's dpi first and again below if its own dpi turns out to be different.
  dpi_ = SystemDpi();
  SIZE outer = OuterSize(Scaled(form::kRecordWindowWidth, dpi_),
                         Scaled(kRecordWindowHeightWithHistory, dpi_), kStyle, dpi_);
  // `this` travels as the creation parameter. WindowProc stores it at WM_NCCREATE and sets handle_
  // there, before this call returns.
  handle_ = CreateWindowExW(0, kRecordWindowClass, TextOf(Text::RecordTitle).c_str(), kStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (!handle_) throw std::runtime_error("the record window cannot be created");
  if (const int shown = WindowDpi(handle_); shown != dpi_) {
    dpi_ = shown;
    outer = OuterSize(Scaled(form::kRecordWindowWidth, dpi_),
                      Scaled(kRecordWindowHeightWithHistory, dpi_), kStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Never wider or taller than the screen's work area (at 144 DPI and more on a small screen).
  RECT work{}, main{}, own{};
  // If the query fails `work` stays all zero, and the test for a work area with some width further
  // down then leaves the window where the system put it.
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) &&
      (outer.cx > work.right - work.left || outer.cy > work.bottom - work.top))
    SetWindowPos(handle_, nullptr, 0, 0, std::min(outer.cx, work.right - work.left),
                 std::min(outer.cy, work.bottom - work.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (beside && GetWindowRect(beside, &main) && GetWindowRect(handle_, &own) &&
      work.right > work.left) {
    // The size is read back from the window because `outer` still holds the size before it was cut
    // to the work area.
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    const LONG gap = Scaled(8, dpi_);
    // Tries the right of `beside`, then below it, then pushes the window back inside the work
    // area. For a 900 × 640 window, a work area of 1280 × 1024 and `beside` from (100, 50) to
    // (600, 350) at 96 dpi: 608 + 900 is past 1280, so it goes to (100, 358), and 358 + 640 = 998
    // still fits. std::max keeps the left and top edges visible when the window is as large as the
    // area.
    POINT at{main.right + gap, main.top};
    if (at.x + width > work.right) at = {std::max(work.left, main.left), main.bottom + gap};
    if (at.y + height > work.bottom) at.y = std::max(work.top, work.bottom - height);
    if (at.x + width > work.right) at.x = std::max(work.left, work.right - width);
    SetWindowPos(handle_, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The frame first, then each label right before its field: a screen reader finds a field
  // after its label, and a label's mnemonic moves the focus to the field after it.
  // Transparent: the window draws the face colour inside the frame, which draws only its line
  // and caption (the window clips its children, so without it the inside stays unpainted).
  frame_ = Child(handle_, L"BUTTON", TextOf(Text::NextRowTakes), BS_GROUPBOX, kRecordContextFrame,
                 WS_EX_TRANSPARENT);
  Named::Attach(frame_, texts::Get(Text::NextRowTakes));
  // The fields get consecutive identifiers from kRecordObject on. WM_COMMAND recognises them by
  // that range and the length of fields_, so the order of ContextFields() must match the
  // identifiers.
  int id = kRecordObject;
  for (const form::RecordField& field : form::ContextFields()) {
    labels_.push_back(Child(handle_, L"STATIC", TextOf(field.label), 0, -1));
    HWND edit = Child(handle_, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, id++, WS_EX_CLIENTEDGE);
    Named::Attach(edit, texts::Get(field.accessibleName));
    fields_.push_back(edit);
  }
  // The passport of the object, after the context in the Tab order.
  passport_ = Child(handle_, L"BUTTON", TextOf(Text::PassportAction), WS_TABSTOP, kRecordPassport);
  // Screen readers get the bare words: a caption like "&Name..." is announced as "Name".
  std::string passportName = texts::WithoutMnemonic(texts::Get(Text::PassportAction));
  if (const std::size_t dots = passportName.find("..."); dots != std::string::npos)
    passportName.erase(dots, 3);
  Named::Attach(passport_, passportName);
  listLabel_ = Child(handle_, L"STATIC", TextOf(Text::MeasurementsLabel), 0, -1);
  // With LVS_OWNERDATA the list keeps just a count and the selection by place and asks for texts
  // through LVN_GETDISPINFO. That is why ShowRows and Refresh set the count and no items are
  // inserted here.
  list_ = Child(handle_, WC_LISTVIEWW, TextOf(Text::MeasurementsName),
                WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, kRecordList,
                WS_EX_CLIENTEDGE);
  Named::Attach(list_, texts::Get(Text::MeasurementsName));
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  int c = 0;
  // The column's index is also the index into the cells that RecordCells makes, so both must keep
  // the same order.
  for (const form::RecordColumn& described : form::RecordColumns())
    AddColumn(list_, c++, form::Heading(described), described.align, Scaled(described.width, dpi_));
  // The selected row's test point, after the rows (the Tab order): its history, then its
  // charts.
  historyLabel_ =
      Child(handle_, L"STATIC", TextOf(Text::HistoryName), SS_NOPREFIX, kRecordHistoryLabel);
  historyEmpty_ = Child(handle_, L"STATIC", L"", SS_NOPREFIX, kRecordHistoryEmpty);
  // Unlike the list of rows, this one stores its items itself; ShowPoint empties and refills it.
  history_ = Child(handle_, WC_LISTVIEWW, TextOf(Text::HistoryName),
                   WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER,
                   kRecordHistory, WS_EX_CLIENTEDGE);
  Named::Attach(history_, texts::Get(Text::HistoryName));
  ListView_SetExtendedListViewStyle(history_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  c = 0;
  for (const form::HistoryColumn& described : form::HistoryColumns())
    AddColumn(history_, c++, texts::Get(described.heading), described.align,
              Scaled(described.width, dpi_));
  trend_ = std::make_unique<ChartWindow>(handle_, kRecordTrend);
  tipUp_ = std::make_unique<ChartWindow>(handle_, kRecordTipUp);
  // buttons_ follows the order of ButtonActions(), and LayOut relies on that when it uses one
  // index for both.
  for (const form::RecordActionInfo& action : ButtonActions()) {
    HWND button = Child(handle_, L"BUTTON", TextOf(action.label), WS_TABSTOP, ButtonId(action.id));
    Named::Attach(button, texts::WithoutMnemonic(texts::Get(action.label)));
    buttons_.push_back(button);
  }
  CreateProtocolButtons();
  status_ = Child(handle_, L"STATIC", L"", SS_LEFT | SS_NOPREFIX | SS_SUNKEN, kRecordStatus);
  Named::Attach(status_, texts::Get(Text::StatusName), true);
  // The order matters from here: the font is given out once the controls exist, LayOut measures
  // captions with font_, and UpdateButtons and ShowPoint touch controls made above.
  font_ = MessageFont(dpi_);
  SetFont(handle_, font_);
  trend_->SetLook(font_, dpi_);
  tipUp_->SetLook(font_, dpi_);
  LayOut();
  UpdateButtons();
  ShowPoint();
}

// Changes the font and the column widths but places nothing, so the caller has to lay the window
// out afterwards. The controls get the new font before the old one is deleted, because they would
// otherwise be left with a dead handle.
void RecordWindow::SetDpi(int dpi) {
  const int old = dpi_;
  dpi_ = dpi;
  HFONT font = MessageFont(dpi_);
  SetFont(handle_, font);
  if (font_) DeleteObject(font_);
  font_ = font;
  const int columns = static_cast<int>(form::RecordColumns().size());
  // Scales the present width and not the described one, so a column the operator dragged keeps its
  // proportion: 100 pixels at 96 dpi become 150 at 144.
  for (int c = 0; c < columns; ++c)
    ListView_SetColumnWidth(list_, c, MulDiv(ListView_GetColumnWidth(list_, c), dpi_, old));
  const int historyColumns = static_cast<int>(form::HistoryColumns().size());
  for (int c = 0; c < historyColumns; ++c)
    ListView_SetColumnWidth(history_, c, MulDiv(ListView_GetColumnWidth(history_, c), dpi_, old));
  trend_->SetLook(font_, dpi_);
  tipUp_->SetLook(font_, dpi_);
}

// The context's fields in three columns of two rows in their frame, each column as wide as its
// widest label and field; the list below, then the buttons (Edit, Delete, Undo on the left, the
// exports and Close on the right), each as wide as its caption, and the status line.
void RecordWindow::LayOut() {
  RECT client;
  GetClientRect(handle_, &client);
  const int margin = Scaled(8, dpi_), line = Scaled(27, dpi_), height = Scaled(23, dpi_);
  const int labelHeight = Scaled(16, dpi_);
  const std::span<const form::RecordField> described = form::ContextFields();
  constexpr std::size_t kColumns = 3;
  int x = margin + Scaled(10, dpi_);
  const int firstRow = margin + Scaled(20, dpi_);
  for (std::size_t column = 0; column < kColumns; ++column) {
    int labelWidth = 0, fieldWidth = 0;
    // Field i stands in column i % 3 and row i / 3, so with six fields the first column holds
    // fields 0 and 3. The widths are found in one pass and used in a second, since a column is as
    // wide as its widest member.
    for (std::size_t i = column; i < described.size(); i += kColumns) {
      labelWidth =
          std::max(labelWidth, CaptionWidth(font_, texts::Get(described[i].label)) + margin);
      fieldWidth = std::max(fieldWidth, Scaled(described[i].width, dpi_));
    }
    for (std::size_t i = column; i < described.size(); i += kColumns) {
      const int y = firstRow + static_cast<int>(i / kColumns) * line;
      Place(labels_[i], x, y + Scaled(4, dpi_), labelWidth - Scaled(2, dpi_), labelHeight);
      Place(fields_[i], x + labelWidth, y, fieldWidth, height);
    }
    x += labelWidth + fieldWidth + Scaled(16, dpi_);
  }
  // Rounds up, so that a partly filled last row counts: six fields give (6 + 2) / 3 = 2 rows,
  // seven give 3.
  const int rows = static_cast<int>((described.size() + kColumns - 1) / kColumns);
  const int frameBottom = firstRow + (rows - 1) * line + height + Scaled(8, dpi_);
  Place(frame_, margin, margin, client.right - 2 * margin, frameBottom - margin);

  // The rows' label on the left and the passport's button on the right over the rows.
  const int buttonHeight = height + Scaled(2, dpi_);
  const int passportTop = frameBottom + Scaled(4, dpi_);
  const int passportWidth = std::max(
      Scaled(80, dpi_), CaptionWidth(font_, texts::Get(Text::PassportAction)) + 2 * margin);
  Place(passport_, client.right - margin - passportWidth, passportTop, passportWidth, buttonHeight);
  const int labelTop = passportTop + buttonHeight - labelHeight - Scaled(2, dpi_);
  Place(listLabel_, margin, labelTop,
        CaptionWidth(font_, texts::Get(Text::MeasurementsLabel)) + margin, labelHeight);
  const int listTop = passportTop + buttonHeight + Scaled(2, dpi_);
  const int statusHeight = Scaled(40, dpi_);
  // Counted up from the bottom edge, where the status line has a fixed height; what lies between
  // these buttons and the top part is shared out below.
  const int buttonTop = client.bottom - margin - statusHeight - margin - buttonHeight;
  // Under the rows, the selected row's test point: its history's label (with why it shows no
  // earlier test beside it) and table, then the trend and the tip-up side by side.
  const int room = LayOutProtocolButtons(buttonTop - margin) - margin - listTop;
  // Charts get 42 % and the history 21 % of the room, neither less than its minimum, and the list
  // takes the rest. At 96 dpi with a client height of 600 and two rows of fields: listTop is 117,
  // the protocol buttons start at 486, so room is 486 - 8 - 117 = 361. That gives 151 for the
  // charts, 75 for the history and 361 - 151 - 75 - 24 - 8 = 103 for the list.
  const int chartHeight = std::max(Scaled(120, dpi_), room * 42 / 100);
  const int historyHeight = std::max(Scaled(60, dpi_), room * 21 / 100);
  const int historyLabelBlock = Scaled(6, dpi_) + labelHeight + Scaled(2, dpi_);
  const int listHeight =
      std::max(Scaled(40, dpi_), room - chartHeight - historyHeight - historyLabelBlock - margin);
  Place(list_, margin, listTop, client.right - 2 * margin, listHeight);
  const int historyLabelTop = listTop + listHeight + Scaled(6, dpi_);
  const int historyLabelWidth = CaptionWidth(font_, texts::Get(Text::HistoryName)) + margin;
  Place(historyLabel_, margin, historyLabelTop, historyLabelWidth, labelHeight);
  Place(historyEmpty_, margin * 2 + historyLabelWidth, historyLabelTop,
        client.right - margin * 3 - historyLabelWidth, labelHeight);
  const int historyTop = historyLabelTop + labelHeight + Scaled(2, dpi_);
  Place(history_, margin, historyTop, client.right - 2 * margin, historyHeight);
  const int chartTop = historyTop + historyHeight + margin;
  const int chartWidth = (client.right - 3 * margin) / 2;
  Place(trend_->Handle(), margin, chartTop, chartWidth, chartHeight);
  Place(tipUp_->Handle(), margin * 2 + chartWidth, chartTop, chartWidth, chartHeight);

  const std::span<const form::RecordActionInfo> actions = ButtonActions();
  std::vector<int> widths;
  for (const form::RecordActionInfo& action : actions)
    widths.push_back(
        std::max(Scaled(80, dpi_), CaptionWidth(font_, texts::Get(action.label)) + 2 * margin));
  int left = margin, right = client.right - margin;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const bool onTheLeft = actions[i].id == form::RecordAction::Edit ||
                           actions[i].id == form::RecordAction::Delete ||
                           actions[i].id == form::RecordAction::UndoDelete;
    if (onTheLeft) {
      Place(buttons_[i], left, buttonTop, widths[i], buttonHeight);
      left += widths[i] + margin;
    }
  }
  // Runs backwards because the places are counted from the right edge: the last action ends at the
  // margin and the buttons still read in the table's order from left to right.
  for (std::size_t i = actions.size(); i-- > 0;) {
    if (actions[i].id == form::RecordAction::Edit || actions[i].id == form::RecordAction::Delete ||
        actions[i].id == form::RecordAction::UndoDelete)
      continue;
    right -= widths[i];
    Place(buttons_[i], right, buttonTop, widths[i], buttonHeight);
    right -= margin;
  }
  Place(status_, margin, client.bottom - margin - statusHeight, client.right - 2 * margin,
        statusHeight);
}

LRESULT CALLBACK RecordWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first chance to tie the window to its object. Messages that come before it, such as
  // WM_GETMINMAXINFO, find no pointer and take the default path below.
  if (message == WM_NCCREATE) {
    auto* creating =
        static_cast<RecordWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    creating->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
  }
  auto* self = reinterpret_cast<RecordWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  // An exception must not pass through the system's code that called this procedure. Whether
  // Guarded reports a failure or something still escapes it, the message is answered with 0.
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
      if (id >= kRecordObject && id < kRecordObject + static_cast<int>(fields_.size())) {
        // showingContext_ is set while ShowNextContext writes the fields. Without the test its own
        // changes would come back here as typing, and half-filled fields would be stored as the
        // next context.
        if (HIWORD(wParam) == EN_CHANGE && !showingContext_) ContextEdited();
        // A field that completes reads the names again as it takes the keyboard.
        if (HIWORD(wParam) == EN_SETFOCUS)
          for (Completion* completion : {objects_.get(), points_.get()})
            if (completion) completion->Renew();
        return 0;
      }
      if (id == IDOK) {  // Enter: the row in the list is edited
        // Enter in another control that does not use it itself ends here and does nothing, so a
        // row is not opened while the operator types the context.
        if (GetFocus() == list_) EditSelected();
        return 0;
      }
      if (id == IDCANCEL || id == ButtonId(form::RecordAction::Close)) {  // Escape, Close
        Hide();
        return 0;
      }
      if (id == kRecordPassport) EditPassport();
      if (id == ButtonId(form::RecordAction::Edit)) EditSelected();
      if (id == ButtonId(form::RecordAction::Delete)) DeleteSelected();
      if (id == ButtonId(form::RecordAction::UndoDelete)) UndoDelete();
      if (id == ButtonId(form::RecordAction::Export)) Export(false);
      if (id == ButtonId(form::RecordAction::ExportSelected)) Export(true);
      if (id == kRecordProtocol) MakeProtocol(false);
      if (id == kRecordProtocolSelected) MakeProtocol(true);
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == list_) return ListNotify(header);
      break;
    }
    case WM_ACTIVATE:
      // Rows another tgdelta added show when this window comes to the front.
      if (LOWORD(wParam) != WA_INACTIVE) Refresh();
      break;
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_DPICHANGED: {
      // Copied before anything else runs, then SetDpi goes first: the resize can send WM_SIZE,
      // whose LayOut needs the new dpi and font. The explicit LayOut covers a suggested size equal
      // to the present one, for which no WM_SIZE comes.
      const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
      SetDpi(HIWORD(wParam));
      SetWindowPos(handle_, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut();
      return 0;
    }
    // Closing hides the window. The default handling would destroy it while this object still
    // holds handle_ and the handles of its controls.
    case WM_CLOSE:
      Hide();
      return 0;
    case kShowPointMessage:
      // Cleared before the work, so that a change arriving during ShowPoint posts a new message
      // and is not lost.
      pointPending_ = false;
      ShowPoint();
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
      // The list may ask for a place the store no longer has, in the time between a change of the
      // rows and the new count, so the place is checked against the rows.
      if (!(item.mask & LVIF_TEXT) || item.iItem < 0 ||
          item.iItem >= static_cast<int>(rows.size()) || item.iSubItem < 0)
        return 0;
      const record::Row& row = rows[static_cast<std::size_t>(item.iItem)];
      // The list asks for a row's cells one by one: the row's are made once.
      if (item.iItem != cachedRow_) {
        cells_ = form::RecordCells(row, item.iItem + 1);
        cachedRow_ = item.iItem;
      }
      const auto column = static_cast<std::size_t>(item.iSubItem);
      if (column >= cells_.size()) return 0;
      // The mark for an unsaved row is added to a copy, so cells_ stays clean and the mark
      // disappears from the next drawing after the row is saved.
      std::string cell = cells_[column];
      if (column == 0 && !row.saved) cell += " (" + std::string(texts::Get(Text::NotSaved)) + ")";
      cell_ = ToWide(cell);
      // Copies into the list's own buffer and cuts at cchTextMax, the terminator included.
      lstrcpynW(item.pszText, cell_.c_str(), item.cchTextMax);
      return 0;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      const bool control = GetKeyState(VK_CONTROL) < 0;
      if (key == VK_DELETE && !control) DeleteSelected();
      if (key == 'Z' && control) UndoDelete();
      if (key == VK_F2) EditSelected();
      if (key == 'A' && control) ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED);
      return 0;
    }
    case NM_DBLCLK:
      EditSelected();
      return 0;
    // A virtual list may report a selected range through LVN_ODSTATECHANGED and single rows
    // through LVN_ITEMCHANGED, so both are needed to keep the buttons and the point in step.
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
      UpdateButtons();
      PointChanged();
      return 0;
    default:
      return 0;
  }
}

// Meant for the message loop, before a message is dispatched: true says it has been used up.
// Messages of windows other than this one and its children are passed over.
bool RecordWindow::IsDialogKey(MSG& message) {
  if (!handle_ || !IsWindowVisible(handle_)) return false;
  if (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)) return false;
  // Alt must be up because AltGr reaches Windows as Ctrl+Alt; a character typed with AltGr+W would
  // otherwise hide the window.
  if (message.message == WM_KEYDOWN && message.wParam == 'W' && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0) {
    Hide();
    return true;
  }
  return DialogKey(handle_, message);
}

void RecordWindow::Hide() {
  ShowWindow(handle_, SW_HIDE);
}

void RecordWindow::SetStatus(const std::string& text) {
  SetWindowTextW(status_, ToWide(text).c_str());
}

// Reads both journals, the first time it is called, and returns whether that left something in the
// status line that the operator should see. Later calls return false, even if the first reading
// failed.
bool RecordWindow::OpenJournal() {
  if (opened_) return false;
  opened_ = true;
  // The object's name completes from the objects of the rows and the passports, the test
  // point's from the points of the object typed.
  const auto field = [this](form::RecordFieldId id) {
    const std::span<const form::RecordField> described = form::ContextFields();
    for (std::size_t i = 0; i < described.size(); ++i)
      if (described[i].id == id) return fields_[i];
    return HWND{};
  };
  // The names are gathered when the completion asks for them, not here, so they follow the present
  // rows. The second list depends on the object in the next context, which ContextEdited updates
  // as it is typed.
  objects_ = std::make_unique<Completion>(field(form::RecordFieldId::Object), [this] {
    return form::KnownNames(store_->Rows(), passports_->Objects(), true);
  });
  points_ = std::make_unique<Completion>(field(form::RecordFieldId::Connection), [this] {
    return form::KnownNames(store_->Rows(), passports_->Objects(), false,
                            store_->NextContext().object);
  });
  // Passports are read before the rows, so the store opens with its book filled. A complaint about
  // the rows, set later, replaces one about the passports in the status line.
  const bool passportsSaid = RefreshPassports(true);
  const std::vector<record::Damage> damage = store_->Open();
  // Selects the newest row. With no rows this passes -1, which ShowRows takes as leaving the
  // selection alone.
  ShowRows(static_cast<int>(store_->Rows().size()) - 1);
  ShowNextContext();
  if (!store_->Refused().empty()) {
    SetStatus(form::status::NotRead(journalPath_, store_->Refused()));
    return true;
  }
  if (damage.empty()) return passportsSaid;
  ReportDamage(damage);
  return true;
}

void RecordWindow::ReportDamage(const std::vector<record::Damage>& damage) {
  SetStatus(form::status::Damaged(journalPath_, damage));
}

void RecordWindow::Open() {
  OpenJournal();
  ShowWindow(handle_, IsIconic(handle_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(handle_);
  SetActiveWindow(handle_);
  HWND focus = GetFocus();
  // The keyboard stays where it was if a control of this window already has it; otherwise it goes
  // to the rows.
  if (!focus || !IsChild(handle_, focus)) SetFocus(list_);
}

// The places come in ascending order, so front() is the topmost selected row. Places beyond the
// store's rows are left out, which lets callers index Rows() with the result directly.
std::vector<int> RecordWindow::SelectedIndexes() const {
  std::vector<int> selected;
  for (int i = ListView_GetNextItem(list_, -1, LVNI_SELECTED); i >= 0;
       i = ListView_GetNextItem(list_, i, LVNI_SELECTED))
    if (i < static_cast<int>(store_->Rows().size())) selected.push_back(i);
  return selected;
}

// The list takes the store's rows; `current`, when given, becomes the one selected row, in view.
// After rows were only appended, the list draws just the new ones (and the rows whose selection
// changed); otherwise every row shown is drawn again.
void RecordWindow::ShowRows(int current, bool appended) {
  cachedRow_ = -1;
  const int count = static_cast<int>(store_->Rows().size());
  // NOSCROLL and NOINVALIDATEALL keep the list from jumping or redrawing as a whole when a row is
  // appended; the full redraw is asked for separately below.
  if (ListView_GetItemCount(list_) != count)
    ListView_SetItemCountEx(list_, count, LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
  if (!appended) InvalidateRect(list_, nullptr, FALSE);
  if (current >= 0 && current < count) {
    // Each selected row is unselected on its own: the list's "every row" is one notification
    // per row under some systems.
    for (int i : SelectedIndexes())
      if (i != current) ListView_SetItemState(list_, i, 0, LVIS_SELECTED);
    ListView_SetItemState(list_, current, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list_, current, FALSE);
  }
  UpdateButtons();
  PointChanged();
}

// Rows other windows appended are picked up; the list is touched only when there were any.
void RecordWindow::Refresh() {
  if (!opened_) return;
  std::set<std::string> selected;
  // The selection is remembered by row identity because the list keeps it by place: if another
  // window deletes row 2, the selected row 5 becomes row 4, and the old place would point at its
  // neighbour.
  for (int i : SelectedIndexes()) selected.insert(store_->Rows()[static_cast<std::size_t>(i)].id);
  RefreshPassports();
  // The store's count of changes before and after tells whether anything new was read. Without a
  // difference the list, its selection and its scroll position are left alone.
  const std::uint64_t taken = store_->ChangesTaken();
  const std::vector<record::Damage> damage = store_->Refresh();
  if (store_->ChangesTaken() != taken) {
    cachedRow_ = -1;
    const auto& rows = store_->Rows();
    ListView_SetItemCountEx(list_, static_cast<int>(rows.size()), LVSICF_NOSCROLL);
    for (int i : SelectedIndexes()) ListView_SetItemState(list_, i, 0, LVIS_SELECTED);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (selected.count(rows[i].id))
        ListView_SetItemState(list_, static_cast<int>(i), LVIS_SELECTED, LVIS_SELECTED);
    InvalidateRect(list_, nullptr, FALSE);
    ShowNextContext();
    UpdateButtons();
  }
  // The selected row's point also compares with its passport, which may have changed.
  PointChanged();
  if (!damage.empty()) ReportDamage(damage);
}

// Returns whether a new message was put in the status line. A refusal to read the journal is
// reported on the first call of OpenJournal alone; damage is reported whenever its text differs
// from the last one said.
bool RecordWindow::RefreshPassports(bool first) {
  const std::vector<record::Damage> damage = passports_->Refresh();
  const std::string journal = record::Journal::PassportsPath(journalPath_);
  if (first && !passports_->Refused().empty()) {
    SetStatus(form::status::PassportsNotRead(journal, passports_->Refused()));
    return true;
  }
  if (damage.empty()) return false;
  // A journal that cannot be read at all is found so again at each look: said once, so that
  // it does not take the place of what the operator did since.
  const std::string text = form::status::PassportsDamaged(journal, damage);
  if (text == passportsDamage_) return false;
  passportsDamage_ = text;
  SetStatus(text);
  return true;
}

void RecordWindow::EditPassport() {
  OpenJournal();
  Refresh();
  const std::vector<int> selected = SelectedIndexes();
  // The topmost selected row decides whose passport is opened; with nothing selected it is the
  // object typed for the next row.
  const std::string object =
      selected.empty() ? store_->NextContext().object
                       : store_->Rows()[static_cast<std::size_t>(selected.front())].context.object;
  record::ObjectPassport passport =
      form::PassportToEdit(passports_->Find(object), object, store_->Rows());
  // The qualifier is needed: inside this member the plain name would find the member itself and
  // not the dialog function.
  if (!win32::EditPassport(handle_, font_, dpi_, passport)) return;
  // The dialog may have been open for long, so what others wrote to the passports meanwhile is
  // read before this one is saved.
  RefreshPassports();
  const std::string error = passports_->Save(passport);
  PointChanged();
  if (!error.empty())
    WriteFailed(form::status::PassportNotSaved(passport.name, error));
  else
    SetStatus(form::status::PassportSaved(passport.name));
}

RecordWindow::Added RecordWindow::Add(const record::Measurement& measurement) {
  // What opening the journal found is shown at once, without taking the keyboard from the
  // measurement window; a row added never moves the focus.
  if (OpenJournal() && !IsWindowVisible(handle_)) ShowWindow(handle_, SW_SHOWNOACTIVATE);
  // Rows from other windows are taken first, so the new row gets its number after them.
  Refresh();
  const std::string error = store_->Add(measurement);
  const int last = static_cast<int>(store_->Rows().size()) - 1;
  // Returns the row's number counted from 1 and whether it was saved. A row that could not be
  // written still stands in the list, marked as not saved; an empty store gives the default
  // result.
  if (last < 0) return {};
  ShowRows(last, true);
  // The next row's test point may have stepped to the next of its object's plan.
  ShowNextContext();
  if (error.empty()) {
    SetStatus(form::status::Recorded(last + 1, store_->Rows().back()));
  } else {
    WriteFailed(form::status::RowNotSaved(last + 1, error));
  }
  return {last + 1, error.empty()};
}

void RecordWindow::WriteFailed(const std::string& text) {
  // The status line is set before the box opens, so the text is still there once the operator has
  // closed it.
  SetStatus(text);
  ShowErrorBox(text);
}

void RecordWindow::Refuse(form::Refusal why) {
  MessageBeep(MB_OK);
  SetStatus(form::status::Refused(why));
}

void RecordWindow::ShowNextContext() {
  // The context is wrapped in a row because FieldText works on rows.
  record::Row next;
  next.context = store_->NextContext();
  showingContext_ = true;
  const std::span<const form::RecordField> described = form::ContextFields();
  for (std::size_t i = 0; i < described.size(); ++i) {
    const std::wstring text = ToWide(form::FieldText(next, described[i].id));
    // The field with the keyboard is skipped so that typing is not overwritten or the caret moved;
    // equal texts are skipped to spare needless change notices and redrawing.
    if (WindowText(fields_[i]) != text && GetFocus() != fields_[i])
      SetWindowTextW(fields_[i], text.c_str());
  }
  showingContext_ = false;
}

void RecordWindow::ContextEdited() {
  record::Row next;
  const std::span<const form::RecordField> described = form::ContextFields();
  // Reads the whole context at each change, not just the field edited. Texts that are not numbers
  // are stored too; the operator is merely told about them.
  for (std::size_t i = 0; i < described.size(); ++i)
    form::FieldText(next, described[i].id) = Trimmed(FromWide(WindowText(fields_[i])));
  store_->SetNextContext(next.context);
  // The status line says which fields are not numbers, and goes blank once they all are.
  const std::string notNumbers = form::status::NextNotNumber(next.context);
  if (!notNumbers.empty())
    SetStatus(notNumbers);
  else if (!notNumbers_.empty() && FromWide(WindowText(status_)) == notNumbers_)
    SetStatus("");
  notNumbers_ = notNumbers;
}

void RecordWindow::EditSelected() {
  const std::vector<int> selected = SelectedIndexes();
  int index = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  // The focused row may be unselected, for example after Ctrl+click took it out of the selection;
  // then the topmost selected row is used, or none.
  if (index < 0 || std::find(selected.begin(), selected.end(), index) == selected.end())
    index = selected.empty() ? -1 : selected.front();
  if (index < 0) {
    MessageBeep(MB_OK);
    return;
  }
  // A copy, because the editor runs messages while it is open and a Refresh in that time can move
  // or replace the store's rows. For the same reason the change is saved by the row's id.
  record::Row row = store_->Rows()[static_cast<std::size_t>(index)];
  if (!EditRow(handle_, font_, dpi_, index + 1, row)) return;
  SetFocus(list_);
  const std::string error = store_->Edit(row.id, row.context, row.assessment);
  cachedRow_ = -1;
  InvalidateRect(list_, nullptr, FALSE);
  PointChanged();
  if (!error.empty())
    WriteFailed(form::status::RowChangeNotSaved(index + 1, error));
  else
    SetStatus(form::status::RowChangeSaved(index + 1));
}

void RecordWindow::DeleteSelected() {
  const std::vector<int> selected = SelectedIndexes();
  if (selected.empty()) {
    MessageBeep(MB_OK);
    return;
  }
  // Identities are collected before the deletion, as the places shift once the first row is gone.
  std::vector<std::string> ids;
  for (int i : selected) ids.push_back(store_->Rows()[static_cast<std::size_t>(i)].id);
  const std::string error = store_->Delete(ids);
  // The row that moved into the first deleted place becomes selected. Of ten rows, deleting places
  // 3 and 4 selects min(3, 7) = 3, deleting the last selects min(9, 8) = 8, and deleting the whole
  // list gives -1, which selects nothing.
  ShowRows(std::min(selected.front(), static_cast<int>(store_->Rows().size()) - 1));
  if (!error.empty())
    WriteFailed(form::status::DeletionNotSaved(ids.size(), error));
  else
    SetStatus(form::status::Deleted(ids.size()));
}

void RecordWindow::UndoDelete() {
  if (!store_->CanUndoDelete()) {
    MessageBeep(MB_OK);
    return;
  }
  const std::size_t before = store_->Rows().size();
  const std::string error = store_->UndoDelete();
  // The number of rows that came back, kept from wrapping below zero: 8 rows before and 10 after
  // give 2, while 8 before and 7 after give 7 - 7 = 0.
  const std::size_t back = store_->Rows().size() - std::min(before, store_->Rows().size());
  ShowRows(-1);
  if (!error.empty())
    WriteFailed(form::status::UndoNotSaved(error));
  else
    SetStatus(form::status::Back(back));
}

void RecordWindow::UpdateButtons() {
  const bool selected = ListView_GetSelectedCount(list_) > 0;
  const std::pair<form::RecordAction, bool> states[] = {
      {form::RecordAction::Edit, selected},
      {form::RecordAction::Delete, selected},
      {form::RecordAction::UndoDelete, store_->CanUndoDelete()},
      {form::RecordAction::ExportSelected, selected}};
  for (const auto& [action, enabled] : states) {
    HWND button = GetDlgItem(handle_, ButtonId(action));
    // This runs at each change of selection, so a button is touched only when its state differs,
    // which avoids needless redrawing.
    if ((IsWindowEnabled(button) != FALSE) != enabled) EnableWindow(button, enabled);
  }
  UpdateProtocolButtons(selected);
}

record::CsvDialect RecordWindow::LocaleDialect() {
  wchar_t decimal[8] = {};
  // The buffer starts as zeros, so a failed query counts as a decimal point, like a separator
  // other than the comma.
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  return decimal[0] == L',' ? record::CsvDialect::DecimalComma : record::CsvDialect::DecimalPoint;
}

void RecordWindow::Export(bool selectedOnly) {
  std::vector<std::size_t> chosen;
  std::vector<int> numbers;
  if (selectedOnly) {
    for (int i : SelectedIndexes()) chosen.push_back(static_cast<std::size_t>(i));
  } else {
    for (std::size_t i = 0; i < store_->Rows().size(); ++i) chosen.push_back(i);
  }
  // Places count from 0 and row numbers from 1, so the exported numbers are those the list shows,
  // also when just some rows are exported.
  for (const std::size_t i : chosen) numbers.push_back(static_cast<int>(i) + 1);
  char date[16] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  std::vector<std::wstring> types;
  // The order sets the numbers of the file types: 1 is the decimal point and 2 the decimal comma.
  // The offered type below and the reading of the answer both depend on it.
  for (const record::CsvDialect dialect :
       {record::CsvDialect::DecimalPoint, record::CsvDialect::DecimalComma})
    types.push_back(ToWide(form::CsvFileType(dialect)));
  const SaveChoice chosenFile =
      AskWhereToSave(handle_, selectedOnly ? Text::ExportSelectedTitle : Text::ExportTitle,
                     form::ExportFileName(date), types, L"csv",
                     LocaleDialect() == record::CsvDialect::DecimalComma ? 2 : 1);
  if (chosenFile.path.empty()) return;
  const record::CsvDialect dialect =
      chosenFile.type == 2 ? record::CsvDialect::DecimalComma : record::CsvDialect::DecimalPoint;
  const std::string file = FromWide(chosenFile.path);
  const std::string error =
      WriteFileWhole(chosenFile.path, record::ExportCsv(store_->Rows(), chosen, dialect, numbers,
                                                        passports_->Objects(), texts::Current()));
  if (!error.empty()) {
    const std::string text = form::status::NotExported(file, error);
    SetStatus(text);
    ShowErrorBox(text);
    return;
  }
  SetStatus(form::status::Exported(chosen.size(), file));
}

void RecordWindow::PointChanged() {
  if (pointPending_) return;
  // Selecting many rows brings a notice for each of them; the flag folds them into one posted
  // message, so the history and charts are rebuilt once. If the message cannot be posted the point
  // is shown at once, since no message would come to do it.
  pointPending_ = PostMessageW(handle_, kShowPointMessage, 0, 0) != FALSE;
  if (!pointPending_) ShowPoint();
}

// The focused row when it is selected, else the first selected one: its history in the table
// (drawn once, after all its rows are in) and its charts.
void RecordWindow::ShowPoint() {
  const auto& rows = store_->Rows();
  std::optional<std::size_t> selected;
  const std::vector<int> chosen = SelectedIndexes();
  const int focused = ListView_GetNextItem(list_, -1, LVNI_FOCUSED);
  // With no focused row the place is -1, which is not among the chosen ones, so the first selected
  // row is taken or none at all.
  if (std::find(chosen.begin(), chosen.end(), focused) != chosen.end())
    selected = static_cast<std::size_t>(focused);
  else if (!chosen.empty())
    selected = static_cast<std::size_t>(chosen.front());
  const record::ObjectPassport* passport =
      selected ? passports_->Find(rows[*selected].context.object) : nullptr;
  form::PointView view = form::ViewOfPoint(rows, selected, passport);
  SendMessageW(history_, WM_SETREDRAW, FALSE, 0);
  ListView_DeleteAllItems(history_);
  int at = 0;
  for (const form::HistoryRow& row : view.history.rows) {
    for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
      // Not const, because the list view's structure wants a pointer to writable text. The control
      // copies the text, so the string may end with the loop's turn.
      std::wstring cell = ToWide(row.cells[static_cast<std::size_t>(c)]);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = at;
      item.iSubItem = c;
      item.pszText = cell.data();
      // The first cell creates the item and the others fill its columns, so column 0 has to come
      // first.
      if (c == 0)
        ListView_InsertItem(history_, &item);
      else
        ListView_SetItem(history_, &item);
    }
    ++at;
  }
  SendMessageW(history_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(history_, nullptr, TRUE);
  const std::wstring empty = ToWide(view.history.empty);
  if (WindowText(historyEmpty_) != empty) SetWindowTextW(historyEmpty_, empty.c_str());
  // The charts take over their parts of the view, which must not be used after this.
  trend_->Show(std::move(view.trend));
  tipUp_->Show(std::move(view.tipUp));
}

// ---- The protocol of the measurement -------------------------------------------------------

void RecordWindow::CreateProtocolButtons() {
  protocol_ = Child(handle_, L"BUTTON", TextOf(Text::ProtocolAction), WS_TABSTOP, kRecordProtocol);
  protocolSelected_ = Child(handle_, L"BUTTON", TextOf(Text::ProtocolSelectedAction), WS_TABSTOP,
                            kRecordProtocolSelected);
  Named::Attach(protocol_, texts::WithoutMnemonic(texts::Get(Text::ProtocolAction)));
  Named::Attach(protocolSelected_,
                texts::WithoutMnemonic(texts::Get(Text::ProtocolSelectedAction)));
}

// Places the two buttons from the right edge with their lower side at `bottom` and returns their
// top, where LayOut ends the room for the list, history and charts.
int RecordWindow::LayOutProtocolButtons(int bottom) {
  const int margin = Scaled(8, dpi_), height = Scaled(23, dpi_) + Scaled(2, dpi_);
  RECT client;
  GetClientRect(handle_, &client);
  int right = client.right - margin;
  const int top = bottom - height;
  for (HWND button : {protocolSelected_, protocol_}) {
    const int width =
        std::max(Scaled(80, dpi_), CaptionWidth(font_, FromWide(WindowText(button))) + 2 * margin);
    right -= width;
    Place(button, right, top, width, height);
    right -= margin;
  }
  return top;
}

void RecordWindow::UpdateProtocolButtons(bool selected) {
  if ((IsWindowEnabled(protocolSelected_) != FALSE) != selected)
    EnableWindow(protocolSelected_, selected);
}

// The rows chosen, then the settings of the protocol as kept beside the record (the operator
// changes them and they are kept again), then the file: its status line says what became of
// each step.
void RecordWindow::MakeProtocol(bool selectedOnly) {
  // The rows by their identities: while the dialogs are open, the window may take rows other
  // windows added or deleted, and the places of the rows change.
  std::set<std::string> ids;
  if (selectedOnly) {
    for (int i : SelectedIndexes()) ids.insert(store_->Rows()[static_cast<std::size_t>(i)].id);
  } else {
    for (const record::Row& row : store_->Rows()) ids.insert(row.id);
  }
  // Needed twice: at the start with nothing selected or recorded, and after the dialogs, when the
  // chosen rows may have been deleted in the meantime.
  const auto noRows = [&] {
    MessageBeep(MB_OK);
    SetStatus(std::string(texts::Get(Text::ProtocolNoRows)));
  };
  if (ids.empty()) return noRows();
  const std::string settingsPath = record::SettingsPath(journalPath_);
  record::ProtocolSettings settings;
  std::string settingsSaid;  // what became of the settings, when it went wrong
  // A failure to read does not stop the protocol; the dialog opens with what `settings` holds, and
  // the message is kept for the final status line.
  if (const std::string error = record::LoadSettings(settingsPath, settings); !error.empty()) {
    settingsSaid = texts::Format(Text::SettingsNotRead, {error});
    SetStatus(settingsSaid);
  }
  if (!EditProtocolSettings(handle_, font_, dpi_, settings)) return;
  // Saved before the file is chosen, so the operator's settings are kept even if the save dialog
  // is then cancelled. A successful save also drops an earlier complaint about reading them.
  if (const std::string error = record::SaveSettings(settingsPath, settings); !error.empty()) {
    settingsSaid = texts::Format(Text::SettingsNotSaved, {error});
    SetStatus(settingsSaid);
  } else {
    settingsSaid.clear();
  }

  const std::string date = record::NowLocal().substr(0, 10);
  const std::wstring path =
      AskWhereToSave(handle_, Text::ProtocolSaveTitle, form::ProtocolFileName(date),
                     {TextOf(Text::ProtocolFileType)}, L"docx", 1)
          .path;
  if (path.empty()) return;
  // The identities are turned back into places only now, after both dialogs, and in the store's
  // order. Rows deleted meanwhile drop out.
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < store_->Rows().size(); ++i)
    if (ids.count(store_->Rows()[i].id)) chosen.push_back(i);
  if (chosen.empty()) return noRows();

  // A separate book is read afresh, so the protocol uses the passports as the journal has them
  // now, without touching the window's own book or its messages.
  record::PassportBook passports(
      record::Journal(record::Journal::PassportsPath(journalPath_), record::JournalOf::Passports));
  passports.Refresh();
  record::ProtocolInput input;
  // Points at the store's own rows, and `chosen` holds places in them, so nothing that could
  // change the rows may run between here and WriteProtocolFile.
  input.record = &store_->Rows();
  input.chosen = chosen;
  input.passports = passports.Objects();
  input.settings = settings;
  input.date = date;
  input.language = texts::Current();
  const std::string file = FromWide(path);
  const std::string error = record::WriteProtocolFile(input, file);
  std::string said = error.empty() ? form::status::ProtocolWritten(file, chosen.size())
                                   : form::status::ProtocolNotWritten(file, error);
  // A problem with the settings is appended to the result, since the status line shows one text
  // and the result would otherwise replace it.
  if (!settingsSaid.empty()) said += " " + settingsSaid;
  SetStatus(said);
  if (!error.empty()) ShowErrorBox(said);
}

}  // namespace tgdelta::win32
