// The journal's file operations on POSIX systems: open(2) with O_APPEND, flock(2), fsync(2).
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "record/file.h"
#include "record/texts.h"

namespace tgdelta::record::file {

namespace {

// Reads and writes files through descriptors guarded by flock, which binds only those who take the
// lock too. An Appender takes the exclusive lock when it opens its file and holds it until its
// destructor closes the descriptor; ReadPieces holds a shared one for the length of its read.
// Opening collects in syncFolders_ the folders whose entries may have changed, and Sync flushes
// them after the file's own data. Failures come back as messages built from errno.
std::string Failure(texts::Text what, const std::string& path, int error) {
  return texts::Format(what, {path, std::strerror(error)});
}

// The part before the last slash: "/a/b" gives "/a", "/a" gives "/" and "a" gives ".", so the
// result can always be opened as a folder.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates every missing folder of `folder`, readable only by the user. Each created folder's
// parent is listed in `changed` (its entries must be synced).
std::string MakeFolders(const std::string& folder, std::vector<std::string>& changed) {
  // Works from the deepest folder up to the first that exists, then creates downwards. With only
  // "a" there, "a/b/c" makes "a/b" (listing "a"), then "a/b/c" (listing "a/b").
  struct stat st;
  if (folder.empty() || ::stat(folder.c_str(), &st) == 0) return {};
  if (errno != ENOENT) return Failure(texts::Text::CannotOpenFolder, folder, errno);
  const std::string parent = Folder(folder);
  // "/" and "." are their own parents; without this test the recursion would not end there.
  if (parent != folder) {
    if (std::string error = MakeFolders(parent, changed); !error.empty()) return error;
  }
  // EEXIST means another process made the folder since the stat; its parent is listed all the
  // same.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Failure(texts::Text::CannotCreateFolder, folder, errno);
  changed.push_back(parent);
  return {};
}

std::string SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failure(texts::Text::CannotOpenFolder, folder, errno);
  // Some file systems cannot sync a folder (EINVAL): their entries are then as safe as they get.
  const bool failed = ::fsync(fd) != 0 && errno != EINVAL;
  // Kept before close, which may change errno.
  const int error = errno;
  ::close(fd);
  return failed ? Failure(texts::Text::CannotFlushFolder, folder, error) : std::string();
}

// flock, retried when a signal interrupts the wait.
bool Lock(int fd, int operation) {
  // Without LOCK_NB the call waits until the other holders let go.
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

void PreferLargePages(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only the large pages that lie wholly inside the block.
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // Rounds the start up and the end down to 2 MiB. A block from 3 MiB to 9 MiB gives 4 to 8 MiB,
  // two large pages; a block too small to hold one gives `to` at or below `from`, and nothing is
  // asked for.
  const std::uintptr_t from = (begin + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t to = (begin + bytes) & ~(kLarge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return data;  // a relative one is to be ignored
  const char* home = std::getenv("HOME");
  // Without a usable HOME the folder comes from the user's entry in the password database.
  if (home == nullptr || home[0] == '\0') {
    const struct passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : "";
  }
  return std::string(home) + "/.local/share";
}

std::string Replace(const std::string& from, const std::string& to) {
  // rename swaps the entry in one step but only within one file system, so `from` must lie on the
  // same one as `to`.
  if (::rename(from.c_str(), to.c_str()) != 0)
    return Failure(texts::Text::CannotReplace, to, errno);
  // A message from here comes after the rename: the new file is already in place, only its entry
  // may not have reached the device.
  return SyncFolder(Folder(to));
}

std::string Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    return Failure(texts::Text::CannotWrite, path, errno);
  return {};
}

ReadResult ReadPieces(const std::string& path, std::int64_t offset, std::size_t piece,
                      const std::function<void(std::string_view, std::int64_t)>& each) {
  ReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) result.error = Failure(texts::Text::CannotOpen, path, errno);
    return result;
  }
  result.exists = true;
  struct stat st;
  // The lock comes before fstat, so that the size is not measured in the middle of a locked
  // append.
  if (!Lock(fd, LOCK_SH)) {
    result.error = Failure(texts::Text::CannotLock, path, errno);
  } else if (::fstat(fd, &st) != 0) {
    result.error = Failure(texts::Text::CannotRead, path, errno);
  } else {
    result.size = st.st_size;
    // No larger than what is left to read: 10 remaining bytes need a buffer of 10 even when
    // `piece` is 1 MiB. At or past the end it is empty and the loop does not run.
    std::string buffer(
        result.size > offset
            ? std::min<std::int64_t>(result.size - offset, static_cast<std::int64_t>(piece))
            : 0,
        '\0');
    for (std::int64_t at = offset; at < result.size;) {
      const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.error = Failure(texts::Text::CannotRead, path, errno);
        break;
      }
      // The file ended before the size measured above; stopping here keeps the loop from running
      // for ever.
      if (n == 0) break;
      // The view points into a buffer that the next read overwrites, so `each` must copy what it
      // wants to keep. The total stays the same from piece to piece.
      each(std::string_view(buffer.data(), static_cast<std::size_t>(n)), result.size - offset);
      at += n;
    }
  }
  ::close(fd);  // releases the lock
  return result;
}

Appender::~Appender() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Appender::Open(const std::string& path) {
  path_ = path;
  if (std::string error = MakeFolders(Folder(path), syncFolders_); !error.empty()) return error;
  // O_RDWR: the end of the file is read back under the lock (a line cut short by a crash).
  fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL makes this open succeed only when it created the file, which is how created_ is known
  // without a separate check that another process could overtake.
  if (fd_ >= 0) {
    created_ = true;
    syncFolders_.push_back(Folder(path));
  } else if (errno == EEXIST) {
    // The file was there already, so its folder's entries need no sync.
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  }
  if (fd_ < 0) return Failure(texts::Text::CannotOpen, path, errno);
  if (!Lock(fd_, LOCK_EX)) return Failure(texts::Text::CannotLock, path, errno);
  return {};
}

std::string Appender::OpenFresh(const std::string& path, bool makeFolders) {
  path_ = path;
  if (makeFolders) {
    if (std::string error = MakeFolders(Folder(path), syncFolders_); !error.empty()) return error;
  }
  // Mode 0666 is narrowed by the process's umask. There is no O_APPEND here: writes go on from the
  // descriptor's own position, which starts at 0 and which pread does not move.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return Failure(texts::Text::CannotOpen, path, errno);
  // O_TRUNC does not tell whether the file is new, so its folder is listed either way.
  syncFolders_.push_back(Folder(path));
  if (!Lock(fd_, LOCK_EX)) return Failure(texts::Text::CannotLock, path, errno);
  return {};
}

std::string Appender::Size(std::int64_t& size) {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Failure(texts::Text::CannotRead, path_, errno);
  size = st.st_size;
  return {};
}

// `count` must not be negative, as it sets the size of `out`. In a file of 100 bytes, offset 90
// and count 64 read 10 bytes, then 0, and `out` is cut to 10.
std::string Appender::ReadAt(std::int64_t offset, std::int64_t count, std::string& out) {
  out.assign(static_cast<std::size_t>(count), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(texts::Text::CannotRead, path_, errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return {};
}

std::string Appender::Truncate(std::int64_t size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    return Failure(texts::Text::CannotWrite, path_, errno);
  return {};
}

std::string Appender::Write(std::string_view bytes) {
  // write may take fewer bytes than given: if 6 of 10 are taken, the next turn sends the other 4.
  // After a failure the bytes already taken stay in the file, and a caller that noted the size
  // beforehand can cut them off with Truncate.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(texts::Text::CannotWrite, path_, errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::string Appender::Sync() {
  if (::fsync(fd_) != 0) return Failure(texts::Text::CannotFlush, path_, errno);
  for (const std::string& folder : syncFolders_) {
    if (std::string error = SyncFolder(folder); !error.empty()) return error;
  }
  // Reached only when every folder was flushed, so a Sync repeated after a failure goes through
  // the whole list again, and later ones flush the file alone.
  syncFolders_.clear();
  return {};
}

}  // namespace tgdelta::record::file
