/*
 * Forwards the handlers' control calls to the page's toolkit object, through small JavaScript
 * functions embedded with EM_JS. A TEdit holds no copy of its text or selection, so its reads and
 * writes of them go to the page by field number, while the other controls are reached by name.
 * Strings leave as a pointer and a byte count, which the JavaScript side decodes. Only the field's
 * text comes back as a string, in a buffer released here.
 */
#include "web/toolkit.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// The page's toolkit object is Module.toolkit (window.js). Strings from the page arrive in memory
// the page allocated with malloc; the caller frees it.
// clang-format off
EM_JS(char*, tg_js_text, (int field, int* length), {
  return Module.toolkit.fieldText(field, length);
});
EM_JS(void, tg_js_set_text, (int field, const char* text, int length), {
  Module.toolkit.setFieldText(field, Module.toolkit.decode(text, length));
});
EM_JS(int, tg_js_sel_start, (int field), { return Module.toolkit.selStart(field); });
EM_JS(int, tg_js_sel_length, (int field), { return Module.toolkit.selLength(field); });
EM_JS(void, tg_js_delete_selection, (int field), { Module.toolkit.deleteSelection(field); });
EM_JS(void, tg_js_set_caret, (int field, int position), {
  Module.toolkit.setCaret(field, position);
});
EM_JS(void, tg_js_focus_field, (int field), { Module.toolkit.focusField(field); });
EM_JS(int, tg_js_checked, (const char* name, int length), {
  return Module.toolkit.checked(Module.toolkit.decode(name, length)) ? 1 : 0;
});
// Flags cross as integers, so the JavaScript side compares with 0 to hand the toolkit a real
// boolean.
EM_JS(void, tg_js_set_enabled, (const char* name, int length, int enabled), {
  Module.toolkit.setEnabled(Module.toolkit.decode(name, length), enabled !== 0);
});
EM_JS(void, tg_js_set_visible, (const char* name, int length, int visible), {
  Module.toolkit.setVisible(Module.toolkit.decode(name, length), visible !== 0);
});
EM_JS(void, tg_js_set_caption, (const char* name, int nameLength, const char* text, int length), {
  Module.toolkit.setCaption(Module.toolkit.decode(name, nameLength),
                            Module.toolkit.decode(text, length));
});
EM_JS(void, tg_js_error_box, (const char* title, int titleLength, const char* text, int length), {
  Module.toolkit.errorBox(Module.toolkit.decode(title, titleLength),
                          Module.toolkit.decode(text, length));
});
// clang-format on

namespace tgdelta::web {

namespace {

// Counts UTF-8 bytes, not characters: "tg δ" gives 5, since δ takes two bytes.
int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

std::string TEdit::Text() const {
  int length = 0;
  // The page writes the byte count through the pointer. The buffer came from malloc, so the
  // deleter must be free, not delete; a null result becomes an empty string.
  const std::unique_ptr<char, decltype(&std::free)> text(tg_js_text(number_, &length), &std::free);
  return text ? std::string(text.get(), static_cast<std::size_t>(length)) : std::string();
}

void TEdit::SetText(const std::string& text) {
  if (text == Text()) return;  // an equal text leaves the field untouched
  tg_js_set_text(number_, text.data(), Length(text));
}

// Asks the page on each call, so a position read before the text or selection changes may no
// longer fit.
int TEdit::SelStart() const {
  return tg_js_sel_start(number_);
}

int TEdit::SelLength() const {
  return tg_js_sel_length(number_);
}

void TEdit::DeleteSelection() {
  tg_js_delete_selection(number_);
}

void TEdit::SetCaret(int position) {
  tg_js_set_caret(number_, position);
}

// A string_view need not end in NUL, so the name's length must travel with its pointer.
bool ControlChecked(std::string_view name) {
  return tg_js_checked(name.data(), Length(name)) != 0;
}

void SetControlEnabled(std::string_view name, bool enabled) {
  tg_js_set_enabled(name.data(), Length(name), enabled ? 1 : 0);
}

void SetControlVisible(std::string_view name, bool visible) {
  tg_js_set_visible(name.data(), Length(name), visible ? 1 : 0);
}

void SetControlCaption(std::string_view name, std::string_view text) {
  tg_js_set_caption(name.data(), Length(name), text.data(), Length(text));
}

// The leave rule of the field losing focus runs within this call, so texts read beforehand may be
// out of date afterwards.
void FocusReadingField(int number) {
  tg_js_focus_field(number);
}

void ShowErrorBox(std::string_view title, std::string_view text) {
  tg_js_error_box(title.data(), Length(title), text.data(), Length(text));
}

}  // namespace tgdelta::web
