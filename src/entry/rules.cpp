/*
 * Decides what typing does to the reading fields and when results appear. FilterKey acts before a
 * character reaches the field, CompleteOnLeave when the focus goes, KeyReleased afterwards. The
 * last stores a mark in the field's tag, ReadinessOf combines the tags, and InputsReady keeps the
 * outcome, which ChoiceMade later uses without reading the tags again.
 */
#include "entry/rules.h"

#include "calc/convert.h"

namespace tgdelta {

namespace {

bool IsR3Field(const EditField& field) {
  const std::string name = field.Name();
  return name == "Edit4" || name == "Edit3";
}

void BlankResults(EntryWindow& window) {
  window.SetStaticText1(" ");
  window.SetStaticText2(" ");
}

}  // namespace

void FilterKey(EditField& field, char& key) {
  if (key == ',' || key == '.') {
    key = '.';
    // Selected text counts as well: with all of "1.5" selected, a point is still refused.
    if (field.Text().find('.') != std::string::npos) key = 0;
    return;
  }
  const bool digit = key >= '0' && key <= '9';
  if (!digit && key != '-' && key != kBackspace) {
    key = 0;
    return;
  }
  if (key == kBackspace && field.SelLength() > 0) {
    // Backspace over a selection removes the selection and nothing more.
    field.DeleteSelection();
    // The selection is already gone; a Backspace passed on would delete one more character.
    key = 0;
    return;
  }
  field.DeleteSelection();
  const std::string text = field.Text();
  // Clearing key here also skips the sign toggle below.
  if (key == '-' && IsR3Field(field)) key = 0;
  if (key == '-' && !text.empty()) {
    key = 0;
    const std::string toggled = text[0] == '-' ? text.substr(1) : '-' + text;
    // Read before SetText, which may move the caret. "12" with caret 1 becomes "-12" with caret 2,
    // and back.
    const int caret = field.SelStart();
    field.SetText(toggled);
    if (!toggled.empty()) field.SetCaret(toggled[0] == '-' ? caret + 1 : caret - 1);
  }
}

void CompleteOnLeave(EditField& field) {
  const std::string text = field.Text();
  if (!text.empty() && text[0] == '.') {
    field.SetText('0' + text);
  } else if (text.size() >= 2 && text[0] == '-' && text[1] == '.') {
    field.SetText("-0" + text.substr(1));
  } else {
    field.SetText(text);  // unchanged: the field stays untouched
  }
}

int FieldMark(const std::string& text) {
  const auto value = TextToNumber(text);
  if (!value) return 0;
  // Tested after narrowing, so a value that narrows to zero leaves the field unmarked.
  return Narrow(*value).IsZero() ? 0 : 1;
}

bool ReadinessOf(const EntryWindow& window) {
  const bool zeroPhase = window.Field(2).Tag() == 1 && window.Field(4).Tag() == 1;
  if (window.TwoPhaseMode())
    return zeroPhase && window.Field(1).Tag() == 1 && window.Field(3).Tag() == 1;
  return zeroPhase;
}

void KeyReleased(EntryWindow& window, EntryState& state, EditField& sender, std::uint16_t key) {
  // The tag must be set before ReadinessOf reads it.
  sender.SetTag(FieldMark(sender.Text()));
  state.InputsReady = ReadinessOf(window);
  if (key == kVkReturn) {
    // A focus move runs the leave rule at once, so the results below see the completed text.
    const std::string name = sender.Name();
    if (name == "Edit3") {
      window.FocusField(window.Field(2));
    } else if (name == "Edit2") {
      window.FocusField(window.Field(4));
    } else if (window.TwoPhaseMode()) {
      if (name == "Edit1") {
        window.FocusField(window.Field(3));
      } else if (name == "Edit4") {
        window.FocusField(window.Field(1));
      }
    } else {
      window.FocusField(window.Field(2));
    }
  }
  if (state.InputsReady) {
    ShowResults(window, state);
  } else {
    BlankResults(window);
  }
}

void ShowResults(EntryWindow& window, EntryState& state) {
  // Both texts exist before either box is written, so an exception here changes neither.
  const ResultTexts texts = ComputeResults(state.calc, window);
  window.SetStaticText1(texts.tanDelta);
  window.SetStaticText2(texts.cx);
}

void TwoPhaseToggled(EntryWindow& window, EntryState& state) {
  state.InputsReady = ReadinessOf(window);
  BlankResults(window);
}

void ChoiceMade(EntryWindow& window, EntryState& state) {
  if (state.InputsReady) ShowResults(window, state);
}

}  // namespace tgdelta
