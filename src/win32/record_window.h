// The record window on Win32, drawn from the record window's description (form/record_window.h):
// the context the next row takes (six labelled fields in a frame), the rows of the measurement
// record in the system's list view (report view, full-row selection, a virtual list read from
// the store, the columns in the description's order), a row editor for a row's context and
// optional figures (never its readings or results), delete with undo, CSV export through the
// system's save dialog, the protocol of the measurement (its settings' dialog, then the save
// dialog), and a status line; under the rows, the selected row's test point: its
// history in a second list view (the row and its earlier tests, newest first, with their
// changes) and two charts drawn with GDI (the trend against the date, tg δ against the test
// voltage of the row's day); every text in the program's language. A window of its
// own beside the measurement window; the journal is read the first time the window opens or a
// row is added, so the program starts as fast without it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "form/record_window.h"
#include "record/csv.h"
#include "record/passport_book.h"
#include "record/store.h"
#include "win32/chart_window.h"
#include "win32/completion.h"

namespace tgdelta::win32 {

class RecordWindow {
 public:
  // Placed beside `beside` (the measurement window) where the screen has room for it, else
  // below it, so that neither covers the other.
  explicit RecordWindow(HWND beside);
  ~RecordWindow();
  RecordWindow(const RecordWindow&) = delete;
  RecordWindow& operator=(const RecordWindow&) = delete;

  HWND Handle() const { return handle_; }
  // Whether the operator sees the window now (shown and not minimised).
  bool Shown() const;

  // Shows the window (reading the journal the first time) and brings it to the front.
  void Open();
  // What adding a row came to: its number (0: nothing added) and whether it is on disk.
  struct Added {
    int number = 0;
    bool saved = false;
  };
  // Adds a measurement as the next row, on disk first; a failure to write is said in the
  // status line and an error box, and the row stays here, marked not saved. The window is
  // shown, without taking the keyboard, only when reading the journal found something to say.
  Added Add(const record::Measurement& measurement);
  // Nothing was added: the system's beep and the reason in the status line.
  void Refuse(form::Refusal why);
  // The keyboard of the window's controls (Tab, mnemonics, Enter, Ctrl+W) applied to a message
  // before it is dispatched. Returns whether the message was used.
  bool IsDialogKey(MSG& message);

  // The dialect the operator's locale expects: a decimal comma where the locale writes one.
  static record::CsvDialect LocaleDialect();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  void Create(HWND beside);
  void LayOut();
  void SetDpi(int dpi);
  // Reads the journal the first time; returns whether the status line then says what it found.
  bool OpenJournal();
  void Refresh();
  void ShowRows(int current, bool appended = false);
  void SetStatus(const std::string& text);
  void ReportDamage(const std::vector<record::Damage>& damage);
  void WriteFailed(const std::string& text);
  void ContextEdited();
  void ShowNextContext();
  std::vector<int> SelectedIndexes() const;
  void EditSelected();
  void DeleteSelected();
  void UndoDelete();
  void Export(bool selectedOnly);
  // The protocol: its two buttons (made after the others, so last in the Tab order), placed in
  // a row of their own on the right whose bottom is `bottom` (returns its top), enabled as the
  // rows and the selection allow; and the protocol of all rows or the selected ones made through
  // the settings' dialog and the save dialog.
  void CreateProtocolButtons();
  int LayOutProtocolButtons(int bottom);
  void UpdateProtocolButtons(bool selected);
  void MakeProtocol(bool selectedOnly);
  void Hide();
  void UpdateButtons();
  LRESULT ListNotify(NMHDR* header);
  // The selection or the rows changed: the selected row's history and charts are shown again
  // once the messages already waiting are handled (a selection of many rows is one change).
  void PointChanged();
  void ShowPoint();
  // Reads what other windows saved in the passports' journal; returns whether the status line
  // then says what was wrong with it (a refusal only the first time).
  bool RefreshPassports(bool first = false);
  // Opens the editor of the passport of the selected row's object (else of the next row's) and
  // saves what the operator accepts.
  void EditPassport();

  HWND handle_ = nullptr;
  HWND frame_ = nullptr;  // "The next row takes", around the context's fields
  HWND list_ = nullptr;
  HWND listLabel_ = nullptr;
  HWND passport_ = nullptr;  // the passport's button, over the rows on the right
  HWND status_ = nullptr;
  std::vector<HWND> fields_;   // form::ContextFields(), in order
  std::vector<HWND> labels_;   // the label of each field
  std::vector<HWND> buttons_;  // the actions from Edit on, in form::RecordActions()' order
  // The protocol's buttons: of all rows, of the selected rows.
  HWND protocol_ = nullptr;
  HWND protocolSelected_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::string journalPath_;
  // The object passports the rows take their Cref and limit from: before the store, which
  // uses them.
  std::unique_ptr<record::PassportBook> passports_;
  std::unique_ptr<record::Store> store_;
  std::string passportsDamage_;  // what the status line said last of the passports' journal
  bool opened_ = false;
  bool showingContext_ = false;  // the fields are being filled, not typed in
  std::string notNumbers_;       // the status line that says a context field is not a number
  int cachedRow_ = -1;           // the row whose cells are in cells_ (-1: none)
  std::vector<std::string> cells_;
  std::wstring cell_;  // the text handed to the list view last
  HWND historyLabel_ = nullptr;
  HWND history_ = nullptr;       // the selected row's test point: the row and its earlier tests
  HWND historyEmpty_ = nullptr;  // why the history shows no earlier test
  std::unique_ptr<ChartWindow> trend_;
  std::unique_ptr<ChartWindow> tipUp_;
  bool pointPending_ = false;  // ShowPoint is posted and not yet done
  // The object's and the test point's fields complete from the names already used (made when
  // the journal is first read).
  std::unique_ptr<Completion> objects_;
  std::unique_ptr<Completion> points_;
};

}  // namespace tgdelta::win32
