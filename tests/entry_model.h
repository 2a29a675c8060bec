// The measurement window held in memory: four MemoryFields, the choices, the switch, the
// result boxes and the keyboard focus, moved as the toolkit moves it (the field losing the
// focus runs its leave rule, the field receiving it gets its text selected).
#pragma once

#include <array>
#include <string>

#include "entry/memory_field.h"
#include "entry/rules.h"

namespace tgdelta::testing {

class MemoryWindow : public EntryWindow {
 public:
  bool co50_7 = true;
  bool r4_3183 = true;
  bool twoPhase = false;
  std::string staticText1, staticText2;
  EntryState state;

  bool CoIs50_7() const override { return co50_7; }
  bool R4Is3183() const override { return r4_3183; }
  bool TwoPhaseMode() const override { return twoPhase; }
  MemoryField& Field(int number) const override { return fields_[number - 1]; }
  void FocusField(EditField& target) override {
    MemoryField* next = &static_cast<MemoryField&>(target);
    if (next == focused_) return;
    if (focused_) CompleteOnLeave(*focused_);
    focused_ = next;
    focused_->SelectAll();
  }
  void SetStaticText1(const std::string& text) override { staticText1 = text; }
  void SetStaticText2(const std::string& text) override { staticText2 = text; }

  MemoryField& Focused() const { return *focused_; }

  // One keystroke in the focused field: the key filter, the field applying what it let
  // through, then the key release. `vk` is the key's virtual-key code (13 for Enter).
  void Press(char key, std::uint16_t vk) {
    MemoryField& field = *focused_;
    FilterKey(field, key);
    field.Apply(key);
    KeyReleased(*this, state, field, vk);
  }
  void Type(const std::string& keys) {
    for (char c : keys) Press(c, c == '\r' ? kVkReturn : static_cast<std::uint16_t>(c));
  }
  void Enter() { Press('\r', kVkReturn); }
  void ToggleTwoPhase() {
    twoPhase = !twoPhase;
    TwoPhaseToggled(*this, state);
  }
  std::string Results() const { return staticText1 + "|" + staticText2; }

 private:
  mutable std::array<MemoryField, 4> fields_{MemoryField("Edit1"), MemoryField("Edit2"),
                                             MemoryField("Edit3"), MemoryField("Edit4")};
  MemoryField* focused_ = &fields_[1];  // Edit2 has the focus when the window opens
};

}  // namespace tgdelta::testing
