// The journal's file operations over texts held in memory (file_memory.h): no locks are needed,
// as one page runs one thread; durability is the page's, which stores what was appended.
#include "record/file_memory.h"

#include <algorithm>
#include <map>

#include "record/file.h"

namespace tgdelta::record::file {

namespace {

// Keeps each file as a string in one map keyed by path, built on first use and shared by the free
// functions and the Appender methods. An Appender holds the path and looks its text up again at
// each call, so the text outlives it. Looking up with [] creates a missing text, so code that must
// tell a missing file from an empty one uses find.
std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;
  return files;
}

}  // namespace

// The reference stays good while other paths are added, as std::map does not move its entries;
// removing this path ends it.
std::string& MemoryFile(const std::string& path) {
  return Files()[path];
}

std::string UserDataFolder() {
  return "browser";
}

void PreferLargePages(void* data, std::size_t bytes) {
  (void)data;
  (void)bytes;
}

std::string Replace(const std::string& from, const std::string& to) {
  Files()[to] = std::move(Files()[from]);
  Files().erase(from);
  return {};
}

std::string Remove(const std::string& path) {
  Files().erase(path);
  return {};
}

ReadResult ReadPieces(const std::string& path, std::int64_t offset, std::size_t piece,
                      const std::function<void(std::string_view piece, std::int64_t total)>& each) {
  ReadResult result;
  const auto found = Files().find(path);
  if (found == Files().end()) return result;
  result.exists = true;
  const std::string& text = found->second;
  result.size = static_cast<std::int64_t>(text.size());
  // An offset at or past the end still reports the file's size, but `each` is not called.
  if (offset >= result.size) return result;
  const std::string_view rest = std::string_view(text).substr(static_cast<std::size_t>(offset));
  // `piece` must be above zero, as the loop advances by it. With 10 bytes, offset 4 and piece 4,
  // `each` gets 4 bytes, then 2, with a total of 6 both times.
  for (std::size_t at = 0; at < rest.size(); at += piece)
    each(rest.substr(at, piece), static_cast<std::int64_t>(rest.size()));
  return result;
}

Appender::~Appender() {
  fd_ = -1;
}

std::string Appender::Open(const std::string& path) {
  path_ = path;
  syncFolders_.clear();
  // Must come before the lookup below, which creates the entry.
  created_ = Files().find(path) == Files().end();
  Files()[path];
  return {};
}

std::string Appender::OpenFresh(const std::string& path, bool) {
  path_ = path;
  syncFolders_.clear();
  created_ = true;
  Files()[path].clear();
  return {};
}

std::string Appender::Size(std::int64_t& size) {
  size = static_cast<std::int64_t>(Files()[path_].size());
  return {};
}

std::string Appender::ReadAt(std::int64_t offset, std::int64_t count, std::string& out) {
  const std::string& text = Files()[path_];
  // Held to the text's length because substr throws when it starts past the end; a count that is
  // too long it shortens itself.
  const auto from = std::min(text.size(), static_cast<std::size_t>(offset));
  out = text.substr(from, static_cast<std::size_t>(count));
  return {};
}

std::string Appender::Truncate(std::int64_t size) {
  std::string& text = Files()[path_];
  // The smaller of the two, so that resize never lengthens the text with zero bytes.
  text.resize(std::min(text.size(), static_cast<std::size_t>(size)));
  return {};
}

std::string Appender::Write(std::string_view bytes) {
  Files()[path_].append(bytes);
  return {};
}

std::string Appender::Sync() {
  return {};
}

}  // namespace tgdelta::record::file
