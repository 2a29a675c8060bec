// The window tests' entry: --program=PATH (tgdelta.exe), --calc=PATH (tgdelta-calc.exe),
// --hook=PATH (event_hook.dll, for the screen reader's tests) and --data=DIR (a folder for the
// record's tests), given as Unix paths (reached through the Z: drive) or Windows paths, then
// GoogleTest's own options.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "driver.h"

namespace {

std::wstring WindowsPath(const char* path) {
  std::wstring out = tgdelta::win32test::Wide(path);
  if (!out.empty() && out[0] == L'/') out = L"Z:" + out;
  for (wchar_t& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--program=", 10) == 0)
      tgdelta::win32test::Paths::program = WindowsPath(argv[i] + 10);
    else if (std::strncmp(argv[i], "--calc=", 7) == 0)
      tgdelta::win32test::Paths::calc = WindowsPath(argv[i] + 7);
    else if (std::strncmp(argv[i], "--hook=", 7) == 0)
      tgdelta::win32test::Paths::hook = WindowsPath(argv[i] + 7);
    else if (std::strncmp(argv[i], "--data=", 7) == 0)
      tgdelta::win32test::Paths::data = WindowsPath(argv[i] + 7);
  }
  if (tgdelta::win32test::Paths::program.empty()) {
    std::fprintf(stderr, "usage: %s --program=tgdelta.exe --calc=tgdelta-calc.exe\n", argv[0]);
    return 2;
  }
  return RUN_ALL_TESTS();
}
