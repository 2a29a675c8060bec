// An entry field held in memory, with the edit behaviour of a single-line field: the plain
// model the keyboard rules are written against (used by the tests and the fuzzers).
#pragma once

#include <algorithm>
#include <string>

#include "entry/field.h"
#include "entry/rules.h"

namespace tgdelta {

class MemoryField : public EditField {
 public:
  explicit MemoryField(std::string name) : name_(std::move(name)) {}

  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override {
    if (text == text_) return;
    text_ = text;
    start_ = static_cast<int>(text_.size());  // a new text puts the caret at its end
    length_ = 0;
  }
  int SelStart() const override { return start_; }
  int SelLength() const override { return length_; }
  void DeleteSelection() override {
    text_.erase(static_cast<std::size_t>(start_), static_cast<std::size_t>(length_));
    length_ = 0;
  }
  void SetCaret(int position) override {
    start_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    length_ = 0;
  }
  std::string Name() const override { return name_; }
  int Tag() const override { return tag_; }
  void SetTag(int tag) override { tag_ = tag; }

  void Select(int start, int length) {
    start_ = std::clamp(start, 0, static_cast<int>(text_.size()));
    length_ = std::clamp(length, 0, static_cast<int>(text_.size()) - start_);
  }
  void SelectAll() { Select(0, static_cast<int>(text_.size())); }

  // What the field does with a character the key filter let through: Backspace deletes the
  // selection or the character in front of the caret; any other character replaces the
  // selection and leaves the caret after it.
  void Apply(char key) {
    if (key == 0) return;
    if (key == kBackspace) {
      if (length_ > 0) {
        DeleteSelection();
      } else if (start_ > 0) {
        text_.erase(static_cast<std::size_t>(--start_), 1);
      }
      return;
    }
    DeleteSelection();
    text_.insert(static_cast<std::size_t>(start_), 1, key);
    ++start_;
  }

 private:
  std::string name_;
  std::string text_;
  int start_ = 0;
  int length_ = 0;
  int tag_ = 0;
};

}  // namespace tgdelta
