/*
 * Keeps one journal's passports and taken marks in memory. Refresh reads on from where its last
 * successful read ended and hands the changes to Apply in file order, so a later one replaces an
 * earlier one. Save and MarkTaken refresh first while the journal has not been opened, append
 * unless it was refused, and update memory whatever the append returned.
 */
#include "record/passport_book.h"

#include "record/history.h"

namespace tgdelta::record {

namespace {

class Collect : public ChangeSink {
 public:
  explicit Collect(std::vector<Change>& changes) : changes_(changes) {}
  void Take(Change& change) override { changes_.push_back(std::move(change)); }

 private:
  std::vector<Change>& changes_;
};

}  // namespace

PassportBook::PassportBook(Journal journal) : journal_(std::move(journal)) {}

std::vector<Damage> PassportBook::Refresh() {
  std::vector<Change> changes;
  Collect collect(changes);
  LoadResult read = journal_.LoadFrom(offset_, line_, collect);
  // Returns before offset_ and line_ move, so the next Refresh starts at the same place; changes
  // collected before the error are dropped.
  if (!read.error.empty()) return {{0, 0, read.error}};
  if (!read.refused.empty()) {
    refused_ = read.refused;
    return {};
  }
  opened_ = true;
  // Save and MarkTaken do not advance this, so the next Refresh reads their lines back too;
  // applying the same change twice leaves one entry.
  offset_ = read.endOffset;
  line_ = read.endLine;
  for (Change& change : changes) Apply(change);
  return std::move(read.damage);
}

void PassportBook::Apply(Change& change) {
  if (change.kind == Change::Kind::Taken) {
    taken_[change.row.id] = change.taken;
    return;
  }
  if (change.kind != Change::Kind::Passport) return;
  for (ObjectPassport& known : objects_) {
    if (SameName(known.name, change.passport.name)) {
      known = std::move(change.passport);
      return;
    }
  }
  objects_.push_back(std::move(change.passport));
}

const ObjectPassport* PassportBook::Find(std::string_view object) const {
  const std::string key = MatchKey(object);
  // An empty key finds nothing, even if a stored name has an empty key.
  if (key.empty()) return nullptr;
  for (const ObjectPassport& p : objects_)
    if (MatchKey(p.name) == key) return &p;
  return nullptr;
}

std::string PassportBook::Save(const ObjectPassport& passport) {
  if (!opened_) Refresh();
  Change change;
  change.kind = Change::Kind::Passport;
  change.passport = passport;
  std::string error = refused_;
  if (error.empty()) error = journal_.Append(change);
  Apply(change);
  return error;
}

Taken PassportBook::TakenOf(const std::string& rowId) const {
  const auto found = taken_.find(rowId);
  return found == taken_.end() ? Taken{} : found->second;
}

std::string PassportBook::MarkTaken(const std::string& rowId, Taken taken) {
  if (!opened_) Refresh();
  Change change;
  change.kind = Change::Kind::Taken;
  change.row.id = rowId;
  change.taken = taken;
  std::string error = refused_;
  if (error.empty()) error = journal_.Append(change);
  taken_[rowId] = taken;
  return error;
}

}  // namespace tgdelta::record
