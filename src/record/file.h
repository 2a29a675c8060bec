// The few file operations the journal needs, one implementation per operating system
// (file_posix.cpp, file_win32.cpp). Every failure is returned as a message for the operator that
// names the file and the system's reason; an empty message is success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tgdelta::record::file {

// The folder of the user's own data files: $XDG_DATA_HOME (~/.local/share when unset) on POSIX
// systems, %LOCALAPPDATA% on Windows.
std::string UserDataFolder();

// The folder separator of the system.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// A hint that a large block of memory about to be filled (the rows of a record) is best mapped
// in large pages: on a system where each first touch of a page is costly, a record of 100,000
// rows opens twice as fast. Does nothing where the system has no such hint.
void PreferLargePages(void* data, std::size_t bytes);

// Puts the file `from` in the place of `to` (replacing it) in one step, the folder's entries
// synced where the system can: a file written whole under another name and then put in place
// is never seen half written.
std::string Replace(const std::string& from, const std::string& to);
// Removes a file; a file that is not there is no failure.
std::string Remove(const std::string& path);

// A file read, or its end, under a shared lock so that no append is seen half done.
struct ReadResult {
  bool exists = false;  // false: no such file (not an error: an empty record)
  std::string data;     // ReadFrom: the bytes from the offset asked for to the end
  std::int64_t size = 0;
  std::string error;
};

// The bytes from `offset` to the end of the file, handed to `each` in order in pieces of at most
// `piece` bytes, with the number of bytes to come in all (so that a large file is never held
// whole).
ReadResult ReadPieces(const std::string& path, std::int64_t offset, std::size_t piece,
                      const std::function<void(std::string_view piece, std::int64_t total)>& each);

// The bytes from `offset` to the end of the file, in `data`.
inline ReadResult ReadFrom(const std::string& path, std::int64_t offset) {
  std::string data;
  ReadResult result = ReadPieces(path, offset, std::size_t{1} << 20,
                                 [&](std::string_view piece, std::int64_t total) {
                                   if (data.empty()) data.reserve(static_cast<std::size_t>(total));
                                   data.append(piece);
                                 });
  result.data = std::move(data);
  return result;
}

// A file opened for appending under an exclusive lock, released when it is destroyed.
class Appender {
 public:
  Appender() = default;
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;
  ~Appender();

  // Creates the missing folders (only the user may enter them) and the file, opens it for
  // appending and locks it against every other writer and reader.
  std::string Open(const std::string& path);
  // Creates the file anew (emptied when it is there; readable as the user's files usually are)
  // for a file written whole: its folder must be there unless `makeFolders`.
  std::string OpenFresh(const std::string& path, bool makeFolders);
  // Whether Open created the file (so that the folder must be synced too).
  bool Created() const { return created_; }

  std::string Size(std::int64_t& size);
  // Up to `count` bytes from `offset` (fewer at the end of the file).
  std::string ReadAt(std::int64_t offset, std::int64_t count, std::string& out);
  // Cuts the file back to `size` bytes: only ever what this writer failed to append in full, or
  // a header cut short by a crash, so that no line is ever seen half written.
  std::string Truncate(std::int64_t size);
  // Appends all of `bytes` at the end of the file.
  std::string Write(std::string_view bytes);
  // Flushes the file's data to the device, and when it was created, the folders' entries too.
  std::string Sync();

 private:
  std::string path_;
  bool created_ = false;
  std::vector<std::string> syncFolders_;  // folders whose entries Open changed
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace tgdelta::record::file
