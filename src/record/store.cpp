#include "record/store.h"

#include <algorithm>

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

Store::Store(Journal journal) : journal_(std::move(journal)) {}

std::vector<Damage> Store::Unreported(std::vector<Damage> damage) {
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
  LoadResult loaded = journal_.LoadFrom(offset_, line_);
  if (!loaded.refused.empty()) {
    refused_ = std::move(loaded.refused);
    return Unreported({});
  }
  if (!loaded.error.empty()) return Unreported({{0, 0, std::move(loaded.error)}});
  offset_ = loaded.endOffset;
  line_ = loaded.endLine;
  Apply(loaded.changes);
  return Unreported(std::move(loaded.damage));
}

std::vector<Damage> Store::Open() {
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
  if (!refused_.empty()) return {};
  return Load();
}

Row* Store::Find(const std::string& id) {
  const auto known = order_.find(id);
  if (known == order_.end()) return nullptr;
  const auto at =
      std::lower_bound(rows_.begin(), rows_.end(), known->second,
                       [this](const Row& row, std::int64_t order) { return OrderOf(row) < order; });
  if (at != rows_.end() && at->id == id) return &*at;
  return nullptr;
}

void Store::Apply(std::vector<Change>& changes) {
  const bool moves = std::any_of(changes.begin(), changes.end(), [](const Change& c) {
    return c.kind == Change::Kind::Delete || c.kind == Change::Kind::Restore;
  });
  if (!moves) {
    // Additions and edits only, as most looks find: in place.
    for (Change& change : changes) {
      if (change.kind == Change::Kind::Add) {
        if (order_.contains(change.row.id)) continue;  // this window's own, or seen before
        Remember(change.row.id);
        rows_.push_back(std::move(change.row));
      } else if (Row* row = Find(change.row.id)) {
        row->context = std::move(change.row.context);
        row->assessment = std::move(change.row.assessment);
      } else {
        const auto deleted = std::find_if(deleted_.begin(), deleted_.end(),
                                          [&](const Row& r) { return r.id == change.row.id; });
        if (deleted != deleted_.end()) {
          deleted->context = std::move(change.row.context);
          deleted->assessment = std::move(change.row.assessment);
        }
      }
    }
    return;
  }
  // Deletions among them (a whole record replayed, or a large delete elsewhere): every row in one
  // list with its state, then sorted back into the shown and the deleted rows.
  std::vector<Row> all = std::move(rows_);
  std::vector<bool> gone(all.size(), false);
  for (Row& row : deleted_) {
    all.push_back(std::move(row));
    gone.push_back(true);
  }
  rows_.clear();
  deleted_.clear();
  std::unordered_map<std::string, std::size_t> where;
  where.reserve(all.size() + changes.size());
  for (std::size_t i = 0; i < all.size(); ++i) where.emplace(all[i].id, i);
  for (Change& change : changes) {
    const auto at = where.find(change.row.id);
    if (change.kind == Change::Kind::Add) {
      if (order_.contains(change.row.id)) continue;
      Remember(change.row.id);
      where.emplace(change.row.id, all.size());
      all.push_back(std::move(change.row));
      gone.push_back(false);
      continue;
    }
    if (at == where.end()) continue;  // a change of a row whose addition was damaged
    switch (change.kind) {
      case Change::Kind::Edit:
        all[at->second].context = std::move(change.row.context);
        all[at->second].assessment = std::move(change.row.assessment);
        break;
      case Change::Kind::Delete:
        gone[at->second] = true;
        break;
      case Change::Kind::Restore:
        gone[at->second] = false;
        break;
      case Change::Kind::Add:
        break;
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i)
    (gone[i] ? deleted_ : rows_).push_back(std::move(all[i]));
  std::stable_sort(rows_.begin(), rows_.end(),
                   [this](const Row& a, const Row& b) { return OrderOf(a) < OrderOf(b); });
}

std::string Store::Add(const Measurement& measurement) {
  if (!opened_) pending_ = Open();
  Row row;
  row.id = NewId();
  row.when = NowLocal();
  row.context = next_;
  row.measurement = measurement;
  std::string error = refused_;
  if (error.empty()) error = journal_.Append({Change::Kind::Add, row});
  row.saved = error.empty();
  if (!row.saved) unwritten_.insert(row.id);
  Remember(row.id);
  rows_.push_back(std::move(row));
  return error;
}

std::string Store::Edit(const std::string& id, const Context& context,
                        const Assessment& assessment) {
  Row* row = Find(id);
  if (row == nullptr) return "The row is no longer in the record.";
  row->context = context;
  row->assessment = assessment;
  // A row that was never written stays in this window only, marked so.
  if (unwritten_.contains(id)) return {};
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
  for (const Row& row : rows_) {
    if (!chosen.contains(row.id)) continue;
    deleted.push_back(row.id);
    if (!unwritten_.contains(row.id)) changes.push_back(ChangeOf(Change::Kind::Delete, row.id));
  }
  if (deleted.empty()) return {};
  std::string error = changes.empty() ? std::string() : refused_;
  if (error.empty()) error = journal_.AppendAll(changes);
  const auto kept = std::stable_partition(rows_.begin(), rows_.end(),
                                          [&](const Row& row) { return !chosen.contains(row.id); });
  std::move(kept, rows_.end(), std::back_inserter(deleted_));
  rows_.erase(kept, rows_.end());
  undo_.push_back(std::move(deleted));
  return error;
}

std::string Store::UndoDelete() {
  if (undo_.empty()) return {};
  const std::vector<std::string> ids = std::move(undo_.back());
  undo_.pop_back();
  const std::unordered_set<std::string> chosen(ids.begin(), ids.end());
  std::vector<Change> changes;
  for (const std::string& id : ids) {
    if (!unwritten_.contains(id)) changes.push_back(ChangeOf(Change::Kind::Restore, id));
  }
  std::string error = changes.empty() ? std::string() : refused_;
  if (error.empty()) error = journal_.AppendAll(changes);
  const auto back = std::stable_partition(deleted_.begin(), deleted_.end(),
                                          [&](const Row& row) { return !chosen.contains(row.id); });
  const std::size_t before = rows_.size();
  std::move(back, deleted_.end(), std::back_inserter(rows_));
  deleted_.erase(back, deleted_.end());
  const auto byOrder = [this](const Row& a, const Row& b) { return OrderOf(a) < OrderOf(b); };
  std::sort(rows_.begin() + static_cast<std::ptrdiff_t>(before), rows_.end(), byOrder);
  std::inplace_merge(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(before),
                     rows_.end(), byOrder);
  return error;
}

}  // namespace tgdelta::record
