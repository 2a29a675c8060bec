// The entry fields and the window as the keyboard rules see them.
#pragma once

#include <string>

#include "calc/phase.h"

namespace tgdelta {

// A single-line edit field: 8-bit text, a selection given by its start (the caret) and length.
class EditField {
 public:
  virtual ~EditField() = default;
  virtual std::string Text() const = 0;
  // Writing a text equal to the current one leaves the field untouched.
  virtual void SetText(const std::string& text) = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  // Replaces the selected text by nothing; without a selection nothing changes.
  virtual void DeleteSelection() = 0;
  // An empty selection at `position`; a position before the front (-1) puts the caret there.
  virtual void SetCaret(int position) = 0;
  virtual std::string Name() const = 0;
  virtual int Tag() const = 0;
  virtual void SetTag(int tag) = 0;
};

// The measurement window: its four reading fields Edit1..Edit4 (Edit2/Edit4 the 0-degree C4/R3,
// Edit1/Edit3 the 180-degree C4/R3), the choices, the two-phase switch and the result boxes.
class EntryWindow : public Readings {
 public:
  virtual EditField& Field(int number) const = 0;  // number 1..4: Edit1..Edit4
  // Moves the keyboard focus to `target`: the field losing the focus runs its leave rule at
  // once, and `target` gets its whole text selected.
  virtual void FocusField(EditField& target) = 0;
  virtual void SetStaticText1(const std::string& text) = 0;  // tg delta, %
  virtual void SetStaticText2(const std::string& text) = 0;  // Cx, pF

  std::string C4Text(Phase phase) const final {
    return Field(phase == Phase::PhaseZero ? 2 : 1).Text();
  }
  std::string R3Text(Phase phase) const final {
    return Field(phase == Phase::PhaseZero ? 4 : 3).Text();
  }
};

}  // namespace tgdelta
