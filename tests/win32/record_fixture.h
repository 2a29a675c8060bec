// The record's tests: a folder of the test's own that tgdelta.exe takes as its LOCALAPPDATA
// (the journal is then <folder>\tgdelta\record.journal), the journal read back with the
// record's own code, and tgdelta-calc.exe's audit of a record file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "driver.h"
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

// tgdelta-calc.exe --check-record `path`: its exit code (0 every row agrees).
int Audit(const std::wstring& path);

}  // namespace tgdelta::win32test
