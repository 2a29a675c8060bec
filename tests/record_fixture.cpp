// Writes the record files the audit of tgdelta-calc is tried on, into the folder given:
//   good.journal         rows added with the figures the computation gives, one edited, one deleted
//                        (Cyrillic texts, every kind of figure, a Cx in exponent form)
//   good-point.csv       its export, decimal point
//   good-comma.csv       its export, decimal comma
//   good-ru-point.csv    its export from a Russian window (heading row, modes, verdicts), decimal
//   good-ru-comma.csv    point and decimal comma
//   passports.journal    two object passports
//   wrong.journal        the same rows, row 2's tg δ never right (one digit off from the start)
#include <cstdio>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "cli/batch.h"
#include "record/csv.h"
#include "record/file.h"
#include "record/passport_book.h"
#include "record/store.h"

namespace {

using tgdelta::record::Measurement;

Measurement Computed(std::vector<std::string> readings, bool co50_7, bool r4_3183) {
  Measurement m;
  m.twoPhase = readings.size() == 4;
  m.co50_7 = co50_7;
  m.r4_3183 = r4_3183;
  for (std::size_t i = 0; i < readings.size(); ++i) m.readings[i] = readings[i];
  tgdelta::BatchOptions options;
  options.co50_7 = co50_7;
  options.r4_3183 = r4_3183;
  tgdelta::CalcState state;
  std::string out;
  tgdelta::ComputeLine(readings, options, state, out);
  m.tg = out.substr(0, out.find('\t'));
  m.cx = out.substr(out.find('\t') + 1, out.find('\n') - out.find('\t') - 1);
  return m;
}

bool Write(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

bool MakeJournal(const std::string& path, bool wrongRow2, std::vector<tgdelta::record::Row>* rows) {
  std::remove(path.c_str());
  tgdelta::record::Store store{tgdelta::record::Journal(path)};
  store.Open();
  tgdelta::record::Context context;
  context.object = "Трансформатор Т-1";
  context.connection = "CHL";
  context.voltage = "10";
  context.temperature = "23,5";
  context.humidity = "65";
  context.note = "=A1+1, не формула";
  store.SetNextContext(context);
  std::vector<Measurement> measurements = {
      Computed({"0.012", "1000"}, true, true),
      Computed({"0.012", "1000", "0.0121", "1002"}, true, true),
      Computed({"0.01", "2000"}, true, true),
      Computed({"1.234", "1000"}, false, false),
      Computed({"-0.5", "100"}, true, true),
      Computed({"0.012", "0.00000000000000000000000000000001"}, true, true),  // Cx in E form
  };
  if (wrongRow2) measurements[1].tg = "1.21";
  for (const Measurement& m : measurements) {
    if (!store.Add(m).empty()) return false;
  }
  context.note = "повторить; \"после\" ремонта";
  if (!store.Edit(store.Rows()[1].id, context, {"160", "1.1", "табл. 1", "0.5"}).empty())
    return false;
  if (!store.Delete({store.Rows()[2].id}).empty()) return false;
  if (rows != nullptr) *rows = store.Rows();
  return true;
}

bool MakePassports(const std::string& path) {
  std::remove(path.c_str());
  tgdelta::record::PassportBook book{
      tgdelta::record::Journal(path, tgdelta::record::JournalOf::Passports)};
  tgdelta::record::ObjectPassport passport;
  passport.name = "Трансформатор Т-1";
  passport.year = "1987";
  passport.points = {{"CH", "1000", tgdelta::record::ReferenceSource::Nameplate, "", "", "0.5"},
                     {"CHL", "", tgdelta::record::ReferenceSource::None, "", "", "0.7"}};
  if (!book.Save(passport).empty()) return false;
  passport.name = "Ввод фазы А";
  return book.Save(passport).empty();
}

}  // namespace

int main(int argc, char** argv) {
  tgdelta::FpuReset();
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_fixture FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::vector<tgdelta::record::Row> rows;
  const bool ok =
      MakeJournal(folder + "/good.journal", false, &rows) &&
      MakeJournal(folder + "/wrong.journal", true, nullptr) &&
      Write(folder + "/good-point.csv",
            tgdelta::record::ExportCsv(rows, tgdelta::record::CsvDialect::DecimalPoint)) &&
      Write(folder + "/good-comma.csv",
            tgdelta::record::ExportCsv(rows, tgdelta::record::CsvDialect::DecimalComma)) &&
      Write(folder + "/good-ru-point.csv",
            tgdelta::record::ExportCsv(rows, tgdelta::record::CsvDialect::DecimalPoint, {},
                                       tgdelta::texts::Language::Russian)) &&
      MakePassports(folder + "/passports.journal") &&
      Write(folder + "/good-ru-comma.csv",
            tgdelta::record::ExportCsv(rows, tgdelta::record::CsvDialect::DecimalComma, {},
                                       tgdelta::texts::Language::Russian));
  if (!ok) std::fprintf(stderr, "record_fixture: cannot write the files in %s\n", folder.c_str());
  return ok ? 0 : 1;
}
