// The record window on Win32: the context the next row takes (six labelled fields), the rows of
// the measurement record in the system's list view (report view, full-row selection, a virtual
// list read from the store), a row editor for a row's context and optional figures (never its
// readings or results), delete with undo, CSV export through the system's save dialog, and a
// status line. A window of its own beside the measurement window; the journal is read the first
// time the window opens or a row is added, so the program starts as fast without it.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "record/csv.h"
#include "record/store.h"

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

  // Shows the window (reading the journal the first time) and brings it to the front.
  void Open();
  // Adds a measurement as the next row, on disk first; a failure to write is said in the
  // status line and an error box, and the row stays here, marked not saved.
  void Add(const record::Measurement& measurement);
  // Nothing was added: the system's beep and the reason in the status line.
  void Refuse(const std::wstring& reason);
  // The keyboard of the window's controls (Tab, mnemonics, Enter) applied to a message before
  // it is dispatched. Returns whether the message was used.
  bool IsDialogKey(MSG& message);

  // The dialect the operator's locale expects: a decimal comma where the locale writes one.
  static record::CsvDialect LocaleDialect();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  void Create(HWND beside);
  void LayOut();
  void OpenJournal();
  void Refresh();
  void ShowRows(int current, bool appended = false);
  void SetStatus(const std::wstring& text);
  void ReportDamage(const std::vector<record::Damage>& damage);
  void WriteFailed(const std::wstring& what, const std::string& message);
  void ContextEdited();
  void ShowNextContext();
  std::vector<int> SelectedIndexes() const;
  void EditSelected();
  void DeleteSelected();
  void UndoDelete();
  void Export(bool selectedOnly);
  void UpdateButtons();
  LRESULT ListNotify(NMHDR* header);

  HWND handle_ = nullptr;
  HWND list_ = nullptr;
  HWND status_ = nullptr;
  HWND fields_[6] = {};
  std::vector<HWND> labels_;
  HWND buttons_[5] = {};
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::wstring journalPath_;
  std::unique_ptr<record::Store> store_;
  bool opened_ = false;
  bool showingContext_ = false;        // the fields are being filled, not typed in
  std::vector<std::string> notSaved_;  // ids of rows not on disk, with reasons below
  std::vector<std::string> notSavedReasons_;
  std::wstring cell_;  // the text handed to the list view last
};

}  // namespace tgdelta::win32
