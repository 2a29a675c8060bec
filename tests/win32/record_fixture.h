// The record's tests: a folder of the test's own that tgdelta.exe takes as its LOCALAPPDATA
// (the journal is then <folder>\tgdelta\record.journal), the journal read back with the
// record's own code, and tgdelta-calc.exe's audit of a record file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"
#include "form/record_window.h"
#include "record/store.h"

namespace tgdelta::win32test {

class RecordFolder {
 public:
  // A fresh folder `name` in --data's folder (else the temporary folder), emptied of an earlier
  // run's files, set as LOCALAPPDATA for the programs this process starts.
  explicit RecordFolder(const std::wstring& name);
  ~RecordFolder();

  std::wstring Path(const std::wstring& file) const { return folder_ + L"\\" + file; }
  std::wstring Journal() const { return folder_ + L"\\tgdelta\\record.journal"; }
  // The rows of the journal as a new window would show them.
  std::vector<record::Row> Rows() const;

 private:
  std::wstring folder_;
  std::wstring previous_;
};

std::string ReadWhole(const std::wstring& path);

// A message sent to a window of the record, answered within 10 s or the test fails.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// The program's record window (shown ones only, or a hidden one too), nullptr while none.
HWND RecordWindowOf(const Program& p, bool shownOnly = true);

// The record window's status line, read also while the window is hidden.
std::string StatusOf(const Program& p);

// The key that chooses a record's item in a menu: its mnemonic in the test's language, as typed.
std::string MenuKey(form::RecordAction action);

// Chooses the record's item in the measurement window's system menu (Alt+Space) with the arrow
// keys: the record's items are the menu's last two (wine adds an item of its own whose mnemonic
// may be the same as one of theirs).
void ChooseFromSystemMenu(Program& p, form::RecordAction action);

// tgdelta-calc.exe --check-record `path`: its exit code (0 every row agrees).
int Audit(const std::wstring& path);

}  // namespace tgdelta::win32test
