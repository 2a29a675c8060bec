// The journal's file operations on Windows: CreateFileW, LockFileEx, FlushFileBuffers. Paths are
// UTF-8 in the program and UTF-16 for the system.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "record/file.h"
#include "record/texts.h"
#include "record/utf16.h"

namespace tgdelta::record::file {

namespace {

// wchar_t holds 16 bits on Windows, so each UTF-16 unit is copied across as it is and surrogate
// pairs stay whole.
std::wstring Wide(const std::string& text) {
  const std::u16string wide = Widen(text);
  return std::wstring(wide.begin(), wide.end());
}

// The system's text for an error code, without its line end and final period.
std::string Reason(DWORD error) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer,
  // hence the cast; LocalFree must release it. IGNORE_INSERTS leaves marks such as %1 alone, since
  // no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length != 0 && buffer != nullptr) text.assign(buffer, buffer + length);
  if (buffer != nullptr) LocalFree(buffer);
  // The line end follows the period, so it has to go first: "Access is denied.\r\n" ends as
  // "Access is denied".
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  if (!text.empty() && text.back() == u'.') text.pop_back();
  // A code the system has no text for still gives a usable message, such as "error 5".
  if (text.empty()) return "error " + std::to_string(error);
  return Narrow(text);
}

std::string Failure(texts::Text what, const std::string& path, DWORD error) {
  return texts::Format(what, {path, Reason(error)});
}

// The part before the last separator of either kind: "C:\a\b.txt" gives "C:\a". A bare file name
// gives an empty string, which MakeFolders takes as nothing to create.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  return path.substr(0, slash);
}

// Creates every missing folder of `folder`.
std::string MakeFolders(const std::string& folder) {
  // The recursion climbs until it meets an existing path or an empty one, then creates folders on
  // the way back. For "a\b\c" with only "a" present, it creates "a\b" and then "a\b\c".
  if (folder.empty() || GetFileAttributesW(Wide(folder).c_str()) != INVALID_FILE_ATTRIBUTES)
    return {};
  const std::string parent = Folder(folder);
  if (parent != folder) {
    if (std::string error = MakeFolders(parent); !error.empty()) return error;
  }
  // Another process may create the folder between the check above and this call, so a folder that
  // already exists counts as success.
  if (!CreateDirectoryW(Wide(folder).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    return Failure(texts::Text::CannotCreateFolder, folder, GetLastError());
  return {};
}

// The whole file, every byte that it may ever hold.
bool LockAll(HANDLE handle, DWORD flags) {
  // The zeroed structure starts the range at byte 0, and the two MAXDWORD halves give its length.
  // No flag here asks for an immediate failure, so callers passing 0 (shared) or
  // LOCKFILE_EXCLUSIVE_LOCK wait for their turn.
  OVERLAPPED overlapped{};
  return LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &overlapped) != 0;
}

// The range must match the one in LockAll exactly, or the system refuses to unlock it.
void UnlockAll(HANDLE handle) {
  OVERLAPPED overlapped{};
  UnlockFileEx(handle, 0, MAXDWORD, MAXDWORD, &overlapped);
}

// A 64-bit offset travels as two 32-bit halves: 5 GiB (0x140000000) becomes Offset 0x40000000 and
// OffsetHigh 1.
OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  overlapped.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return overlapped;
}

// Reads `out.size()` bytes from `offset`; shortens `out` at the end of the file.
bool ReadBytes(HANDLE handle, std::int64_t offset, std::string& out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // The system takes a 32-bit count, so a request is split into pieces of at most 1 GiB; 3 GiB
    // needs at least three reads.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    OVERLAPPED overlapped = At(offset + static_cast<std::int64_t>(done));
    DWORD read = 0;
    if (!ReadFile(handle, out.data() + done, chunk, &read, &overlapped)) {
      // A read that starts at the end with an explicit offset fails with this code instead of
      // returning zero bytes; both cases end the loop as success.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return false;
    }
    if (read == 0) break;
    done += read;
  }
  out.resize(done);
  return true;
}

// Sharing is left fully open, so opening does not shut out other users of the file; the locks
// taken afterwards keep readers and writers apart.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

void PreferLargePages(void*, std::size_t) {}  // large pages need a privilege on Windows

std::string UserDataFolder() {
  const wchar_t* folder = _wgetenv(L"LOCALAPPDATA");
  if (folder == nullptr || folder[0] == L'\0') folder = _wgetenv(L"APPDATA");
  if (folder == nullptr) return ".";
  const std::wstring text(folder);
  return Narrow(std::u16string(text.begin(), text.end()));
}

// WRITE_THROUGH holds the return until the move has reached the disk. Copying is not allowed as a
// fallback, so both paths must be on the same volume.
std::string Replace(const std::string& from, const std::string& to) {
  if (!MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Failure(texts::Text::CannotReplace, to, GetLastError());
  return {};
}

// A file that is already absent counts as removed.
std::string Remove(const std::string& path) {
  if (!DeleteFileW(Wide(path).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    return Failure(texts::Text::CannotWrite, path, GetLastError());
  return {};
}

// A missing file or folder is no error: the result comes back with `exists` unset and no message.
ReadResult ReadPieces(const std::string& path, std::int64_t offset, std::size_t piece,
                      const std::function<void(std::string_view, std::int64_t)>& each) {
  ReadResult result;
  const HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      result.error = Failure(texts::Text::CannotOpen, path, error);
    return result;
  }
  result.exists = true;
  LARGE_INTEGER size{};
  // Flags of 0 ask for a shared lock: several readers can hold it together, while an Appender's
  // exclusive lock makes them wait.
  if (!LockAll(handle, 0)) {
    result.error = Failure(texts::Text::CannotLock, path, GetLastError());
  } else {
    if (!GetFileSizeEx(handle, &size)) {
      result.error = Failure(texts::Text::CannotRead, path, GetLastError());
    } else {
      // The size is read under the lock and bounds the whole loop. With size 10, offset 0 and
      // piece 4, `each` gets 4, 4 and 2 bytes, and a total of 10 each time; an offset at or past
      // the end calls it not once.
      result.size = size.QuadPart;
      for (std::int64_t at = offset; at < result.size;) {
        std::string buffer(static_cast<std::size_t>(std::min<std::int64_t>(
                               result.size - at, static_cast<std::int64_t>(piece))),
                           '\0');
        if (!ReadBytes(handle, at, buffer)) {
          result.error = Failure(texts::Text::CannotRead, path, GetLastError());
          break;
        }
        if (buffer.empty()) break;
        // The view points into this pass's buffer, so `each` must copy whatever it wants to keep.
        each(buffer, result.size - offset);
        at += static_cast<std::int64_t>(buffer.size());
      }
    }
    // Unlocking explicitly frees waiting processes at once; locks left to CloseHandle may be
    // released later.
    UnlockAll(handle);
  }
  CloseHandle(handle);
  return result;
}

Appender::~Appender() {
  if (handle_ != nullptr) {
    UnlockAll(static_cast<HANDLE>(handle_));
    CloseHandle(static_cast<HANDLE>(handle_));
  }
}

std::string Appender::Open(const std::string& path) {
  path_ = path;
  if (std::string error = MakeFolders(Folder(path)); !error.empty()) return error;
  const std::wstring wide = Wide(path);
  // CREATE_NEW succeeds only if the file did not exist, which tells creation from opening in one
  // atomic step.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    created_ = true;
  } else if (GetLastError() == ERROR_FILE_EXISTS) {
    handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return Failure(texts::Text::CannotOpen, path, GetLastError());
  if (!LockAll(handle, LOCKFILE_EXCLUSIVE_LOCK)) {
    // The code is saved first because CloseHandle may overwrite it.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return Failure(texts::Text::CannotLock, path, error);
  }
  // The handle is stored only once its lock is held, so the destructor can unlock whatever it
  // finds here.
  handle_ = handle;
  return {};
}

std::string Appender::OpenFresh(const std::string& path, bool makeFolders) {
  path_ = path;
  // Without `makeFolders`, a missing folder surfaces as CannotOpen from the call below.
  if (makeFolders) {
    if (std::string error = MakeFolders(Folder(path)); !error.empty()) return error;
  }
  HANDLE handle = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return Failure(texts::Text::CannotOpen, path, GetLastError());
  if (!LockAll(handle, LOCKFILE_EXCLUSIVE_LOCK)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return Failure(texts::Text::CannotLock, path, error);
  }
  handle_ = handle;
  return {};
}

std::string Appender::Size(std::int64_t& size) {
  LARGE_INTEGER value{};
  if (!GetFileSizeEx(static_cast<HANDLE>(handle_), &value))
    return Failure(texts::Text::CannotRead, path_, GetLastError());
  size = value.QuadPart;
  return {};
}

// Reaching the end of the file is no error: `out` is then shorter than `count`, so callers must
// check its length.
std::string Appender::ReadAt(std::int64_t offset, std::int64_t count, std::string& out) {
  out.assign(static_cast<std::size_t>(count), '\0');
  if (!ReadBytes(static_cast<HANDLE>(handle_), offset, out))
    return Failure(texts::Text::CannotRead, path_, GetLastError());
  return {};
}

std::string Appender::Truncate(std::int64_t size) {
  LARGE_INTEGER position{};
  position.QuadPart = size;
  // SetEndOfFile cuts at the file pointer, so the pointer has to move first. A size beyond the end
  // extends the file. Write passes its own offsets and does not depend on where the pointer is
  // left.
  if (!SetFilePointerEx(static_cast<HANDLE>(handle_), position, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(static_cast<HANDLE>(handle_)))
    return Failure(texts::Text::CannotWrite, path_, GetLastError());
  return {};
}

std::string Appender::Write(std::string_view bytes) {
  // Every writer holds the exclusive lock: the end of the file is where this one writes.
  std::int64_t end = 0;
  if (std::string error = Size(end); !error.empty()) return error;
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    OVERLAPPED overlapped = At(end);
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data(), chunk, &written, &overlapped))
      return Failure(texts::Text::CannotWrite, path_, GetLastError());
    // The view and the offset advance together by what was really written, so a partial write
    // resumes at the right byte. If a later piece fails, the earlier ones stay in the file.
    bytes.remove_prefix(written);
    end += written;
  }
  return {};
}

// Write may leave its bytes in the system's cache, so they are durable only after this succeeds.
std::string Appender::Sync() {
  // NTFS keeps the folder's entries in its own log: flushing the file is what is needed.
  if (!FlushFileBuffers(static_cast<HANDLE>(handle_)))
    return Failure(texts::Text::CannotFlush, path_, GetLastError());
  return {};
}

}  // namespace tgdelta::record::file
