// The record as a face shows it: the rows in the order they were added, the context the next
// row takes, the operator's actions on them (add, edit, delete, undo a delete) and each action's
// outcome. Every action goes to the journal first; a row that could not be written stays in the
// record, marked not saved, and is exported like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "record/journal.h"
#include "record/passport_book.h"
#include "record/record.h"

namespace tgdelta::record {

class Store {
 public:
  explicit Store(Journal journal);

  // Reads the journal (at most once; later calls pick up what other windows appended). Returns
  // the damage found, for the operator, empty when the journal was intact; a journal that could
  // not be read at all is one entry of line 0 with the system's message. Creates nothing. When
  // the next context is still empty, it becomes the last row's (without its note).
  std::vector<Damage> Open();
  // The refusal of the journal (another format or version), empty when it is ours.
  const std::string& Refused() const { return refused_; }

  // Rows that are not deleted, in the order they were added (this window's first, then the ones
  // other windows added as they are picked up; after a restart, the journal's order).
  const std::vector<Row>& Rows() const { return rows_; }

  // The context the next added row takes; kept until changed.
  const Context& NextContext() const { return next_; }
  void SetNextContext(const Context& context) { next_ = context; }

  // The object passports the rows take their Cref and limit from, and whose test plans step the
  // next row's test point (not owned; none: rows take nothing).
  void UsePassports(PassportBook* passports) { passports_ = passports; }

  // Adds the measurement as a new row with the next context, now. Returns an empty string when
  // it is on disk, else the message of the failure (the row is then kept, not saved). With
  // passports, the row takes its object's and test point's Cref and limit (the passports'
  // journal says which it took), and the next row's test point steps to the next point of the
  // object's plan.
  std::string Add(const Measurement& measurement);
  // Why the passports' journal did not note which figures the last row took ("" when it did).
  const std::string& TakenError() const { return takenError_; }
  // Changes a row's context and assessment (never its measurement). A row whose addition could
  // not be written is changed in this window only; a saved row whose change could not be written
  // is marked not saved until a later change of it is written.
  std::string Edit(const std::string& id, const Context& context, const Assessment& assessment);
  // Deletes rows; `UndoDelete` brings back the rows of the last delete not yet undone.
  std::string Delete(const std::vector<std::string>& ids);
  bool CanUndoDelete() const { return !undo_.empty(); }
  std::string UndoDelete();

  // Picks up the changes other windows appended to the journal since the last look; returns
  // the damage found in them (not reported before).
  std::vector<Damage> Refresh();
  // Grows when Open or Refresh took a change of the rows from the journal (this window's own
  // changes, read back, mostly count none): a face redraws its rows only when it grew.
  std::uint64_t ChangesTaken() const { return changesTaken_; }

 private:
  std::vector<Damage> Load();
  class Applier;
  // The place of a shown row in `rows_`, -1 when it is not shown.
  std::ptrdiff_t IndexOf(const std::string& id) const;
  Row* Find(const std::string& id);
  // Puts restored rows back in their places among the shown ones.
  void PutBack(std::vector<Row>& restored);
  // Gives a new id its place after every row known; false when the id is known.
  bool Remember(const std::string& id) {
    if (!order_.emplace(id, nextOrder_).second) return false;
    ++nextOrder_;
    return true;
  }
  std::int64_t OrderOf(const Row& row) const { return order_.at(row.id); }
  std::vector<Damage> Unreported(std::vector<Damage> damage);

  Journal journal_;
  PassportBook* passports_ = nullptr;
  std::string takenError_;
  std::string refused_;
  bool opened_ = false;
  std::int64_t offset_ = 0;
  std::uint64_t changesTaken_ = 0;
  std::int64_t line_ = 0;
  Context next_;
  std::vector<Row> rows_;     // in the order of `order_`
  std::vector<Row> deleted_;  // kept so that a delete can be undone
  std::vector<std::vector<std::string>> undo_;
  // Every row id known, deleted or not, with its place in the order the rows were added.
  std::unordered_map<std::string, std::int64_t> order_;
  std::int64_t nextOrder_ = 0;
  // Rows whose addition could not be written: their later changes stay in this window too.
  std::unordered_set<std::string> unwritten_;
  std::vector<Damage> pending_;                // found by a load that had no one to tell yet
  std::unordered_set<std::int64_t> reported_;  // offsets of the damage already reported
};

}  // namespace tgdelta::record
