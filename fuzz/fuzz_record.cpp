// The measurement record's readers on any bytes: a CSV file taken for an export, and a journal
// of rows or of passports. None may crash or hang; an export read back, written again and read
// once more gives the same rows; every row read derives its figures and its history.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "form/history.h"
#include "record/csv.h"
#include "record/passport_book.h"
#include "record/store.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A file of the fuzzer's own under the temporary folder, removed when it ends.
const std::string& Scratch() {
  struct File {
    std::string path;
    ~File() { ::unlink(path.c_str()); }
  };
  static const File file{[] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/tgdelta-fuzz-record-" +
           std::to_string(::getpid());
  }()};
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const tgdelta::record::CsvImport csv = tgdelta::record::ImportCsv(text);
  if (csv.error.empty()) {
    for (const tgdelta::record::Row& row : csv.rows) tgdelta::record::Derive(row);
    const std::string again = tgdelta::record::ExportCsv(csv.rows, csv.dialect, {}, csv.language);
    const tgdelta::record::CsvImport back = tgdelta::record::ImportCsv(again);
    Check(back.error.empty() && back.rows.size() == csv.rows.size());
    // The export writes a figure without the blanks around it (as a result box's leading one).
    const auto same = [](const tgdelta::record::Measurement& a,
                         const tgdelta::record::Measurement& b) {
      bool equal = a.twoPhase == b.twoPhase && a.co50_7 == b.co50_7 && a.r4_3183 == b.r4_3183 &&
                   tgdelta::record::Trimmed(a.tg) == tgdelta::record::Trimmed(b.tg) &&
                   tgdelta::record::Trimmed(a.cx) == tgdelta::record::Trimmed(b.cx);
      for (std::size_t r = 0; r < a.readings.size(); ++r)
        equal = equal &&
                tgdelta::record::Trimmed(a.readings[r]) == tgdelta::record::Trimmed(b.readings[r]);
      return equal;
    };
    for (std::size_t i = 0; i < csv.rows.size(); ++i)
      Check(same(back.rows[i].measurement, csv.rows[i].measurement));
  }

  { std::ofstream(Scratch(), std::ios::binary | std::ios::trunc) << text; }
  tgdelta::record::Store store{tgdelta::record::Journal(Scratch())};
  store.Open();
  const std::vector<tgdelta::record::Row>& rows = store.Rows();
  if (!rows.empty()) {
    const tgdelta::form::PointView view =
        tgdelta::form::ViewOfPoint(rows, rows.size() - 1, nullptr);
    Check(!view.history.rows.empty());
  }
  tgdelta::record::PassportBook passports{
      tgdelta::record::Journal(Scratch(), tgdelta::record::JournalOf::Passports)};
  passports.Refresh();
  for (const tgdelta::record::ObjectPassport& p : passports.Objects()) Check(!p.name.empty());
  return 0;
}
