#include "form/window_logic.h"

#include <exception>

#include "calc/errors.h"
#include "calc/extended.h"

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
  } catch (const EMathError& e) {
    FpuReset();
    return DisplayText(e.Message());
  } catch (const Exception& e) {
    return DisplayText(e.Message());
  } catch (const std::exception& e) {
    FpuReset();
    return DisplayText(e.what());
  } catch (...) {
    FpuReset();
    return DisplayText("Unknown error");
  }
}

}  // namespace tgdelta::form
