// The journal of the measurement record: one UTF-8 text file, appended to and never rewritten,
// each line one change (a row added, a row's context edited, a row deleted or restored) with a
// checksum of its own. A change is on disk (written and flushed to the device) before `Append`
// returns success. A torn or damaged line is reported by `Load` and skipped; every intact line
// before and after it is kept. Several windows may append to one journal at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record/passport.h"
#include "record/record.h"

namespace tgdelta::record {

// One change of the record, as the journal keeps it.
struct Change {
  // The rows' journal holds Add, Edit, Delete and Restore; the passports' journal beside it
  // holds Passport (an object's whole passport, replacing the one before) and Taken (which of a
  // row's figures came from its passport).
  enum class Kind { Add, Edit, Delete, Restore, Passport, Taken };
  Kind kind = Kind::Add;
  Row row;  // Add: the whole row; Edit: id, context and assessment; Delete/Restore/Taken: id
  ObjectPassport passport = {};  // Passport
  record::Taken taken = {};      // Taken
};

// The two journals: the rows (format version 1, read by every tgdelta that keeps a record) and
// the object passports, in a file of their own beside it, so that the rows' journal never holds
// a line an earlier tgdelta does not know.
enum class JournalOf { Rows, Passports };

// A part of the journal that could not be read.
struct Damage {
  std::int64_t line = 0;    // 1-based line number
  std::int64_t offset = 0;  // byte offset of the line's start
  std::string reason;       // e.g. "the line is cut short", "checksum mismatch"
};

struct LoadResult {
  std::vector<Change> changes;  // every intact change, in file order
  std::vector<Damage> damage;
  // The file is of another format or version: nothing in it was read, and nothing may be
  // appended to it (the message says which).
  std::string refused;
  // The file could not be read (the system's reason, naming the file): nothing was read.
  std::string error;
  std::int64_t endOffset = 0;  // where the next `LoadFrom` continues
  std::int64_t endLine = 0;    // the lines before `endOffset`, for the next `LoadFrom`
};

// Takes the intact changes of a load one at a time, as they are read, so that a large record is
// never held twice.
class ChangeSink {
 public:
  virtual ~ChangeSink() = default;
  // About how many changes follow (the lines read).
  virtual void Expect(std::size_t lines) { (void)lines; }
  // The next change, in file order; it may be moved from.
  virtual void Take(Change& change) = 0;
};

class Journal {
 public:
  // The journal file in the user's data folder: $XDG_DATA_HOME/tgdelta/record.journal
  // (~/.local/share when unset) on Linux, %LOCALAPPDATA%\tgdelta\record.journal on Windows.
  static std::string DefaultPath();
  // The passports' journal beside the rows' journal at `rowsPath`: passports.journal.
  static std::string PassportsPath(const std::string& rowsPath);

  explicit Journal(std::string path, JournalOf of = JournalOf::Rows);
  const std::string& Path() const { return path_; }
  JournalOf Of() const { return of_; }

  // Reads the whole journal; a missing file is an empty record. Creates nothing.
  LoadResult Load() const;
  // Reads what was appended from `offset` on (another window's changes); `line` is the number of
  // lines before it (`endLine` of the last load), so that damage is reported at its line.
  LoadResult LoadFrom(std::int64_t offset, std::int64_t line = 0) const;
  // The same, each intact change handed to `sink` (`changes` of the result stays empty).
  LoadResult LoadFrom(std::int64_t offset, std::int64_t line, ChangeSink& sink) const;

  // Appends one change durably: the folder and the file are created at the first change; the
  // line is written under an exclusive lock, flushed and synced (and the folder synced when the
  // file was new) before this returns. Returns an empty string on success, else a message for
  // the operator naming the file and the reason ("No space left on device",
  // "Permission denied"...). Nothing half-written is ever left as an intact line.
  std::string Append(const Change& change);
  // Appends several changes at once, all or none of them acknowledged together.
  std::string AppendAll(const std::vector<Change>& changes);

 private:
  std::string path_;
  JournalOf of_;
};

}  // namespace tgdelta::record
