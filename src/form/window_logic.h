// The window's own two handlers, toolkit-free: the two-phase switch and the Co/R4 choices.
// A face implements FormView over its controls, found by the names of the description.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "entry/field.h"
#include "entry/rules.h"

namespace tgdelta::form {

class FormView : public EntryWindow {
 public:
  virtual bool Checked(std::string_view control) const = 0;
  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  virtual void SetVisible(std::string_view control, bool visible) = 0;

  // The readings the computation takes from the choices and the switch.
  bool CoIs50_7() const final { return Checked("RadioButton3"); }
  bool R4Is3183() const final { return Checked("RadioButton1"); }
  bool TwoPhaseMode() const final { return Checked("CheckBox2"); }
};

// The two-phase switch was toggled: the 180-degree group and its labels follow the switch, and
// both results are blanked.
void CheckBox2Click(FormView& window, EntryState& state);

// A Co or R4 choice was made, or the Co frame was clicked: recompute when the inputs are ready.
void GroupBox4Click(FormView& window, EntryState& state);

// The guarded dispatch of one event handler, as a face runs every handler: an error escaping
// it ends it (what it did stays done), the floating-point state is reset after a fault, and the
// text for the error box comes back (the message under the final-period rule). Nothing comes
// back when the handler ran through.
std::optional<std::string> RunGuarded(const std::function<void()>& handler);

}  // namespace tgdelta::form
