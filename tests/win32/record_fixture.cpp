/*
 * Gives the record's tests a journal folder of their own, a seeded history, the journal and its
 * audit read back, and the list views of the running program read from outside. A RecordFolder has
 * to exist before the program starts, because a process takes its environment at its start;
 * SeedPointHistories belongs between the two. List texts take one path: Headings and CellsOf place
 * a request in the other process through BufferOf, send the message with Ask, and TextIn copies
 * the answer back. What goes wrong is mostly thrown as Failure, which ends the test.
 */
#include "record_fixture.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "record/journal.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {

RecordFolder::RecordFolder(const std::wstring& name) {
  std::wstring base = Paths::data;
  if (base.empty()) {
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    // GetTempPathW ends its path with a backslash; the loop below strips it, so the joined path
    // has a single separator.
    base = temporary;
  }
  while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
  // Makes one level only, so the parent of base has to exist; a folder already there is kept.
  CreateDirectoryW(base.c_str(), nullptr);
  folder_ = base + L"\\record-" + name;
  CreateDirectoryW(folder_.c_str(), nullptr);
  // Only these files are removed, not the folder: a journal left by an earlier run would add its
  // rows to this one's and shift the row numbers.
  for (const wchar_t* file :
       {L"\\tgdelta\\record.journal", L"\\tgdelta\\passports.journal", L"\\export.csv"})
    DeleteFileW((folder_ + file).c_str());
  wchar_t previous[32768] = {};
  // 0 comes back for an unset and for an empty variable alike; both leave previous_ empty, and the
  // destructor then removes the variable.
  if (GetEnvironmentVariableW(L"LOCALAPPDATA", previous, 32768) > 0) previous_ = previous;
  SetEnvironmentVariableW(L"LOCALAPPDATA", folder_.c_str());
}

RecordFolder::~RecordFolder() {
  SetEnvironmentVariableW(L"LOCALAPPDATA", previous_.empty() ? nullptr : previous_.c_str());
}

std::vector<record::Row> RecordFolder::Rows() const {
  // A new Store on each call, so the rows come from the journal on disk and not from what the
  // program holds in memory.
  record::Store store{record::Journal(Utf8(Journal()))};
  const std::vector<record::Damage> damage = store.Open();
  if (!damage.empty()) throw Failure("the journal is damaged: " + damage.front().reason);
  return store.Rows();
}

std::string ReadWhole(const std::wstring& path) {
  // Binary mode, so line ends reach the caller as the bytes in the file.
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) throw Failure("cannot read " + Utf8(path));
  std::string text;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

int Audit(const std::wstring& path, std::string* report) {
  std::wstring command = L"\"" + Paths::calc + L"\" --check-record \"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Its standard output through a pipe, read until it ends (the program's end closes it).
  HANDLE reading = nullptr, writing = nullptr;
  // TRUE makes both pipe ends inheritable, as the child needs for its output; the reading end is
  // then taken out again, being this process's own.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  if (report) {
    if (!CreatePipe(&reading, &writing, &inherited, 0)) throw Failure("no pipe for tgdelta-calc");
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the mutable string. Handles are
  // inherited only when there is a pipe to pass on.
  const BOOL started =
      CreateProcessW(Paths::calc.c_str(), command.data(), nullptr, nullptr, report ? TRUE : FALSE,
                     0, nullptr, nullptr, &startup, &process);
  // This process's copy of the writing end must go before the reading starts: while it is open the
  // pipe never ends, and ReadFile would wait forever after the child's exit.
  if (writing) CloseHandle(writing);
  if (!started) {
    if (reading) CloseHandle(reading);
    throw Failure("tgdelta-calc.exe cannot be started");
  }
  // Read before the wait below: a child whose output fills the pipe blocks until someone reads,
  // and would never exit.
  if (report) {
    report->clear();
    char buffer[4096];
    for (DWORD got = 0; ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0;)
      report->append(buffer, got);
    CloseHandle(reading);
  }
  const DWORD waited = WaitForSingleObject(process.hProcess, 120000);
  DWORD status = 99;
  GetExitCodeProcess(process.hProcess, &status);
  // Both handles are closed before the timeout is thrown, so that path leaves none open.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) throw Failure("tgdelta-calc.exe did not finish");
  return static_cast<int>(status);
}

// The time limit turns a hung window into a failed test. Pointers in list view messages are passed
// on as they are, so they must be addresses in the window's own process.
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
  // Only a one-byte key is lowered; a Cyrillic letter takes two bytes in UTF-8 and passes
  // unchanged. The cast keeps a negative char out of tolower.
  if (key.size() == 1) key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  return key;
}

void ChooseFromSystemMenu(Program& p, form::RecordAction action) {
  p.Key(VK_SPACE, kAlt);
  p.Key(VK_UP);  // from the first item round to the last: Open record
  // Add stands directly above Open, so this relies on the order of the two items.
  if (action == form::RecordAction::Add) p.Key(VK_UP);
  p.Key(VK_RETURN);
}

std::string StatusOf(const Program& p) {
  HWND record = RecordWindowOf(p, false);
  if (!record) throw Failure("no record window");
  return WindowTextOf(GetDlgItem(record, win32::kRecordStatus));
}

void SeedPointHistories(const RecordFolder& folder) {
  record::Journal journal(Utf8(folder.Journal()));
  std::vector<record::Change> changes;
  // tg is in hundredths of a percent and must stay within 0-99: 45 becomes "0.45", but 100 would
  // become "0.100". cx is in whole pF, 1040 becoming "1040.0".
  const auto add = [&](const std::string& when, const std::string& object, const std::string& point,
                       const std::string& kV, int tg, int cx) {
    record::Change change;
    change.row.id = record::NewId();
    change.row.when = when;
    change.row.context.object = object;
    change.row.context.connection = point;
    change.row.context.voltage = kV;
    char figure[16];
    std::snprintf(figure, sizeof figure, "0.%02d", tg);
    change.row.measurement.tg = figure;
    change.row.measurement.cx = std::to_string(cx) + ".0";
    changes.push_back(change);
  };
  const char* const objects[] = {"\xD0\xA2-1", "\xD0\xA2-2", "\xD0\xA2-3"};  // Т-1...
  const char* const points[] = {"CH", "CL", "CHL"};
  // The nesting fixes the row numbers: 9d + 3o + p + 1. For d = 3, o = 2, p = 2 that is row 36, at
  // 09:08 in 2026, with tg 30 + 27 + 4 + 2 = 63 and Cx 1000 + 200 + 20 + 45 = 1265. The minute o *
  // 3 + p stays within 0-8, so one digit is enough.
  for (int d = 0; d < 4; ++d)
    for (int o = 0; o < 3; ++o)
      for (int p = 0; p < 3; ++p)
        add(std::to_string(2023 + d) + "-05-10T09:0" + std::to_string(o * 3 + p) + ":00+03:00",
            objects[o], points[p], "10", 30 + 3 * d * d + 2 * o + p,
            1000 + 100 * o + 10 * p + 5 * d * d);
  // Each entry is kV, tg in hundredths, Cx. Minutes 30-33 put the series after that day's other
  // tests, so its 8 kV row is the newest of all.
  const int series[][3] = {{2, 45, 1040}, {4, 48, 1041}, {6, 51, 1042}, {8, 55, 1044}};
  for (int i = 0; i < 4; ++i)
    add("2026-05-10T09:3" + std::to_string(i) + ":00+03:00", objects[0], points[0],
        std::to_string(series[i][0]), series[i][1], series[i][2]);
  const std::string error = journal.AppendAll(changes);
  if (!error.empty()) throw Failure("the record cannot be written: " + error);
}

namespace {

// A buffer in the memory of a window's process, for the messages whose answers a list view
// writes through a pointer.
class BufferOf {
 public:
  BufferOf(HWND window, SIZE_T size) : size_(size) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    process_ =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!process_) throw Failure("the program's memory cannot be opened");
    remote_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!remote_) {
      // A constructor that throws gets no destructor call, so the process handle is closed here.
      CloseHandle(process_);
      throw Failure("no memory in the program's process");
    }
  }
  ~BufferOf() {
    VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  BufferOf(const BufferOf&) = delete;
  BufferOf& operator=(const BufferOf&) = delete;

  // An address in the other process: it may go into a message or a struct, but must not be
  // dereferenced here.
  char* Remote(SIZE_T offset = 0) const { return remote_ + offset; }
  void Write(SIZE_T offset, const void* data, SIZE_T size) const {
    // Cut at the buffer's end. The offset must not exceed size_, or the unsigned difference wraps
    // round to a huge count.
    WriteProcessMemory(process_, remote_ + offset, data, std::min(size, size_ - offset), nullptr);
  }
  void Read(SIZE_T offset, void* data, SIZE_T size) const {
    ReadProcessMemory(process_, remote_ + offset, data, std::min(size, size_ - offset), nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  char* remote_ = nullptr;
  SIZE_T size_;
};

// In characters, with the terminating zero: a longer text arrives cut to 255.
constexpr int kTextLength = 256;

// The text a list view wrote after `offset` in `buffer`.
std::string TextIn(const BufferOf& buffer, SIZE_T offset) {
  wchar_t text[kTextLength] = {};
  buffer.Read(offset, text, sizeof text);
  text[kTextLength - 1] = 0;
  return Utf8(text);
}

}  // namespace

std::vector<std::string> Headings(HWND list) {
  // The struct lies at offset 0 and its text right behind it. The struct is copied byte for byte,
  // so both processes must lay it out alike, with pointers of the same size.
  const BufferOf buffer(list, sizeof(LVCOLUMNW) + kTextLength * sizeof(wchar_t));
  std::vector<std::string> headings;
  for (int c = 0;; ++c) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = reinterpret_cast<wchar_t*>(buffer.Remote(sizeof(LVCOLUMNW)));
    column.cchTextMax = kTextLength;
    buffer.Write(0, &column, sizeof column);
    // The columns are not counted beforehand: the message answers FALSE for an index past the
    // last, which ends the loop.
    if (!Ask(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c),
             reinterpret_cast<LPARAM>(buffer.Remote())))
      break;
    headings.push_back(TextIn(buffer, sizeof(LVCOLUMNW)));
  }
  return headings;
}

std::vector<std::vector<std::string>> CellsOf(HWND list) {
  const int columns =
      static_cast<int>(Ask(reinterpret_cast<HWND>(Ask(list, LVM_GETHEADER)), HDM_GETITEMCOUNT));
  const int rows = static_cast<int>(Ask(list, LVM_GETITEMCOUNT));
  const BufferOf buffer(list, sizeof(LVITEMW) + kTextLength * sizeof(wchar_t));
  // A negative count would turn into a huge size in the cast.
  std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(std::max(rows, 0)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      LVITEMW item{};
      item.iSubItem = c;
      item.pszText = reinterpret_cast<wchar_t*>(buffer.Remote(sizeof(LVITEMW)));
      item.cchTextMax = kTextLength;
      buffer.Write(0, &item, sizeof item);
      // Empties the text left by the previous cell, which would otherwise be read again if the
      // list view wrote nothing for this one.
      const wchar_t nothing = 0;
      buffer.Write(sizeof(LVITEMW), &nothing, sizeof nothing);
      // The row travels in wParam and the column in iSubItem.
      Ask(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r),
          reinterpret_cast<LPARAM>(buffer.Remote()));
      cells[static_cast<std::size_t>(r)].push_back(TextIn(buffer, sizeof(LVITEMW)));
    }
  return cells;
}

texts::Language InInterfaceLanguage::Expected() {
  wchar_t lang[64] = {};
  GetEnvironmentVariableW(L"LANG", lang, 64);
  // A test of the beginning only: "ru_RU.UTF-8" gives Russian; an unset LANG leaves the buffer
  // empty and gives English.
  return std::wstring(lang).rfind(L"ru", 0) == 0 ? texts::Language::Russian
                                                 : texts::Language::English;
}

}  // namespace tgdelta::win32test
