/*
 * Keeps the shown rows in memory in step with a journal that other windows append to as well. Load
 * reads on from where the last complete load stopped and passes the changes through Applier, while
 * Add, Edit, Delete and UndoDelete append their own change and apply it in memory even when the
 * append fails. Those appends do not move offset_, so this window's own lines come back at the
 * next load and must do no harm when taken twice. Each id gets a rank in order_, and rows_ stays
 * sorted by it, which the lookups and the return of deleted rows depend on.
 */
#include "record/store.h"

#include <algorithm>

#include "record/file.h"
#include "record/texts.h"

namespace tgdelta::record {

namespace {

// A change that names a row only (a delete or a restore).
Change ChangeOf(Change::Kind kind, const std::string& id) {
  Change change;
  change.kind = kind;
  change.row.id = id;
  return change;
}

}  // namespace

// Applies the changes of a load as they are read. The shown rows stay in their order meanwhile:
// a deleted one is only marked, a restored one waits aside, and both are moved once at the end.
class Store::Applier : public ChangeSink {
 public:
  // gone_ runs parallel to rows_, one flag a row, so whatever adds to rows_ during a load must add
  // to gone_ too.
  explicit Applier(Store& store) : store_(store), gone_(store.rows_.size(), false) {}

  void Expect(std::size_t lines) override {
    store_.rows_.reserve(store_.rows_.size() + lines);
    // Comes after the reserve, which may move the rows to another buffer.
    file::PreferLargePages(store_.rows_.data(), store_.rows_.capacity() * sizeof(Row));
    store_.order_.reserve(store_.order_.size() + lines);
  }

  void Take(Change& change) override {
    std::vector<Row>& rows = store_.rows_;
    const std::string& id = change.row.id;
    if (change.kind == Change::Kind::Add) {
      if (!store_.Remember(id)) return;  // this window's own, or seen before
      rows.push_back(std::move(change.row));
      gone_.push_back(false);
      ++store_.changesTaken_;
      return;
    }
    // The row may be in one of three places: among the shown ones (even if marked gone), waiting
    // in restored_, or in deleted_. The binary search of IndexOf holds during the load because
    // shown rows are not moved before Finish.
    const std::ptrdiff_t at = store_.IndexOf(id);
    Row* row = at >= 0 ? &rows[static_cast<std::size_t>(at)] : nullptr;
    auto waiting = restored_.end();
    if (row == nullptr) {
      waiting = InList(restored_, id);
      if (waiting != restored_.end()) row = &*waiting;
    }
    auto deleted = store_.deleted_.end();
    if (row == nullptr) {
      deleted = InList(store_.deleted_, id);
      if (deleted == store_.deleted_.end()) return;  // a row whose addition was damaged
      row = &*deleted;
    }
    switch (change.kind) {
      case Change::Kind::Edit:
        // An edit equal to what the row already holds, such as this window's last one read back,
        // does not count as a change. Deleted rows are edited too, so that a later restore brings
        // back their latest texts.
        if (row->context == change.row.context && row->assessment == change.row.assessment) break;
        row->context = std::move(change.row.context);
        row->assessment = std::move(change.row.assessment);
        ++store_.changesTaken_;
        break;
      case Change::Kind::Delete:
        if (at >= 0) {
          gone_[static_cast<std::size_t>(at)] = true;
        } else if (waiting != restored_.end()) {
          // The row was restored and deleted again within one load. It is moved out before the
          // erase, which makes the iterator invalid. A row already in deleted_ needs nothing.
          store_.deleted_.push_back(std::move(*waiting));
          restored_.erase(waiting);
        }
        break;
      case Change::Kind::Restore:
        if (at >= 0) {
          gone_[static_cast<std::size_t>(at)] = false;
        } else if (deleted != store_.deleted_.end()) {
          // Kept aside because an insertion among the shown rows would shift their places away
          // from the flags in gone_.
          restored_.push_back(std::move(*deleted));
          store_.deleted_.erase(deleted);
        }
        break;
      case Change::Kind::Add:
      case Change::Kind::Passport:  // never in the rows' journal
      case Change::Kind::Taken:
        break;
    }
  }

  void Finish() {
    std::vector<Row>& rows = store_.rows_;
    // Deletes and restores count by what they came to: this window's own delete and its undo,
    // read back together, change nothing.
    store_.changesTaken_ +=
        static_cast<std::uint64_t>(std::count(gone_.begin(), gone_.end(), true)) + restored_.size();
    if (std::find(gone_.begin(), gone_.end(), true) != gone_.end()) {
      // One pass closes the gaps and keeps the order. With a, b, c and b gone, a stays, b goes to
      // deleted_, c moves from place 2 to 1, and kept ends at 2. A row already in its place is not
      // moved onto itself.
      std::size_t kept = 0;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (gone_[i]) {
          store_.deleted_.push_back(std::move(rows[i]));
        } else if (kept++ != i) {
          rows[kept - 1] = std::move(rows[i]);
        }
      }
      rows.resize(kept);
    }
    // Must follow the compaction: the merge changes the places in rows_, and gone_ no longer
    // matches them.
    store_.PutBack(restored_);
  }

 private:
  static std::vector<Row>::iterator InList(std::vector<Row>& list, const std::string& id) {
    return std::find_if(list.begin(), list.end(), [&](const Row& row) { return row.id == id; });
  }

  Store& store_;
  std::vector<bool> gone_;
  std::vector<Row> restored_;
};

Store::Store(Journal journal) : journal_(std::move(journal)) {}

std::vector<Damage> Store::Unreported(std::vector<Damage> damage) {
  // These entries passed through reported_ when they were found, so they are handed over
  // unfiltered; a second check would drop them.
  std::vector<Damage> fresh = std::move(pending_);
  pending_.clear();
  for (Damage& d : damage) {
    // A read failure is told every time; a damaged line once (a header cut short is read again
    // at every look until the next writer starts the journal anew).
    if (d.line == 0 || reported_.insert(d.offset).second) fresh.push_back(std::move(d));
  }
  return fresh;
}

std::vector<Damage> Store::Load() {
  Applier applier(*this);
  LoadResult loaded = journal_.LoadFrom(offset_, line_, applier);
  // Runs before the outcome is looked at, since a load that failed midway may already have marked
  // rows or set some aside, and those in restored_ would be lost with the applier.
  applier.Finish();
  if (!loaded.refused.empty()) {
    refused_ = std::move(loaded.refused);
    return Unreported({});
  }
  if (!loaded.error.empty()) return Unreported({{0, 0, std::move(loaded.error)}});
  // Moves on only after a load without error. After a failure the next load starts from the old
  // place, and additions already taken are skipped by their ids.
  offset_ = loaded.endOffset;
  line_ = loaded.endLine;
  return Unreported(std::move(loaded.damage));
}

std::vector<Damage> Store::Open() {
  // Open and Refresh hand over to each other by opened_, so either may be called first.
  if (opened_) return Refresh();
  opened_ = true;
  std::vector<Damage> damage = Load();
  // The next row is most likely of the same object as the last one (the note is its own).
  if (next_ == Context{} && !rows_.empty()) {
    next_ = rows_.back().context;
    next_.note.clear();
  }
  return damage;
}

std::vector<Damage> Store::Refresh() {
  if (!opened_) return Open();
  // A refusal lasts for the life of this store: the journal is neither read again nor appended to.
  if (!refused_.empty()) return {};
  return Load();
}

// Looks up the rank of the id, then searches rows_ for it by halves. A deleted row keeps its rank,
// so the search can land on its neighbour: with ranks 0, 1, 3 shown, rank 2 lands on 3, and the id
// check gives -1. Every row in rows_ must have been remembered, or OrderOf throws.
std::ptrdiff_t Store::IndexOf(const std::string& id) const {
  const auto known = order_.find(id);
  if (known == order_.end()) return -1;
  const auto at =
      std::lower_bound(rows_.begin(), rows_.end(), known->second,
                       [this](const Row& row, std::int64_t order) { return OrderOf(row) < order; });
  if (at == rows_.end() || at->id != id) return -1;
  return at - rows_.begin();
}

Row* Store::Find(const std::string& id) {
  const std::ptrdiff_t at = IndexOf(id);
  return at < 0 ? nullptr : &rows_[static_cast<std::size_t>(at)];
}

// Needs rows_ sorted by rank. The restored rows are sorted, appended and merged in: ranks 0, 3
// with 2, 1 restored become 0, 1, 2, 3. The caller's list is left with moved-from rows.
void Store::PutBack(std::vector<Row>& restored) {
  if (restored.empty()) return;
  const auto byOrder = [this](const Row& a, const Row& b) { return OrderOf(a) < OrderOf(b); };
  std::sort(restored.begin(), restored.end(), byOrder);
  const std::size_t before = rows_.size();
  std::move(restored.begin(), restored.end(), std::back_inserter(rows_));
  std::inplace_merge(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(before),
                     rows_.end(), byOrder);
}

std::string Store::Add(const Measurement& measurement) {
  // The rows already in the journal must get their ranks before the new one. The damage found here
  // is kept for the next Open or Refresh, as Add returns only its own failure.
  if (!opened_) pending_ = Open();
  Row row;
  row.id = NewId();
  row.when = NowLocal();
  row.context = next_;
  row.measurement = measurement;
  Taken taken;
  const ObjectPassport* passport = nullptr;
  if (passports_ != nullptr) {
    passports_->Refresh();
    passport = passports_->Find(next_.object);
    row.assessment = Completed(passport, next_, row.assessment, taken);
  }
  std::string error = refused_;
  if (error.empty()) error = journal_.Append({Change::Kind::Add, row});
  row.saved = error.empty();
  // Later edits, deletes and restores of this row write no line, as the journal has no addition
  // for them to refer to.
  if (!row.saved) unwritten_.insert(row.id);
  takenError_.clear();
  if (row.saved && (taken.cref || taken.limit)) takenError_ = passports_->MarkTaken(row.id, taken);
  // Steps on even when the row could not be written, because the row is kept all the same. The row
  // took its own context from next_ earlier.
  if (passport != nullptr) next_.connection = NextPoint(*passport, next_.connection);
  // Gives the row the highest rank, so that appending it keeps rows_ sorted, and makes the next
  // load skip its line.
  Remember(row.id);
  rows_.push_back(std::move(row));
  return error;
}

std::string Store::Edit(const std::string& id, const Context& context,
                        const Assessment& assessment) {
  Row* row = Find(id);
  if (row == nullptr) return std::string(texts::Get(texts::Text::RowGone));
  row->context = context;
  row->assessment = assessment;
  // A row that was never written stays in this window only, marked so.
  if (unwritten_.contains(id)) return {};
  // A copy, because the change is moved into the journal call while the row stays on show.
  Row change = *row;
  std::string error = refused_;
  if (error.empty()) error = journal_.Append({Change::Kind::Edit, std::move(change)});
  // The line holds the whole context and assessment: once written, the row on disk is the row
  // shown.
  row->saved = error.empty();
  return error;
}

std::string Store::Delete(const std::vector<std::string>& ids) {
  const std::unordered_set<std::string> chosen(ids.begin(), ids.end());
  std::vector<Change> changes;
  std::vector<std::string> deleted;
  // Going through the shown rows rather than the ids drops unknown and repeated ids, so that the
  // undo entry names just the rows this call removed.
  for (const Row& row : rows_) {
    if (!chosen.contains(row.id)) continue;
    deleted.push_back(row.id);
    if (!unwritten_.contains(row.id)) changes.push_back(ChangeOf(Change::Kind::Delete, row.id));
  }
  if (deleted.empty()) return {};
  // A refused journal is no failure when only unwritten rows are deleted, since nothing has to be
  // written.
  std::string error = changes.empty() ? std::string() : refused_;
  if (error.empty()) error = journal_.AppendAll(changes);
  // The rows leave the list even when the append failed; the caller learns of it by the message.
  // The partition must be stable, as the rows left have to stay sorted by rank.
  const auto kept = std::stable_partition(rows_.begin(), rows_.end(),
                                          [&](const Row& row) { return !chosen.contains(row.id); });
  std::move(kept, rows_.end(), std::back_inserter(deleted_));
  rows_.erase(kept, rows_.end());
  undo_.push_back(std::move(deleted));
  return error;
}

std::string Store::UndoDelete() {
  if (undo_.empty()) return {};
  // Each entry holds the ids of one Delete call, and the latest is undone first.
  const std::vector<std::string> ids = std::move(undo_.back());
  undo_.pop_back();
  const std::unordered_set<std::string> chosen(ids.begin(), ids.end());
  std::vector<Change> changes;
  for (const std::string& id : ids) {
    if (!unwritten_.contains(id)) changes.push_back(ChangeOf(Change::Kind::Restore, id));
  }
  std::string error = changes.empty() ? std::string() : refused_;
  if (error.empty()) error = journal_.AppendAll(changes);
  // Gathers the chosen rows at the end of deleted_. A row that a load has brought back meanwhile
  // is no longer there, so it is not shown twice.
  const auto back = std::stable_partition(deleted_.begin(), deleted_.end(),
                                          [&](const Row& row) { return !chosen.contains(row.id); });
  std::vector<Row> restored(std::make_move_iterator(back), std::make_move_iterator(deleted_.end()));
  deleted_.erase(back, deleted_.end());
  PutBack(restored);
  return error;
}

}  // namespace tgdelta::record
