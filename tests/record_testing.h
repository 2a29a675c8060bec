// What the record's tests share: a folder of their own and rows with awkward texts.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "record/record.h"

namespace tgdelta::record::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tgdelta-record-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Reads everything a child wrote to the pipe until it closed it.
inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A row as the window would add it; `n` varies the texts. Its context holds Cyrillic,
// separators, quotes, escapes and line ends.
inline Row SampleRow(int n) {
  Row row;
  row.id = NewId();
  row.when = "2026-12-15T19:33:" + std::to_string(10 + n % 50) + "+03:00";
  row.context.object = "Трансформатор Т-" + std::to_string(n);
  row.context.connection = n % 2 == 0 ? "CHL" : "C1";
  row.context.voltage = "10";
  row.context.temperature = n % 3 == 0 ? "23,5" : "-4";
  row.context.humidity = "65";
  row.context.note = "фаза \"A\"; ввод, 110 кВ\tтаб\\обратная\r\nстрока " + std::to_string(n);
  row.measurement.twoPhase = n % 2 == 1;
  row.measurement.co50_7 = n % 4 != 3;
  row.measurement.r4_3183 = n % 5 != 4;
  row.measurement.readings = {"0.012", "1000", row.measurement.twoPhase ? "0.0121" : "",
                              row.measurement.twoPhase ? "1002" : ""};
  row.measurement.tg = "1.20";
  row.measurement.cx = "161.4";
  row.assessment.cref = n % 2 == 0 ? "160" : "";
  row.assessment.k = n % 3 == 0 ? "1.15" : "";
  row.assessment.kTable = n % 3 == 0 ? "таблица Б.1" : "";
  row.assessment.limit = "0.5";
  row.saved = true;
  return row;
}

}  // namespace tgdelta::record::testing
