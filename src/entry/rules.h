// The keyboard rules of the four reading fields.
//
// Keystrokes (before the field applies them):
//   "," or "."   a point, unless the text already holds one (then nothing, selection kept)
//   "0".."9"     the selection is deleted, the digit typed at the caret
//   Backspace    with a selection: exactly the selection is deleted;
//                without: the character in front of the caret
//   "-"          R3 fields (Edit3, Edit4): the selection is deleted, nothing typed;
//                C4 fields: the selection is deleted, then the leading sign is toggled with the
//                caret kept beside the same digit ("-" typed into an empty field)
//   anything else, control characters included: refused
// Leaving a field completes a bare leading point: "." -> "0.", "-." -> "-0.", ".5" -> "0.5".
// After every key release: the field is marked when it holds a number that is not zero, the
// inputs are ready when every field the mode needs is marked, Enter moves the focus along
// Edit2 -> Edit4 (-> Edit1 -> Edit3 in two-phase mode) -> Edit2, and the results are
// recomputed when ready, blanked otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "calc/phase.h"
#include "entry/field.h"

namespace tgdelta {

inline constexpr char kBackspace = 8;
inline constexpr std::uint16_t kVkReturn = 13;

// What lives as long as the program besides the controls.
struct EntryState {
  CalcState calc;
  bool InputsReady = false;
};

// The key filter: `key` is the typed character in and what the field receives out; 0 refuses
// it. May edit the field itself (delete the selection, toggle the sign, move the caret).
void FilterKey(EditField& field, char& key);

// The leave rule: completes a bare leading point when the field loses the focus.
void CompleteOnLeave(EditField& field);

// The mark of a field's text: 1 when it is a number whose stored Real6 is not zero, 0 for zero
// and for a text that is not a number. Raises EOverflow beyond the Real6 range.
int FieldMark(const std::string& text);

// Whether every field the current mode needs is marked.
bool ReadinessOf(const EntryWindow& window);

// The key release in `sender` with virtual-key code `key` (13 for Enter): mark, readiness,
// Enter navigation, then results or blanks. An overflow of the field's number raises
// EOverflow before anything changes.
void KeyReleased(EntryWindow& window, EntryState& state, EditField& sender, std::uint16_t key);

// The result computation: both results from the fields, written into the result boxes. On an
// error the boxes keep their texts.
void ShowResults(EntryWindow& window, EntryState& state);

// The two-phase switch was toggled: readiness is derived anew for the new mode and both
// results are blanked.
void TwoPhaseToggled(EntryWindow& window, EntryState& state);

// A Co or R4 choice was made: recompute when the inputs are ready.
void ChoiceMade(EntryWindow& window, EntryState& state);

}  // namespace tgdelta
