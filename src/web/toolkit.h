// The page's controls as the handlers see them. The controls themselves are elements of the page
// (built by window.js from the window's description); these calls reach them through the page's
// toolkit object. Texts cross as UTF-8 with their byte length; positions in a field's text are
// counted in bytes of its UTF-8 text, as the keyboard rules count them.
#pragma once

#include <string>
#include <string_view>

#include "entry/field.h"

namespace tgdelta::web {

// A reading field of the page: an <input> whose text and selection live in the page; its mark
// (Tag) lives here.
class TEdit : public EditField {
 public:
  TEdit(int number, std::string_view name) : number_(number), name_(name) {}
  int Number() const { return number_; }

  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  int SelLength() const override;
  void DeleteSelection() override;
  void SetCaret(int position) override;
  std::string Name() const override { return std::string(name_); }
  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }

 private:
  int number_;
  std::string_view name_;
  int tag_ = 0;
};

// The other controls, by their component Name.
bool ControlChecked(std::string_view name);
void SetControlEnabled(std::string_view name, bool enabled);
void SetControlVisible(std::string_view name, bool visible);
void SetControlCaption(std::string_view name, std::string_view text);

// Moves the keyboard focus to a reading field as the Enter key does: the field that loses it
// runs its leave rule at once, and the field that gets it has its whole text selected.
void FocusReadingField(int number);

// The error box: stop sign, one OK button, the application title as caption; the page blocks
// the window while it is open and gives the focus back afterwards.
void ShowErrorBox(std::string_view title, std::string_view text);

}  // namespace tgdelta::web
