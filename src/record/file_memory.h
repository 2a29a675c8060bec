// Where the journal's file operations have no file system (the web page): each "file" is a text
// held in memory, which the page fills from the browser's storage and whose appended bytes it
// stores there in turn.
#pragma once

#include <string>

namespace tgdelta::record::file {

// The text held for `path` (created empty when asked for the first time).
std::string& MemoryFile(const std::string& path);

}  // namespace tgdelta::record::file
