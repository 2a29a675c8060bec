// The record's tests: a folder of the test's own that tgdelta.exe takes as its LOCALAPPDATA
// (the journal is then <folder>\tgdelta\record.journal), the journal read back with the
// record's own code, and tgdelta-calc.exe's audit of a record file.
#pragma once

#include <gtest/gtest.h>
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
  std::wstring PassportsJournal() const { return folder_ + L"\\tgdelta\\passports.journal"; }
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

// Writes a record of test points' histories into the folder's journal before a program starts:
// three objects (Т-1, Т-2, Т-3) × three test points (CH, CL, CHL) × four yearly tests at 10 kV
// on 2023-05-10 ... 2026-05-10 (rows 1-36, in that order: date, object, point), then Т-1 CH
// on 2026-05-10 at 2, 4, 6 and 8 kV (rows 37-40: its tip-up series with the 10 kV row 28).
// Row of object o, point p, year d (0-3): tg δ (30 + 3d² + 2o + p) / 100 %, Cx 1000 + 100o +
// 10p + 5d² pF; the series' tg δ 0.45, 0.48, 0.51, 0.55 %, Cx 1040.0, 1041.0, 1042.0, 1044.0 pF.
void SeedPointHistories(const RecordFolder& folder);

// The cells of a list view of another process, row by row: read into memory of that process,
// then copied back.
std::vector<std::vector<std::string>> CellsOf(HWND list);

// The column headings of a list view of another process.
std::vector<std::string> Headings(HWND list);

// The language the test expects, the one LANG names (as wine gives it to the program), for the
// texts of this process (MenuKey, form::status...) while a test runs.
class InInterfaceLanguage : public ::testing::Test {
 protected:
  void SetUp() override { texts::SetCurrent(language_); }
  void TearDown() override { texts::SetCurrent(texts::Language::English); }
  std::string Get(texts::Text text) const { return std::string(texts::Get(text, language_)); }
  bool Russian() const { return language_ == texts::Language::Russian; }
  static texts::Language Expected();
  const texts::Language language_ = Expected();
};

// tgdelta-calc.exe --check-record `path`: its exit code (0 every row agrees); what it wrote
// to its standard output in `report`, where given.
int Audit(const std::wstring& path, std::string* report = nullptr);

}  // namespace tgdelta::win32test
