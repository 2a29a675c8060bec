// POSIX systems: the streams already carry bytes, the arguments arrive as the bytes typed.
#include "cli/platform.h"

namespace tgdelta {

void UseBinaryStandardStreams() {}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace tgdelta
