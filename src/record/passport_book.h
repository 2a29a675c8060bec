// The object passports as a face edits them, kept in their own journal beside the rows' journal
// with the same guarantees: each passport on disk (written, flushed, synced) before it is shown
// as saved, damage reported and survived, the passports another window saved picked up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "record/journal.h"
#include "record/passport.h"

namespace tgdelta::record {

class PassportBook {
 public:
  // `journal` is a passports' journal (JournalOf::Passports); nothing is created until the first
  // passport is saved.
  explicit PassportBook(Journal journal);

  // Reads the journal the first time, later what other windows appended; returns the damage
  // found (not reported before). A journal that could not be read at all is one entry of line 0.
  std::vector<Damage> Refresh();
  // The refusal of the journal (another format or version), empty when it is ours.
  const std::string& Refused() const { return refused_; }

  // Every object's passport, in the order each was first saved.
  const std::vector<ObjectPassport>& Objects() const { return objects_; }
  // The passport of an object named so (SameName), or nullptr.
  const ObjectPassport* Find(std::string_view object) const;

  // Saves an object's passport, replacing the one of the same name. Returns an empty string
  // when it is on disk, else the failure's message (the passport is then kept in this window
  // only).
  std::string Save(const ObjectPassport& passport);

  // Which of a row's figures came from its passport (nothing known: none).
  Taken TakenOf(const std::string& rowId) const;
  std::string MarkTaken(const std::string& rowId, Taken taken);

 private:
  void Apply(Change& change);

  Journal journal_;
  std::string refused_;
  bool opened_ = false;
  std::int64_t offset_ = 0;
  std::int64_t line_ = 0;
  std::vector<ObjectPassport> objects_;
  std::unordered_map<std::string, Taken> taken_;
};

}  // namespace tgdelta::record
