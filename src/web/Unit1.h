// The measurement window Form1 of class TForm1 in the web page: the handlers of the window's
// control events, over the page's controls. The page (window.js) builds the controls from the
// window's description and routes the browser's events here through the page API (api.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "entry/rules.h"
#include "form/window_logic.h"
#include "web/toolkit.h"

namespace tgdelta::web {

class TForm1 : public form::FormView {
 public:
  TForm1();

  // Handlers.
  void CheckBox2Click(std::string_view sender);
  void BitBtn1Click(std::string_view sender);
  void Edit2KeyPress(TEdit& sender, char& key);
  void Edit3KeyUp(TEdit& sender, std::uint16_t& key);
  void Edit3Exit(TEdit& sender);
  void GroupBox4Click(std::string_view sender);

  // FormView.
  bool Checked(std::string_view control) const override;
  void SetEnabled(std::string_view control, bool enabled) override;
  void SetVisible(std::string_view control, bool visible) override;
  EditField& Field(int number) const override;
  void FocusField(EditField& target) override;
  void SetStaticText1(const std::string& text) override;
  void SetStaticText2(const std::string& text) override;

  // Edit1..Edit4 by number; nullptr for any other number.
  TEdit* Edit(int number) const;

 private:
  mutable std::array<TEdit, 4> edits_;
};

// Runs one event handler under a guard: an error escaping it ends the handler (what it did
// stays done), the floating-point state is reset after a floating-point fault, and the error is
// shown in the error box under the application title.
void Guarded(const std::function<void()>& handler);

}  // namespace tgdelta::web

namespace Unit1 {
// What lives as long as the page besides the controls: R3, TanDelta, Cx and InputsReady.
extern tgdelta::EntryState State;
extern tgdelta::web::TForm1 Form1;
}  // namespace Unit1
