/*
 * Shows or hides the second group with the switch, passes choices to the entry rules, and turns a
 * handler's exception into display text.
 */
#include "form/window_logic.h"

#include "calc/errors.h"
#include "form/guard.h"

namespace tgdelta::form {

void CheckBox2Click(FormView& window, EntryState& state) {
  const bool twoPhase = window.Checked("CheckBox2");
  window.SetEnabled("Label1", twoPhase);
  window.SetEnabled("Label3", twoPhase);
  window.SetVisible("GroupBox2", twoPhase);
  TwoPhaseToggled(window, state);
}

void GroupBox4Click(FormView& window, EntryState& state) {
  ChoiceMade(window, state);
}

std::optional<std::string> RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
    return std::nullopt;
  } catch (...) {
    // Must stay inside the catch block, because CurrentErrorMessage rethrows the current
    // exception.
    return DisplayText(CurrentErrorMessage());
  }
}

}  // namespace tgdelta::form
