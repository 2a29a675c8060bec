/*
 * Connects the window logic, which works through the FormView interface, to the controls of the
 * page. A handler passes on the form, the shared State or the field concerned, and the logic
 * reaches the controls again through the overrides below, which forward to the toolkit.
 */
#include "web/Unit1.h"

#include "form/description.h"

namespace Unit1 {
tgdelta::EntryState State;
tgdelta::web::TForm1 Form1;
}  // namespace Unit1

namespace tgdelta::web {

// Field n sits at index n - 1, which Edit() relies on. TEdit keeps only a view of its name, so the
// name must outlive it, as these literals do.
TForm1::TForm1()
    : edits_{TEdit(1, "Edit1"), TEdit(2, "Edit2"), TEdit(3, "Edit3"), TEdit(4, "Edit4")} {}

// ---- Handlers ----------------------------------------------------------------------------

void TForm1::CheckBox2Click(std::string_view) {
  // Without the form:: qualifier the name would find this member function itself.
  form::CheckBox2Click(*this, Unit1::State);
}

void TForm1::BitBtn1Click(std::string_view) {
  ShowResults(*this, Unit1::State);
}

void TForm1::Edit2KeyPress(TEdit& sender, char& key) {
  // The key goes on by reference: what is left in it is what tg_key_press returns to the page.
  FilterKey(sender, key);
}

void TForm1::Edit3KeyUp(TEdit& sender, std::uint16_t& key) {
  KeyReleased(*this, Unit1::State, sender, key);
}

void TForm1::Edit3Exit(TEdit& sender) {
  CompleteOnLeave(sender);
}

void TForm1::GroupBox4Click(std::string_view) {
  form::GroupBox4Click(*this, Unit1::State);
}

// ---- FormView ----------------------------------------------------------------------------

bool TForm1::Checked(std::string_view control) const {
  return ControlChecked(control);
}

void TForm1::SetEnabled(std::string_view control, bool enabled) {
  SetControlEnabled(control, enabled);
}

void TForm1::SetVisible(std::string_view control, bool visible) {
  SetControlVisible(control, visible);
}

EditField& TForm1::Field(int number) const {
  TEdit* edit = Edit(number);
  // A reference cannot be null, so a number outside 1 to 4, such as 0 or 5, yields Edit4.
  return edit != nullptr ? *edit : edits_[3];
}

TEdit* TForm1::Edit(int number) const {
  if (number < 1 || number > 4) return nullptr;
  return &edits_[static_cast<std::size_t>(number - 1)];
}

void TForm1::FocusField(EditField& target) {
  if (auto* edit = dynamic_cast<TEdit*>(&target)) FocusReadingField(edit->Number());
}

void TForm1::SetStaticText1(const std::string& text) {
  SetControlCaption("StaticText1", text);
}

void TForm1::SetStaticText2(const std::string& text) {
  SetControlCaption("StaticText2", text);
}

// ---- Guarded dispatch --------------------------------------------------------------------

void Guarded(const std::function<void()>& handler) {
  if (const auto text = form::RunGuarded(handler))
    ShowErrorBox(form::MainWindow().applicationTitle, *text);
}

}  // namespace tgdelta::web
