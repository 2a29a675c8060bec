// The journal and the store on disk: the format read back, damaged files survived, writers
// killed mid-append, two writers at once, and the failures an operator meets (a folder that
// cannot be written, a full disk), each with its message and nothing earlier lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "record/csv.h"
#include "record/journal.h"
#include "record/store.h"
#include "record_testing.h"

namespace tgdelta::record {
namespace {

using testing::ReadAll;
using testing::ReadBytes;
using testing::SampleRow;
using testing::TempFolder;
using testing::WriteBytes;

Change ChangeOf(Change::Kind kind, const Row& row) {
  Change change;
  change.kind = kind;
  change.row = row;
  return change;
}

std::vector<std::string> AddedIds(const LoadResult& loaded) {
  std::vector<std::string> ids;
  for (const Change& change : loaded.changes) {
    if (change.kind == Change::Kind::Add) ids.push_back(change.row.id);
  }
  return ids;
}

std::string DamageText(const LoadResult& loaded) {
  std::string text;
  for (const Damage& d : loaded.damage)
    text +=
        "line " + std::to_string(d.line) + " @" + std::to_string(d.offset) + ": " + d.reason + "\n";
  return text;
}

TEST(RecordJournal, RoundTrip) {
  TempFolder folder;
  const std::string path = folder / "data/tgdelta/record.journal";
  Journal journal(path);
  const LoadResult missing = journal.Load();
  EXPECT_TRUE(missing.changes.empty() && missing.damage.empty() && missing.refused.empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "data")) << "a load creates nothing";

  std::vector<Change> written;
  for (int i = 0; i < 6; ++i) written.push_back(ChangeOf(Change::Kind::Add, SampleRow(i)));
  Row edited = written[2].row;
  edited.context.note = "изменено\\n не перевод строки";
  edited.assessment = {"161,0", "1.1", "Таблица 3", "0.7"};
  written.push_back(ChangeOf(Change::Kind::Edit, edited));
  written.push_back(ChangeOf(Change::Kind::Delete, written[3].row));
  written.push_back(ChangeOf(Change::Kind::Restore, written[3].row));
  for (const Change& change : written) ASSERT_EQ(journal.Append(change), "");

  const LoadResult loaded = journal.Load();
  EXPECT_EQ(DamageText(loaded), "");
  ASSERT_EQ(loaded.changes.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const Change& want = written[i];
    const Change& got = loaded.changes[i];
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.row.id, want.row.id) << i;
    if (want.kind == Change::Kind::Add) {
      EXPECT_EQ(got.row, want.row) << i;
    }
    if (want.kind == Change::Kind::Edit) {
      EXPECT_EQ(got.row.context, want.row.context);
      EXPECT_EQ(got.row.assessment, want.row.assessment);
    }
  }

  // The bytes: the header, then one line a change, nothing but its own line ends.
  const std::string bytes = ReadBytes(path);
  EXPECT_TRUE(bytes.starts_with("tgdelta record 1\n"));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + static_cast<long>(written.size()));
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat((folder / "data/tgdelta").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A line exactly as documented (its CRC-32 computed by another implementation).
  Row named;
  named.id = "0123456789abcdef";
  ASSERT_EQ(journal.Append(ChangeOf(Change::Kind::Delete, named)), "");
  EXPECT_TRUE(ReadBytes(path).ends_with("\nD\t0123456789abcdef\t33f75790\n"));

  // What another window appended is read from where the last look ended.
  const LoadResult more = journal.LoadFrom(loaded.endOffset, loaded.endLine);
  ASSERT_EQ(more.changes.size(), 1u);
  EXPECT_EQ(more.changes[0].row.id, "0123456789abcdef");
  EXPECT_EQ(more.endLine, loaded.endLine + 1);
  EXPECT_EQ(more.endOffset, static_cast<std::int64_t>(ReadBytes(path).size()));
}

TEST(RecordJournal, LargerThanOneReadPiece) {
  // Rows with long notes, so that lines straddle the pieces the file is read in.
  TempFolder folder;
  Journal journal(folder / "large.journal");
  std::vector<Change> changes;
  for (int i = 0; i < 9000; ++i) {
    changes.push_back(ChangeOf(Change::Kind::Add, SampleRow(i)));
    changes.back().row.context.note = std::string(static_cast<std::size_t>(100 + i % 333), 'x');
  }
  ASSERT_EQ(journal.AppendAll(changes), "");
  ASSERT_GT(std::filesystem::file_size(journal.Path()), 3u << 20);
  { std::ofstream(journal.Path(), std::ios::binary | std::ios::app) << "A\t0123"; }
  const LoadResult loaded = journal.Load();
  ASSERT_EQ(loaded.changes.size(), changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i) ASSERT_EQ(loaded.changes[i].row, changes[i].row);
  ASSERT_EQ(loaded.damage.size(), 1u);
  EXPECT_EQ(loaded.damage[0].line, 9002);
  EXPECT_EQ(loaded.endOffset,
            static_cast<std::int64_t>(std::filesystem::file_size(journal.Path())));
}

// A journal of `count` added rows; its bytes and where each line starts.
struct Sample {
  std::vector<Row> rows;
  std::string bytes;
  std::vector<std::size_t> starts;  // starts[0] is the header's, starts[i] row i-1's, then size
};

Sample MakeSample(const TempFolder& folder, int count) {
  Sample sample;
  Journal journal(folder / "sample.journal");
  for (int i = 0; i < count; ++i) {
    sample.rows.push_back(SampleRow(i));
    EXPECT_EQ(journal.Append(ChangeOf(Change::Kind::Add, sample.rows.back())), "");
  }
  sample.bytes = ReadBytes(journal.Path());
  for (std::size_t at = 0; at < sample.bytes.size(); at = sample.bytes.find('\n', at) + 1)
    sample.starts.push_back(at);
  sample.starts.push_back(sample.bytes.size());
  return sample;
}

std::vector<std::string> IdsOf(const std::vector<Row>& rows) {
  std::vector<std::string> ids;
  for (const Row& row : rows) ids.push_back(row.id);
  return ids;
}

TEST(RecordJournal, CutAtEveryByteOfTheLastRows) {
  TempFolder folder;
  const Sample sample = MakeSample(folder, 6);
  const std::string path = folder / "cut.journal";
  Journal journal(path);
  for (std::size_t cut = sample.starts[5]; cut < sample.bytes.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    WriteBytes(path, sample.bytes.substr(0, cut));
    // The rows whose line end made it to the disk.
    std::vector<Row> intact;
    for (std::size_t i = 0; i < sample.rows.size(); ++i) {
      if (sample.starts[i + 2] <= cut) intact.push_back(sample.rows[i]);
    }
    const bool torn =
        std::find(sample.starts.begin(), sample.starts.end(), cut) == sample.starts.end();
    const LoadResult loaded = journal.Load();
    EXPECT_EQ(AddedIds(loaded), IdsOf(intact));
    ASSERT_EQ(loaded.damage.size(), torn ? 1u : 0u) << DamageText(loaded);
    if (torn) {
      EXPECT_EQ(loaded.damage[0].line, static_cast<std::int64_t>(intact.size()) + 2);
      EXPECT_EQ(loaded.damage[0].offset,
                static_cast<std::int64_t>(sample.starts[intact.size() + 1]));
      EXPECT_NE(loaded.damage[0].reason.find("cut short"), std::string::npos);
    }
    // The next writer ends the torn line and goes on after it: the torn line stays reported (or,
    // when only its line end was missing, is whole again), the new row is kept.
    const Row next = SampleRow(99);
    ASSERT_EQ(journal.Append(ChangeOf(Change::Kind::Add, next)), "");
    const LoadResult after = journal.Load();
    const bool whole = torn && sample.bytes[cut] == '\n';
    if (whole) intact.push_back(sample.rows[intact.size()]);
    intact.push_back(next);
    EXPECT_EQ(AddedIds(after), IdsOf(intact));
    EXPECT_EQ(after.damage.size(), torn && !whole ? 1u : 0u) << DamageText(after);
  }
}

TEST(RecordJournal, DamagedRowsAreReportedAndSkipped) {
  TempFolder folder;
  const Sample sample = MakeSample(folder, 5);
  const std::string path = folder / "damaged.journal";
  Journal journal(path);
  std::vector<Row> others = sample.rows;
  others.erase(others.begin() + 2);

  // A torn row: the first half of row 3's line, then the rows after it.
  const std::size_t start = sample.starts[3];
  const std::size_t end = sample.starts[4];
  WriteBytes(path, sample.bytes.substr(0, start + (end - start) / 2) + sample.bytes.substr(end));
  LoadResult loaded = journal.Load();
  EXPECT_EQ(AddedIds(loaded), IdsOf(others));
  ASSERT_EQ(loaded.damage.size(), 1u);
  EXPECT_EQ(loaded.damage[0].line, 4);
  EXPECT_EQ(loaded.damage[0].offset, static_cast<std::int64_t>(start));

  // Every byte of row 3's line changed in turn, to a neighbour value, a line end, a TAB or a
  // backslash: the other rows are kept, the damage reported.
  for (std::size_t at = start; at < end; ++at) {
    for (const char to : {static_cast<char>(sample.bytes[at] ^ 1), '\n', '\t', '\\'}) {
      if (to == sample.bytes[at]) continue;
      std::string bytes = sample.bytes;
      bytes[at] = to;
      WriteBytes(path, bytes);
      loaded = journal.Load();
      std::vector<std::string> ids = AddedIds(loaded);
      SCOPED_TRACE("byte " + std::to_string(at) + " to " + std::to_string(to) + "\n" +
                   DamageText(loaded));
      EXPECT_FALSE(loaded.damage.empty());
      // Only a changed line end leaves row 3 itself intact.
      if (at == end - 1 && ids.size() == sample.rows.size()) {
        EXPECT_EQ(ids, IdsOf(sample.rows));
      } else {
        EXPECT_EQ(ids, IdsOf(others));
      }
    }
  }
}

TEST(RecordJournal, FilesOfOtherKinds) {
  TempFolder folder;
  const std::string path = folder / "other.journal";
  Journal journal(path);
  const Row row = SampleRow(1);

  // Empty: an empty record, and the first change makes it a journal.
  WriteBytes(path, "");
  LoadResult loaded = journal.Load();
  EXPECT_TRUE(loaded.changes.empty() && loaded.damage.empty() && loaded.refused.empty());
  ASSERT_EQ(journal.Append(ChangeOf(Change::Kind::Add, row)), "");
  EXPECT_EQ(AddedIds(journal.Load()), std::vector<std::string>{row.id});

  // A header that a crash cut short: reported; the next writer starts the journal anew.
  WriteBytes(path, "tgdelta rec");
  loaded = journal.Load();
  EXPECT_TRUE(loaded.changes.empty() && loaded.refused.empty());
  EXPECT_EQ(loaded.damage.size(), 1u);
  ASSERT_EQ(journal.Append(ChangeOf(Change::Kind::Add, row)), "");
  loaded = journal.Load();
  EXPECT_EQ(AddedIds(loaded), std::vector<std::string>{row.id});
  EXPECT_TRUE(loaded.damage.empty()) << DamageText(loaded);

  // Another version, or no journal at all: nothing read, nothing written.
  for (const std::string& bytes : {std::string("tgdelta record 2\nD\t0123456789abcdef\t33f75790\n"),
                                   std::string("No.,Date and time\r\n1,2\r\n"),
                                   std::string("\xEF\xBB\xBFtgdelta record 1\n")}) {
    WriteBytes(path, bytes);
    loaded = journal.Load();
    EXPECT_FALSE(loaded.refused.empty()) << bytes;
    EXPECT_NE(loaded.refused.find(path), std::string::npos) << loaded.refused;
    EXPECT_TRUE(loaded.changes.empty());
    EXPECT_EQ(journal.Append(ChangeOf(Change::Kind::Add, row)), loaded.refused);
    EXPECT_EQ(ReadBytes(path), bytes);
  }
  WriteBytes(path, "tgdelta record 2\n");
  EXPECT_NE(journal.Load().refused.find("another version"), std::string::npos);

  // Lines whose checksum is right but whose content is not a change (CRC-32 by another
  // implementation): each reported, the intact ones around them kept.
  WriteBytes(path,
             "tgdelta record 1\n"
             "X\t0123456789abcdef\t01ad7282\n"
             "D\t0123456789abcdef\t33f75790\n"
             "A\t0123456789abcdef\tonly two\te4292f3e\n"
             "R\t0123456789abcdef\\q\t907e0a47\n"
             "D\t\tac10205a\n"
             "D\t0123456789abcdef\t33f75791\n"
             "D\t0123456789abcdef\n");
  loaded = journal.Load();
  ASSERT_EQ(loaded.changes.size(), 1u);
  EXPECT_EQ(loaded.changes[0].kind, Change::Kind::Delete);
  ASSERT_EQ(loaded.damage.size(), 6u) << DamageText(loaded);
  const std::vector<std::pair<int, std::string>> expected = {
      {2, "unknown kind"}, {4, "fields"},   {5, "escape"},
      {6, "no row id"},    {7, "checksum"}, {8, "no checksum"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(loaded.damage[i].line, expected[i].first);
    EXPECT_NE(loaded.damage[i].reason.find(expected[i].second), std::string::npos)
        << loaded.damage[i].reason;
  }
}

// A writer process: appends rows one after the other and reports the id of each row the journal
// acknowledged, until `count` rows (or for ever, when count is 0).
pid_t StartWriter(const std::string& path, int count, const std::string& name, int report) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  Journal journal(path);
  for (int i = 0; count == 0 || i < count; ++i) {
    Row row = SampleRow(i);
    row.context.object = name;
    row.context.note = std::to_string(i);
    if (!journal.Append(ChangeOf(Change::Kind::Add, row)).empty()) ::_exit(3);
    const std::string line = row.id + "\n";
    if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(4);
  }
  ::_exit(0);
}

TEST(RecordJournal, KillNineNeverLosesAnAcknowledgedRow) {
  TempFolder folder;
  const std::string path = folder / "killed.journal";
  std::mt19937 random(20261215);
  std::set<std::string> acknowledged;
  constexpr int kKills = 60;
  for (int round = 0; round < kKills; ++round) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t writer = StartWriter(path, 0, "writer", pipe[1]);
    ASSERT_GT(writer, 0);
    ::close(pipe[1]);
    // The kill lands at a random moment after the writer's first acknowledged row, so that
    // every round puts acknowledged rows at risk however slowly the writer starts (a
    // sanitizer's start-up takes longer than the whole window of random moments).
    std::string ids;
    char c = 0;
    while (ids.find('\n') == std::string::npos && ::read(pipe[0], &c, 1) == 1) ids += c;
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    ids += ReadAll(pipe[0]);
    ::close(pipe[0]);
    for (std::size_t at = 0; at < ids.size(); at = ids.find('\n', at) + 1) {
      if (ids.find('\n', at) == std::string::npos) break;  // cut off by the kill
      acknowledged.insert(ids.substr(at, 16));
    }
  }
  const LoadResult loaded = Journal(path).Load();
  const std::vector<std::string> ids = AddedIds(loaded);
  const std::set<std::string> found(ids.begin(), ids.end());
  EXPECT_EQ(found.size(), ids.size()) << "a row appears twice";
  for (const std::string& id : acknowledged) EXPECT_TRUE(found.contains(id)) << id << " lost";
  EXPECT_LE(loaded.damage.size(), static_cast<std::size_t>(kKills)) << DamageText(loaded);
  EXPECT_GT(acknowledged.size(), 0u);
  std::cout << acknowledged.size() << " rows acknowledged over " << kKills << " kills, "
            << ids.size() << " found, " << loaded.damage.size() << " torn lines reported\n";
}

TEST(RecordJournal, TwoWritersAtOnce) {
  TempFolder folder;
  const std::string path = folder / "shared.journal";
  constexpr int kRows = 150;
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t first = StartWriter(path, kRows, "first", pipe[1]);
  const pid_t second = StartWriter(path, kRows, "second", pipe[1]);
  ::close(pipe[1]);
  const std::string acknowledged = ReadAll(pipe[0]);
  ::close(pipe[0]);
  for (pid_t writer : {first, second}) {
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(std::count(acknowledged.begin(), acknowledged.end(), '\n'), 2 * kRows);
  const LoadResult loaded = Journal(path).Load();
  EXPECT_EQ(DamageText(loaded), "");
  ASSERT_EQ(loaded.changes.size(), 2u * kRows);
  // Each writer's rows all there, in the order it wrote them.
  std::map<std::string, int> next;
  for (const Change& change : loaded.changes) {
    EXPECT_EQ(change.row.context.note, std::to_string(next[change.row.context.object]++));
  }
  EXPECT_EQ(next["first"], kRows);
  EXPECT_EQ(next["second"], kRows);
}

Measurement MeasurementOf(const std::string& tg) {
  Measurement m;
  m.readings = {"0.012", "1000", "", ""};
  m.tg = tg;
  m.cx = "161.4";
  return m;
}

std::vector<std::string> TgsOf(const Store& store) {
  std::vector<std::string> tgs;
  for (const Row& row : store.Rows()) tgs.push_back(row.measurement.tg);
  return tgs;
}

TEST(RecordStore, TwoWindowsOnOneJournal) {
  TempFolder folder;
  const std::string path = folder / "tgdelta/record.journal";
  Store a{Journal(path)};
  Store b{Journal(path)};
  EXPECT_TRUE(a.Open().empty());
  EXPECT_TRUE(b.Open().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "tgdelta")) << "opening creates nothing";

  // A window redraws its rows only when it took changes from the others: its own, read back
  // from the journal, are none.
  ASSERT_EQ(a.Add(MeasurementOf("1")), "");
  a.Refresh();
  EXPECT_EQ(a.ChangesTaken(), 0u);
  ASSERT_EQ(b.Add(MeasurementOf("2")), "");
  ASSERT_EQ(a.Add(MeasurementOf("3")), "");
  EXPECT_TRUE(a.Refresh().empty());
  EXPECT_EQ(a.ChangesTaken(), 1u);
  EXPECT_TRUE(b.Refresh().empty());
  EXPECT_EQ(TgsOf(a), (std::vector<std::string>{"1", "3", "2"}));
  EXPECT_EQ(TgsOf(b), (std::vector<std::string>{"2", "1", "3"}));
  for (const Row& row : a.Rows()) EXPECT_TRUE(row.saved);

  // A delete in one window, its undo, an edit: each seen by the other.
  ASSERT_EQ(b.Delete({a.Rows()[0].id}), "");
  a.Refresh();
  EXPECT_EQ(TgsOf(a), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(a.ChangesTaken(), 2u);
  ASSERT_TRUE(b.CanUndoDelete());
  ASSERT_EQ(b.UndoDelete(), "");
  a.Refresh();
  EXPECT_EQ(TgsOf(a), (std::vector<std::string>{"1", "3", "2"}));
  EXPECT_EQ(a.ChangesTaken(), 3u);
  Context context;
  context.object = "Ввод 110 кВ";
  ASSERT_EQ(a.Edit(b.Rows()[0].id, context, {"160", "", "", ""}), "");
  a.Refresh();
  EXPECT_EQ(a.ChangesTaken(), 3u);
  const std::uint64_t takenByB = b.ChangesTaken();
  b.Refresh();  // its own delete and undo, and the edit
  EXPECT_EQ(b.ChangesTaken(), takenByB + 1);
  EXPECT_EQ(b.Rows()[0].context, context);
  EXPECT_EQ(b.Rows()[0].assessment.cref, "160");

  // A third window reads the journal's order.
  Store c{Journal(path)};
  EXPECT_TRUE(c.Open().empty());
  EXPECT_EQ(TgsOf(c), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(c.Rows()[1].context, context);
}

TEST(RecordStore, DeleteUndoAndTheNextContext) {
  TempFolder folder;
  const std::string path = folder / "record.journal";
  Store store{Journal(path)};
  store.Open();
  Context context;
  context.object = "Т-1";
  context.connection = "CHL";
  context.temperature = "20";
  context.note = "первый";
  store.SetNextContext(context);
  for (const char* tg : {"1", "2", "3", "4", "5"}) ASSERT_EQ(store.Add(MeasurementOf(tg)), "");
  EXPECT_EQ(store.Rows()[4].context, context);
  const std::vector<Row> rows = store.Rows();
  ASSERT_EQ(store.Delete({rows[1].id, rows[3].id}), "");
  ASSERT_EQ(store.Delete({rows[0].id}), "");
  EXPECT_EQ(TgsOf(store), (std::vector<std::string>{"3", "5"}));
  ASSERT_EQ(store.UndoDelete(), "");
  EXPECT_EQ(TgsOf(store), (std::vector<std::string>{"1", "3", "5"}));
  ASSERT_EQ(store.UndoDelete(), "");
  EXPECT_EQ(TgsOf(store), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_FALSE(store.CanUndoDelete());
  ASSERT_EQ(store.Delete({rows[2].id}), "");

  Store reopened{Journal(path)};
  EXPECT_TRUE(reopened.Open().empty());
  EXPECT_EQ(TgsOf(reopened), (std::vector<std::string>{"1", "2", "4", "5"}));
  // The next row takes the context of the last one, but not its note.
  Context expected = context;
  expected.note.clear();
  EXPECT_EQ(reopened.NextContext(), expected);
}

TEST(RecordStore, DamageIsReportedOnceAndTheRowsKept) {
  TempFolder folder;
  const std::string path = folder / "record.journal";
  Store writer{Journal(path)};
  ASSERT_EQ(writer.Add(MeasurementOf("1")), "");
  ASSERT_EQ(writer.Add(MeasurementOf("2")), "");
  Store reader{Journal(path)};
  EXPECT_TRUE(reader.Open().empty());
  // A window that crashed in the middle of its line, then a row from another.
  { std::ofstream(path, std::ios::binary | std::ios::app) << "A\t0123"; }
  const std::vector<Damage> damage = reader.Refresh();
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].line, 4);
  ASSERT_EQ(writer.Add(MeasurementOf("3")), "");
  EXPECT_TRUE(reader.Refresh().empty()) << "the same damage told twice";
  EXPECT_EQ(TgsOf(reader), (std::vector<std::string>{"1", "2", "3"}));
  Store fresh{Journal(path)};
  EXPECT_EQ(fresh.Open().size(), 1u);
  EXPECT_EQ(TgsOf(fresh), (std::vector<std::string>{"1", "2", "3"}));
}

// What an operator is told when the journal cannot be written, and what stays in the window.
void ExpectKeptUnsaved(Store& store, const std::string& message, const std::string& reason,
                       std::size_t savedBefore) {
  EXPECT_NE(message.find(reason), std::string::npos) << message;
  ASSERT_EQ(store.Rows().size(), savedBefore + 1);
  EXPECT_FALSE(store.Rows().back().saved);
  EXPECT_EQ(ImportCsv(ExportCsv(store.Rows(), CsvDialect::DecimalPoint)).rows.size(),
            savedBefore + 1)
      << "an unsaved row is exported like any other";
}

TEST(RecordFailures, AFolderThatCannotBeMade) {
  TempFolder folder;
  WriteBytes(folder / "data", "a file where the data folder should be");
  const std::string path = folder / "data/tgdelta/record.journal";
  Store store{Journal(path)};
  // Told at once when the record is opened, and again when a row cannot be written.
  const std::vector<Damage> opened = store.Open();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].reason.find(path + ": " + std::strerror(ENOTDIR)), std::string::npos)
      << opened[0].reason;
  const std::string message = store.Add(MeasurementOf("1"));
  ExpectKeptUnsaved(store, message, std::strerror(ENOTDIR), 0);
  EXPECT_NE(message.find(folder / "data"), std::string::npos) << message;

  // Once the folder can be made, the next row is written; the one before stays in this window,
  // marked not saved, and so do its changes: nothing is rewritten behind the operator's back.
  std::filesystem::remove(folder / "data");
  ASSERT_EQ(store.Add(MeasurementOf("2")), "");
  Context context;
  context.object = "Т-3";
  EXPECT_EQ(store.Edit(store.Rows()[0].id, context, Assessment{}), "");
  EXPECT_EQ(TgsOf(store), (std::vector<std::string>{"1", "2"}));
  EXPECT_FALSE(store.Rows()[0].saved);
  EXPECT_EQ(store.Rows()[0].context, context);
  EXPECT_TRUE(store.Rows()[1].saved);
  ASSERT_EQ(store.Delete({store.Rows()[0].id}), "");
  ASSERT_EQ(store.UndoDelete(), "");
  Store reread{Journal(path)};
  EXPECT_TRUE(reread.Open().empty());
  EXPECT_EQ(TgsOf(reread), std::vector<std::string>{"2"});
  EXPECT_EQ(Journal(path).Load().changes.size(), 1u);
}

TEST(RecordFailures, DevFullGivesNoSpaceLeft) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  Store store{Journal("/dev/full")};
  store.Open();
  const std::string message = store.Add(MeasurementOf("1"));
  ExpectKeptUnsaved(store, message, std::strerror(ENOSPC), 0);
  EXPECT_NE(message.find("/dev/full"), std::string::npos) << message;
}

// Runs `body` in a child process with mounts of its own (so that nothing it mounts is seen
// elsewhere, and all of it goes with the child). The body returns "" when all its checks held,
// else what failed; "skip: ..." when this machine cannot do it.
std::string WithOwnMounts(const std::function<std::string()>& body) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    std::string report;
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      report = std::string("skip: no mounts of its own for a test process here (") +
               std::strerror(errno) + ")";
    } else {
      report = body();
    }
    if (::write(pipe[1], report.data(), report.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string report = ReadAll(pipe[0]);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended with status " + std::to_string(status) + ": " + report;
  return report;
}

#define CHECK_OR_SAY(condition, what) \
  if (!(condition)) return std::string(what)

TEST(RecordFailures, ReadOnlyFolder) {
  TempFolder folder;
  const std::string path = folder / "tgdelta/record.journal";
  {
    Store store{Journal(path)};
    for (const char* tg : {"1", "2", "3"}) ASSERT_EQ(store.Add(MeasurementOf(tg)), "");
  }
  const std::string before = ReadBytes(path);
  const auto scenario = [&]() -> std::string {
    Store store{Journal(path)};
    CHECK_OR_SAY(store.Open().empty(), "damage reported in a read-only folder");
    CHECK_OR_SAY(store.Rows().size() == 3, "the rows were not read");
    const std::string added = store.Add(MeasurementOf("4"));
    CHECK_OR_SAY(added.find(path) != std::string::npos, "no file named: " + added);
    CHECK_OR_SAY(added.find(std::strerror(EROFS)) != std::string::npos ||
                     added.find(std::strerror(EACCES)) != std::string::npos,
                 "no reason given: " + added);
    CHECK_OR_SAY(store.Rows().size() == 4 && !store.Rows()[3].saved, "the new row not kept");
    Context context;
    context.object = "Т-2";
    const std::string edited = store.Edit(store.Rows()[0].id, context, Assessment{});
    CHECK_OR_SAY(!edited.empty() && !store.Rows()[0].saved, "an edit that failed looks saved");
    CHECK_OR_SAY(store.Rows()[0].context.object == "Т-2", "the edit is not shown");
    const std::string csv = ExportCsv(store.Rows(), CsvDialect::DecimalComma);
    CHECK_OR_SAY(ImportCsv(csv).rows.size() == 4, "the export lost a row");
    Store reread{Journal(path)};
    CHECK_OR_SAY(reread.Open().empty() && reread.Rows().size() == 3, "earlier rows damaged");
    // A journal in a folder not yet made there.
    Store fresh{Journal(folder / "tgdelta/new/record.journal")};
    const std::string made = fresh.Add(MeasurementOf("5"));
    CHECK_OR_SAY(made.find("folder") != std::string::npos, "no folder named: " + made);
    return "ok: " + added;
  };
  std::string report;
  if (::geteuid() != 0) {
    // An ordinary user: the permissions are what keeps the folder and file from being written.
    ::chmod(path.c_str(), 0400);
    ::chmod((folder / "tgdelta").c_str(), 0500);
    report = scenario();
    ::chmod((folder / "tgdelta").c_str(), 0700);
  } else {
    // Root writes through permissions: the folder is made read-only by a mount instead.
    report = WithOwnMounts([&]() -> std::string {
      const std::string target = folder / "tgdelta";
      if (::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return std::string("skip: cannot make a read-only mount here (") + std::strerror(errno) +
               ")";
      return scenario();
    });
  }
  if (report.starts_with("skip:")) GTEST_SKIP() << report;
  EXPECT_TRUE(report.starts_with("ok: ")) << report;
  std::cout << "read-only folder: " << report << "\n";
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(RecordFailures, FullDisk) {
  TempFolder folder;
  const std::string disk = folder / "disk";
  ASSERT_TRUE(std::filesystem::create_directory(disk));
  const std::string report = WithOwnMounts([&]() -> std::string {
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
      return std::string("skip: cannot mount a small tmpfs here (") + std::strerror(errno) + ")";
    const std::string path = disk + "/tgdelta/record.journal";
    Store store{Journal(path)};
    store.Open();
    std::string message;
    std::size_t saved = 0;
    for (int i = 0; i < 5000 && message.empty(); ++i) {
      message = store.Add(MeasurementOf(std::to_string(i)));
      if (message.empty()) ++saved;
    }
    CHECK_OR_SAY(!message.empty(), "the disk never filled");
    CHECK_OR_SAY(message.find(std::strerror(ENOSPC)) != std::string::npos, "reason: " + message);
    CHECK_OR_SAY(message.find(path) != std::string::npos, "no file named: " + message);
    CHECK_OR_SAY(store.Rows().size() == saved + 1 && !store.Rows().back().saved,
                 "the row that did not fit is not kept");
    CHECK_OR_SAY(
        ImportCsv(ExportCsv(store.Rows(), CsvDialect::DecimalPoint)).rows.size() == saved + 1,
        "the export lost a row");
    Store reread{Journal(path)};
    const std::vector<Damage> damage = reread.Open();
    CHECK_OR_SAY(damage.empty(), "damage after a full disk: " + damage.front().reason);
    CHECK_OR_SAY(
        reread.Rows().size() == saved,
        "rows lost: " + std::to_string(reread.Rows().size()) + " of " + std::to_string(saved));
    for (std::size_t i = 0; i < saved; ++i)
      CHECK_OR_SAY(reread.Rows()[i].measurement.tg == std::to_string(i), "row changed");
    return "ok: " + std::to_string(saved) + " rows, then: " + message;
  });
  if (report.starts_with("skip:")) GTEST_SKIP() << report;
  EXPECT_TRUE(report.starts_with("ok: ")) << report;
  std::cout << "full disk: " << report << "\n";
}

}  // namespace
}  // namespace tgdelta::record
