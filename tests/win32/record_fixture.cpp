#include "record_fixture.h"

#include <cctype>
#include <cstdio>

#include "win32/record_ids.h"

namespace tgdelta::win32test {

RecordFolder::RecordFolder(const std::wstring& name) {
  std::wstring base = Paths::data;
  if (base.empty()) {
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    base = temporary;
  }
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  CreateDirectoryW(base.c_str(), nullptr);
  folder_ = base + L"\\record-" + name;
  CreateDirectoryW(folder_.c_str(), nullptr);
  for (const wchar_t* file : {L"\\tgdelta\\record.journal", L"\\export.csv"})
    DeleteFileW((folder_ + file).c_str());
  wchar_t previous[32768] = {};
  if (GetEnvironmentVariableW(L"LOCALAPPDATA", previous, 32768) > 0) previous_ = previous;
  SetEnvironmentVariableW(L"LOCALAPPDATA", folder_.c_str());
}

RecordFolder::~RecordFolder() {
  SetEnvironmentVariableW(L"LOCALAPPDATA", previous_.empty() ? nullptr : previous_.c_str());
}

std::vector<record::Row> RecordFolder::Rows() const {
  record::Store store{record::Journal(Utf8(Journal()))};
  const std::vector<record::Damage> damage = store.Open();
  if (!damage.empty()) throw Failure("the journal is damaged: " + damage.front().reason);
  return store.Rows();
}

std::string ReadWhole(const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) throw Failure("cannot read " + Utf8(path));
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

int Audit(const std::wstring& path) {
  std::wstring command = L"\"" + Paths::calc + L"\" --check-record \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(Paths::calc.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process))
    throw Failure("tgdelta-calc.exe cannot be started");
  const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
  DWORD status = 99;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) throw Failure("tgdelta-calc.exe did not finish");
  return static_cast<int>(status);
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, 10000, &answer))
    throw Failure("a window of the record does not answer");
  return static_cast<LRESULT>(answer);
}

HWND RecordWindowOf(const Program& p, bool shownOnly) {
  const std::vector<HWND> windows = p.Windows(win32::kRecordWindowClass, shownOnly);
  return windows.empty() ? nullptr : windows.front();
}

std::string MenuKey(form::RecordAction action) {
  std::string key = texts::MnemonicOf(form::MenuItem(action));
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  return key;
}

void ChooseFromSystemMenu(Program& p, form::RecordAction action) {
  p.Key(VK_SPACE, kAlt);
  p.Key(VK_UP);  // from the first item round to the last: Open record
  if (action == form::RecordAction::Add) p.Key(VK_UP);
  p.Key(VK_RETURN);
}

std::string StatusOf(const Program& p) {
  HWND record = RecordWindowOf(p, false);
  if (!record) throw Failure("no record window");
  return WindowTextOf(GetDlgItem(record, win32::kRecordStatus));
}

}  // namespace tgdelta::win32test
