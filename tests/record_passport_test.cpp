// Object passports: kept in their own journal with the rows' guarantees, picked up by a second
// window, taken by new rows, stepping the test plan; the rows' journal stays as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "record/csv.h"
#include "record/passport_book.h"
#include "record/store.h"
#include "record_testing.h"

namespace tgdelta::record {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

ObjectPassport Bushing(std::string name) {
  ObjectPassport p;
  p.name = std::move(name);
  p.type = "ГКТII-60-110/1000\tввод";
  p.serial = "№ 1234\nвторая строка";
  p.year = "1987";
  p.ratedVoltage = "110";
  p.place = "ПС «Северная», яч. 5 \\ ОРУ";
  p.note = "";
  p.points = {{"C1", "405", ReferenceSource::Nameplate, "0.35", "20", "0.7"},
              {"C2", "", ReferenceSource::None, "", "", "1.0"},
              {"C3", "1210,5", ReferenceSource::Commissioning, "", "", ""}};
  return p;
}

TEST(RecordPassports, KeptOnDiskAndPickedUpByAnotherWindow) {
  TempFolder folder;
  const std::string path = folder / "passports.journal";
  PassportBook first{Journal(path, JournalOf::Passports)};
  PassportBook second{Journal(path, JournalOf::Passports)};
  EXPECT_TRUE(first.Refresh().empty());
  EXPECT_EQ(ReadBytes(path), "") << "nothing is written before the first passport";
  ASSERT_EQ(first.Save(Bushing("Ввод фазы А")), "");
  ASSERT_EQ(first.Save(Bushing("Ввод фазы B")), "");
  EXPECT_TRUE(ReadBytes(path).starts_with("tgdelta passports 1\n"));
  EXPECT_TRUE(second.Refresh().empty());
  ASSERT_EQ(second.Objects().size(), 2u);
  EXPECT_EQ(second.Objects()[0], Bushing("Ввод фазы А"));
  // Saved again under the same name in other case and blanks: one passport, replaced.
  ObjectPassport changed = Bushing("  ввод ФАЗЫ  а ");
  changed.points.pop_back();
  ASSERT_EQ(second.Save(changed), "");
  first.Refresh();
  ASSERT_EQ(first.Objects().size(), 2u);
  EXPECT_EQ(first.Find("Ввод фазы А")->points.size(), 2u);
  EXPECT_EQ(first.Find("ввод фазы а"), first.Find("ВВОД ФАЗЫ А"));
  EXPECT_EQ(first.Find("Ввод фазы C"), nullptr);
  // A fresh window reads the same.
  PassportBook third{Journal(path, JournalOf::Passports)};
  third.Refresh();
  EXPECT_EQ(third.Objects(), first.Objects());
}

TEST(RecordPassports, DamageAndTornLinesAreReportedAndTheRestKept) {
  TempFolder folder;
  const std::string path = folder / "passports.journal";
  {
    PassportBook book{Journal(path, JournalOf::Passports)};
    ASSERT_EQ(book.Save(Bushing("Т-1")), "");
    ASSERT_EQ(book.Save(Bushing("Т-2")), "");
  }
  const std::string whole = ReadBytes(path);
  const std::size_t lastLine = whole.rfind('\n', whole.size() - 2) + 1;
  // Cut at every byte of the last passport: the first one always stays.
  for (std::size_t cut = lastLine; cut < whole.size(); ++cut) {
    WriteBytes(path, whole.substr(0, cut));
    PassportBook book{Journal(path, JournalOf::Passports)};
    const std::vector<Damage> damage = book.Refresh();
    ASSERT_EQ(book.Objects().size(), 1u) << cut;
    EXPECT_EQ(book.Objects()[0], Bushing("Т-1"));
    EXPECT_LE(damage.size(), 1u);
    // The next save after the torn line is read back whole.
    ASSERT_EQ(book.Save(Bushing("Т-3")), "");
    PassportBook after{Journal(path, JournalOf::Passports)};
    after.Refresh();
    ASSERT_NE(after.Find("Т-3"), nullptr) << cut;
    EXPECT_EQ(*after.Find("Т-3"), Bushing("Т-3"));
  }
  // A byte changed inside the first passport: it is reported at its line and byte, the second
  // is kept.
  std::string changed = whole;
  changed[changed.find("1987")] = '2';
  WriteBytes(path, changed);
  PassportBook book{Journal(path, JournalOf::Passports)};
  const std::vector<Damage> damage = book.Refresh();
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].line, 2);
  EXPECT_EQ(damage[0].offset, static_cast<std::int64_t>(whole.find('\n') + 1));
  ASSERT_EQ(book.Objects().size(), 1u);
  EXPECT_EQ(book.Objects()[0].name, "Т-2");
}

TEST(RecordPassports, EachJournalRefusesTheOthersKind) {
  TempFolder folder;
  Store rows{Journal(folder / "record.journal")};
  rows.Open();
  Measurement m;
  m.readings = {"0.012", "1000", "", ""};
  m.tg = "1.20";
  m.cx = "161.4";
  ASSERT_EQ(rows.Add(m), "");
  PassportBook asPassports{Journal(folder / "record.journal", JournalOf::Passports)};
  asPassports.Refresh();
  EXPECT_NE(asPassports.Refused(), "");
  EXPECT_NE(asPassports.Save(Bushing("Т-1")), "") << "never written into the rows' journal";
  PassportBook passports{Journal(folder / "passports.journal", JournalOf::Passports)};
  ASSERT_EQ(passports.Save(Bushing("Т-1")), "");
  EXPECT_NE(Journal(folder / "passports.journal").Load().refused, "");
  EXPECT_EQ(Journal::PassportsPath(folder / "record.journal"), folder / "passports.journal");
}

TEST(RecordPassports, RowsTakeTheirPointsFiguresAndStepThroughThePlan) {
  TempFolder folder;
  const std::string rowsPath = folder / "record.journal";
  const std::string before = "tgdelta record 1\n";
  PassportBook passports{Journal(Journal::PassportsPath(rowsPath), JournalOf::Passports)};
  ASSERT_EQ(passports.Save(Bushing("Ввод А")), "");
  Store store{Journal(rowsPath)};
  store.UsePassports(&passports);
  store.Open();
  Context next;
  next.object = " ввод  а";
  next.connection = "c1";
  store.SetNextContext(next);
  Measurement m;
  m.readings = {"0.012", "1000", "", ""};
  m.tg = "1.20";
  m.cx = "161.4";
  const struct {
    const char* connection;  // of the row added
    const char* cref;
    const char* limit;
    Taken taken;
  } kSteps[] = {
      {"c1", "405", "0.7", {true, true}},
      {"C2", "", "1.0", {false, true}},
      {"C3", "1210,5", "", {true, false}},
      {"C1", "405", "0.7", {true, true}},  // after the last point the first again
  };
  for (const auto& step : kSteps) {
    ASSERT_EQ(store.Add(m), "");
    const Row& row = store.Rows().back();
    EXPECT_EQ(row.context.connection, step.connection);
    EXPECT_EQ(row.assessment.cref, step.cref);
    EXPECT_EQ(row.assessment.limit, step.limit);
    EXPECT_EQ(passports.TakenOf(row.id), step.taken) << step.connection;
    EXPECT_EQ(store.TakenError(), "");
  }
  // A point outside the plan stays; an object without a passport takes nothing.
  next.connection = "CL";
  store.SetNextContext(next);
  ASSERT_EQ(store.Add(m), "");
  EXPECT_EQ(store.NextContext().connection, "CL");
  EXPECT_EQ(store.Rows().back().assessment.cref, "");
  next.object = "Т-9";
  next.connection = "C1";
  store.SetNextContext(next);
  ASSERT_EQ(store.Add(m), "");
  EXPECT_EQ(store.Rows().back().assessment.limit, "");
  EXPECT_EQ(passports.TakenOf(store.Rows().back().id), Taken{});
  // The rows' journal is a version 1 journal of rows only, read without damage.
  const std::string journal = ReadBytes(rowsPath);
  EXPECT_TRUE(journal.starts_with(before));
  const LoadResult loaded = Journal(rowsPath).Load();
  EXPECT_TRUE(loaded.damage.empty());
  EXPECT_EQ(loaded.changes.size(), 6u);
  for (const Change& change : loaded.changes) EXPECT_EQ(change.kind, Change::Kind::Add);
  // What the rows took is read back by a fresh window.
  PassportBook again{Journal(Journal::PassportsPath(rowsPath), JournalOf::Passports)};
  again.Refresh();
  EXPECT_EQ(again.TakenOf(store.Rows()[1].id), (Taken{false, true}));
}

}  // namespace
}  // namespace tgdelta::record

namespace tgdelta::record {
namespace {

TEST(RecordPassports, ExportedOneLineATestPointInEitherDialectAndLanguage) {
  ObjectPassport empty;
  empty.name = "=Т-2";
  const std::vector<ObjectPassport> passports = {Bushing("Ввод А"), empty};
  const std::string point =
      ExportPassportsCsv(passports, CsvDialect::DecimalPoint, texts::Language::English);
  EXPECT_TRUE(point.starts_with(
      "\xEF\xBB\xBFObject,Type,Serial number,Year of manufacture,\"Rated voltage, kV\","
      "\"Place (substation, bay)\",Note,Test point,Cref pF,Cref from,Factory tg δ %,at °C,"
      "tg δ limit %\r\n"))
      << point;
  EXPECT_NE(point.find(",C1,405,nameplate,0.35,20,0.7\r\n"), std::string::npos);
  EXPECT_NE(point.find(",C2,,,,,1.0\r\n"), std::string::npos);
  EXPECT_NE(point.find(",C3,1210.5,commissioning test,,,\r\n"), std::string::npos);
  EXPECT_NE(point.find("\r\n'=Т-2,,,,,,,,,,,,\r\n"), std::string::npos) << "a formula guarded";
  const std::string comma =
      ExportPassportsCsv(passports, CsvDialect::DecimalComma, texts::Language::Russian);
  EXPECT_TRUE(comma.starts_with("\xEF\xBB\xBFОбъект;Тип;Заводской номер;"));
  EXPECT_NE(comma.find(";C3;1210,5;приёмо-сдаточные испытания;;;\r\n"), std::string::npos);
  EXPECT_NE(comma.find("\"№ 1234\nвторая строка\""), std::string::npos);
}

// A window saving passports one after another is killed at random moments: every passport it
// was told is on disk is read back whole (its latest saved version), the torn last line at most
// reported once a kill.
TEST(RecordPassports, KillNineNeverLosesASavedPassport) {
  TempFolder folder;
  const std::string path = folder / "passports.journal";
  std::mt19937 random(20270101);
  std::map<std::string, std::string> saved;  // object -> the serial number it was saved with
  constexpr int kKills = 30;
  for (int round = 0; round < kKills; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(pipe[0]);
      PassportBook book{Journal(path, JournalOf::Passports)};
      book.Refresh();
      for (int i = 0;; ++i) {
        ObjectPassport p = Bushing("Ввод " + std::to_string(i % 7));
        p.serial = std::to_string(round) + "-" + std::to_string(i);
        if (!book.Save(p).empty()) ::_exit(3);
        const std::string line = p.name + "\t" + p.serial + "\n";
        if (::write(pipe[1], line.data(), line.size()) != static_cast<ssize_t>(line.size()))
          ::_exit(4);
      }
    }
    ::close(pipe[1]);
    std::string told;
    char c = 0;
    while (told.find('\n') == std::string::npos && ::read(pipe[0], &c, 1) == 1) told += c;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    told += testing::ReadAll(pipe[0]);
    ::close(pipe[0]);
    for (std::size_t at = 0; told.find('\n', at) != std::string::npos;
         at = told.find('\n', at) + 1) {
      const std::string line = told.substr(at, told.find('\n', at) - at);
      saved[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
    }
  }
  PassportBook back{Journal(path, JournalOf::Passports)};
  const std::vector<Damage> damage = back.Refresh();
  EXPECT_LE(damage.size(), static_cast<std::size_t>(kKills));
  ASSERT_FALSE(saved.empty());
  for (const auto& [object, serial] : saved) {
    const ObjectPassport* p = back.Find(object);
    ASSERT_NE(p, nullptr) << object << " lost";
    // The one told last, or one saved after it that the kill cut off from its report.
    const auto order = [](const std::string& text) {
      return std::pair{std::stoi(text.substr(0, text.find('-'))),
                       std::stoi(text.substr(text.find('-') + 1))};
    };
    EXPECT_GE(order(p->serial), order(serial)) << object;
    ObjectPassport expected = Bushing(object);
    expected.serial = p->serial;
    EXPECT_EQ(*p, expected) << object;
  }
}

}  // namespace
}  // namespace tgdelta::record
