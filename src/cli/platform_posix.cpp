// POSIX systems: the streams already carry bytes, the arguments arrive as the bytes typed.
#include <cstdlib>
#include <string_view>

#include "cli/platform.h"

namespace tgdelta {

void UseBinaryStandardStreams() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string PreferredLanguage() {
  if (const char* languages = std::getenv("LANGUAGE"); languages != nullptr && *languages != 0) {
    const std::string_view list = languages;
    return std::string(list.substr(0, list.find(':')));
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != 0) return value;
  }
  return {};
}

}  // namespace tgdelta
