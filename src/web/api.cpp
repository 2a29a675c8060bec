// The page API: what the page's scripts call. Reading fields are numbered 1..4 (Edit1..Edit4);
// strings cross as UTF-8 with their byte length; a returned string stays valid until the next call
// that returns one.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/batch.h"
#include "entry/paste.h"
#include "form/description.h"
#include "web/Unit1.h"

namespace {

using tgdelta::form::Event;
using tgdelta::form::Handler;
using tgdelta::web::Guarded;

std::string g_returned;

const char* Return(std::string text, int* length) {
  g_returned = std::move(text);
  *length = static_cast<int>(g_returned.size());
  return g_returned.data();
}

std::string_view View(const char* text, int length) {
  return length > 0 ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
}

// The handler the description wires to `event` of reading field `number`.
const Handler* FieldHandler(int number, Event event) {
  tgdelta::web::TEdit* edit = Unit1::Form1.Edit(number);
  if (edit == nullptr) return nullptr;
  return tgdelta::form::HandlerOf(edit->Name(), event);
}

}  // namespace

extern "C" {

// A character typed into a field: its 8-bit code in, the character the field receives out (0:
// none). The key filter may have edited the field already.
EMSCRIPTEN_KEEPALIVE int tg_key_press(int field, int code) {
  char key = static_cast<char>(code);
  const Handler* handler = FieldHandler(field, Event::OnKeyPress);
  if (handler == nullptr || *handler != Handler::Edit2KeyPress) return code;
  Guarded([&] { Unit1::Form1.Edit2KeyPress(*Unit1::Form1.Edit(field), key); });
  return static_cast<unsigned char>(key);
}

// The release of a key pressed in the same field, with its virtual-key code (13: Enter).
EMSCRIPTEN_KEEPALIVE void tg_key_up(int field, int virtualKey) {
  const Handler* handler = FieldHandler(field, Event::OnKeyUp);
  if (handler == nullptr || *handler != Handler::Edit3KeyUp) return;
  auto key = static_cast<std::uint16_t>(virtualKey);
  Guarded([&] { Unit1::Form1.Edit3KeyUp(*Unit1::Form1.Edit(field), key); });
}

// A field lost the focus to another control of the window.
EMSCRIPTEN_KEEPALIVE void tg_exit(int field) {
  const Handler* handler = FieldHandler(field, Event::OnExit);
  if (handler == nullptr || *handler != Handler::Edit3Exit) return;
  Guarded([&] { Unit1::Form1.Edit3Exit(*Unit1::Form1.Edit(field)); });
}

// The OnClick of a control: the switch toggled, a choice checked by the operator, or a click on
// a group box's own area.
EMSCRIPTEN_KEEPALIVE void tg_click(const char* name, int length) {
  const std::string_view sender = View(name, length);
  const Handler* handler = tgdelta::form::HandlerOf(sender, Event::OnClick);
  if (handler == nullptr) return;
  Guarded([&] {
    if (*handler == Handler::CheckBox2Click) Unit1::Form1.CheckBox2Click(sender);
    if (*handler == Handler::GroupBox4Click) Unit1::Form1.GroupBox4Click(sender);
  });
}

// What pasting `text` puts into a field.
EMSCRIPTEN_KEEPALIVE const char* tg_pasted_reading(const char* text, int length, int* outLength) {
  return Return(tgdelta::PastedReading(View(text, length)), outLength);
}

// Measurement lines computed as `tgdelta-calc --batch` computes them (the same options, the same
// output bytes), starting afresh.
EMSCRIPTEN_KEEPALIVE const char* tg_batch(const char* text, int length, int co50_7, int r4_3183,
                                          int raw, int* outLength) {
  tgdelta::BatchOptions options;
  options.co50_7 = co50_7 != 0;
  options.r4_3183 = r4_3183 != 0;
  options.raw = raw != 0;
  tgdelta::CalcState state;
  std::string out;
  tgdelta::ProcessBatchText(View(text, length), options, state, out);
  return Return(std::move(out), outLength);
}

}  // extern "C"
