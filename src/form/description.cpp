/*
 * Holds the measurement window in constant tables and answers questions about them: lookups by
 * name, parent or event, the Tab order, and the whole as JSON. The tables refer to each other by
 * text, so a control's `parent`, a wiring's `control` and the window's `activeControl` must repeat
 * a name exactly; nothing here checks the match. Pointers and spans handed out lead into these
 * tables and stay valid while the program runs. DescriptionJson walks the same tables and adds the
 * result of TabSequence, so an edit to a table shows in both the lookups and the JSON.
 */
#include "form/description.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "record/texts.h"

namespace tgdelta::form {

namespace {

constexpr Colour kRed{255, 0, 0};
constexpr Colour kNavy{0, 0, 128};
constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWindowText{0, 0, 0, true};
constexpr Colour kButtonFace{240, 240, 240, true};

constexpr std::string_view kFace = "MS Sans Serif";

// The six fonts of the window.
constexpr Font kFontA{'A', kFace, 19, 14, kRed, false, false};         // result row labels
// The two numbers are one size in pixels and in points, tied by 96 pixels and 72 points to the
// inch: 16 px is 12 points, 13 px is 9.75, rounded to 10. Change them together. The two flags at
// the end are bold, then italic.
constexpr Font kFontB{'B', kFace, 16, 12, kNavy, true, true};          // switch, frames, C4/R3
constexpr Font kFontC{'C', kFace, 16, 12, kBlack, true, false};        // result boxes
constexpr Font kFontD{'D', kFace, 13, 10, kBlack, false, false};       // reading fields
constexpr Font kFontE{'E', kFace, 16, 12, kBlack, false, false};       // Co choice
constexpr Font kFontF{'F', kFace, 16, 12, kWindowText, false, false};  // R4 choice

// Filled by position, so the order must follow the fields of Window: left 115, top 65, outer size
// 399 by 314, client area 391 by 287. The name at the top is the parent that top-level controls
// give and the root from which TabSequence starts.
constexpr Window kWindow{
    "Form1",
    "TForm1",
    "Расчет тангенса угла диэлектрических потерь",
    "Расчет тангенса диэлектрических потерь",
    115,
    65,
    399,
    314,
    391,
    287,
    "Edit2",
    96,
    kButtonFace,
};

using enum ControlClass;

// clang-format off
constexpr std::array kControls{
    //      name            class         parent       caption                    left top  w    h   font     tab tabStop visible enabled checked autoSize accessible name / description
    Control{"Label5",       TLabel,       "Form1",     "tg D =",                  8,   248, 49,  24, &kFontA, -1, false,  true,   true,   false,  true,  "", ""},
    Control{"Label6",       TLabel,       "Form1",     "%",                       152, 248, 15,  24, &kFontA, -1, false,  true,   true,   false,  true,  "", ""},
    Control{"Label7",       TLabel,       "Form1",     "C x =",                   200, 248, 44,  24, &kFontA, -1, false,  true,   true,   false,  true,  "", ""},
    Control{"Label8",       TLabel,       "Form1",     "pF",                      360, 248, 23,  24, &kFontA, -1, false,  true,   true,   false,  true,  "", ""},
    Control{"CheckBox2",    TCheckBox,    "Form1",     "влияние смены фазы",      32,  80,  217, 17, &kFontB, 2,  true,   true,   true,   false,  false, "влияние смены фазы", ""},
    Control{"StaticText1",  TStaticText,  "Form1",     "",                        64,  248, 81,  25, &kFontC, 0,  false,  true,   true,   false,  false, "", "tg δ, %"},
    Control{"StaticText2",  TStaticText,  "Form1",     "",                        256, 248, 97,  25, &kFontC, 1,  false,  true,   true,   false,  false, "", "Cx, pF"},
    Control{"GroupBox1",    TGroupBox,    "Form1",     "  0 ",                    8,   104, 369, 65, &kFontB, 3,  false,  true,   true,   false,  false, "0", ""},
    Control{"Label4",       TLabel,       "GroupBox1", "R3",                      192, 24,  33,  20, &kFontB, -1, false,  true,   true,   false,  true,  "", ""},
    Control{"Label2",       TLabel,       "GroupBox1", "   C4",                   2,   24,  47,  20, &kFontB, -1, false,  true,   true,   false,  true,  "", ""},
    Control{"Edit4",        TEdit,        "GroupBox1", "",                        232, 24,  121, 24, &kFontD, 1,  true,   true,   true,   false,  false, "R3, 0°", ""},
    Control{"Edit2",        TEdit,        "GroupBox1", "",                        56,  24,  121, 24, &kFontD, 0,  true,   true,   true,   false,  false, "C4, 0°", ""},
    Control{"GroupBox2",    TGroupBox,    "Form1",     "180",                     8,   171, 369, 65, &kFontB, 4,  false,  false,  true,   false,  false, "180", ""},
    Control{"Label1",       TLabel,       "GroupBox2", "R3",                      192, 24,  33,  20, &kFontB, -1, false,  true,   false,  false,  true,  "", ""},
    Control{"Label3",       TLabel,       "GroupBox2", "   C4",                   2,   24,  47,  20, &kFontB, -1, false,  true,   false,  false,  true,  "", ""},
    Control{"Edit3",        TEdit,        "GroupBox2", "",                        232, 24,  121, 24, &kFontD, 1,  true,   true,   true,   false,  false, "R3, 180°", ""},
    Control{"Edit1",        TEdit,        "GroupBox2", "",                        56,  24,  121, 24, &kFontD, 0,  true,   true,   true,   false,  false, "C4, 180°", ""},
    Control{"GroupBox3",    TGroupBox,    "Form1",     " Co ",                    136, 0,   89,  65, &kFontB, 5,  false,  true,   true,   false,  false, "Co", ""},
    Control{"RadioButton3", TRadioButton, "GroupBox3", "50.7",                    8,   19,  57,  17, &kFontE, 0,  true,   true,   true,   true,   false, "50.7", ""},
    Control{"RadioButton4", TRadioButton, "GroupBox3", "49.71",                   8,   40,  73,  17, &kFontE, 1,  false,  true,   true,   false,  false, "49.71", ""},
    Control{"GroupBox4",    TGroupBox,    "Form1",     " R3 ",                    24,  0,   89,  65, &kFontB, 6,  false,  true,   true,   false,  false, "R3", ""},
    Control{"RadioButton1", TRadioButton, "GroupBox4", "3183",                    8,   19,  65,  17, &kFontF, 0,  true,   true,   true,   true,   false, "3183", ""},
    Control{"RadioButton2", TRadioButton, "GroupBox4", "318,3",                   8,   40,  73,  17, &kFontF, 1,  false,  true,   true,   false,  false, "318,3", ""},
};

// A handler's name does not say which controls it serves: Edit2KeyPress serves all four edit
// fields, and GroupBox4Click serves the radio buttons of both groups and GroupBox3. HandlerOf
// takes the first match, so a control and event pair should stand here once.
constexpr std::array kWirings{
    Wiring{"Edit1", Event::OnKeyPress, Handler::Edit2KeyPress},
    Wiring{"Edit2", Event::OnKeyPress, Handler::Edit2KeyPress},
    Wiring{"Edit3", Event::OnKeyPress, Handler::Edit2KeyPress},
    Wiring{"Edit4", Event::OnKeyPress, Handler::Edit2KeyPress},
    Wiring{"Edit1", Event::OnKeyUp, Handler::Edit3KeyUp},
    Wiring{"Edit2", Event::OnKeyUp, Handler::Edit3KeyUp},
    Wiring{"Edit3", Event::OnKeyUp, Handler::Edit3KeyUp},
    Wiring{"Edit4", Event::OnKeyUp, Handler::Edit3KeyUp},
    Wiring{"Edit1", Event::OnExit, Handler::Edit3Exit},
    Wiring{"Edit2", Event::OnExit, Handler::Edit3Exit},
    Wiring{"Edit3", Event::OnExit, Handler::Edit3Exit},
    Wiring{"Edit4", Event::OnExit, Handler::Edit3Exit},
    Wiring{"CheckBox2", Event::OnClick, Handler::CheckBox2Click},
    Wiring{"RadioButton1", Event::OnClick, Handler::GroupBox4Click},
    Wiring{"RadioButton2", Event::OnClick, Handler::GroupBox4Click},
    Wiring{"RadioButton3", Event::OnClick, Handler::GroupBox4Click},
    Wiring{"RadioButton4", Event::OnClick, Handler::GroupBox4Click},
    Wiring{"GroupBox3", Event::OnClick, Handler::GroupBox4Click},
};
// clang-format on

void AppendJsonString(std::string& out, std::string_view text) {
  // Writes the quotation marks as well as the text, which is why the callers add none around a
  // value.
  texts::AppendJsonString(out, text);
}

// Two hex digits hold any 8-bit channel, so kButtonFace gives "#f0f0f0" with system true. No comma
// follows; the caller places its own.
void AppendColour(std::string& out, const Colour& c) {
  char text[80];
  std::snprintf(text, sizeof text, "{\"rgb\":\"#%02x%02x%02x\",\"system\":%s}", c.red, c.green,
                c.blue, c.systemWindowText ? "true" : "false");
  out += text;
}

// Each AppendField leaves a comma behind, so a caller must either write another member or drop the
// comma before closing the object. The key goes out unescaped and must therefore be plain text.
void AppendField(std::string& out, std::string_view key, int value) {
  out += '"';
  out += key;
  out += "\":";
  out += std::to_string(value);
  out += ',';
}

void AppendField(std::string& out, std::string_view key, bool value) {
  out += '"';
  out += key;
  out += "\":";
  out += value ? "true" : "false";
  out += ',';
}

// The value must already be a std::string_view. A bare string literal would choose the bool
// overload, since pointer to bool is a built-in conversion and ranks above the one to string_view,
// and the output would read true.
void AppendField(std::string& out, std::string_view key, std::string_view value) {
  out += '"';
  out += key;
  out += "\":";
  AppendJsonString(out, value);
  out += ',';
}

void CloseObject(std::string& out) {
  // JSON allows no comma before a closing brace. `out` must not be empty, as back() needs a
  // character.
  if (out.back() == ',') out.pop_back();
  out += '}';
}

void AppendFont(std::string& out, const Font& f) {
  out += '{';
  // Wrapped as a one-character view, because a plain char would be promoted to int and 'A' written
  // as 65.
  AppendField(out, "id", std::string_view(&f.id, 1));
  AppendField(out, "face", f.face);
  AppendField(out, "pixelHeight", f.pixelHeight);
  AppendField(out, "points", f.points);
  AppendField(out, "bold", f.bold);
  AppendField(out, "italic", f.italic);
  out += "\"colour\":";
  AppendColour(out, f.colour);
  out += '}';
}

}  // namespace

const Window& MainWindow() {
  return kWindow;
}

std::span<const Control> Controls() {
  return kControls;
}

const Control* Find(std::string_view name) {
  // Compares names exactly, case included, and takes the first match, so control names must stay
  // unique.
  for (const Control& c : kControls)
    if (c.name == name) return &c;
  return nullptr;
}

// Gives direct children only: "Form1" yields GroupBox3 but not its radio buttons, which
// "GroupBox3" yields. An unknown parent gives an empty list.
std::vector<const Control*> ChildrenOf(std::string_view parent) {
  std::vector<const Control*> children;
  for (const Control& c : kControls)
    if (c.parent == parent) children.push_back(&c);
  return children;
}

std::span<const Wiring> Wirings() {
  return kWirings;
}

// Returns a pointer so that "no handler" stays distinct from CheckBox2Click, whose value is 0.
// Test the pointer before reading it.
const Handler* HandlerOf(std::string_view control, Event event) {
  for (const Wiring& w : kWirings)
    if (w.control == control && w.event == event) return &w.handler;
  return nullptr;
}

// The enum value is the index, so the names must stand in the order of ControlClass. A new
// enumerator needs its name at the same place and a larger array, since operator[] does no range
// check.
std::string_view NameOf(ControlClass cls) {
  static constexpr std::array<std::string_view, 6> kNames{"TLabel",    "TStaticText",  "TEdit",
                                                          "TCheckBox", "TRadioButton", "TGroupBox"};
  return kNames[static_cast<std::size_t>(cls)];
}

std::string_view NameOf(Event event) {
  static constexpr std::array<std::string_view, 4> kNames{"OnKeyPress", "OnKeyUp", "OnExit",
                                                          "OnClick"};
  return kNames[static_cast<std::size_t>(event)];
}

// Follows the declaration order of Handler, not the order in which kWirings uses the handlers.
std::string_view NameOf(Handler handler) {
  static constexpr std::array<std::string_view, 5> kNames{
      "CheckBox2Click", "Edit2KeyPress", "Edit3KeyUp", "Edit3Exit", "GroupBox4Click"};
  return kNames[static_cast<std::size_t>(handler)];
}

namespace {

void AppendTabSequence(std::string_view parent, std::vector<const Control*>& sequence) {
  std::vector<const Control*> ordered;
  // Labels fall out by their tabOrder of -1. The static texts have orders 0 and 1, so they need
  // the test on their class.
  for (const Control* c : ChildrenOf(parent))
    if (c->tabOrder >= 0 && c->cls != ControlClass::TStaticText) ordered.push_back(c);
  // Sorted because the table's order differs: Edit4 stands before Edit2 in it but comes after it
  // by tabOrder.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
  for (const Control* c : ordered) {
    // A group box is never listed itself; its children take its place in the sequence. The
    // recursion ends because no group box lies inside itself, which new rows must keep true.
    if (c->cls == ControlClass::TGroupBox)
      AppendTabSequence(c->name, sequence);
    else
      sequence.push_back(c);
  }
}

}  // namespace

// With the present table this gives CheckBox2, Edit2, Edit4, Edit1, Edit3, RadioButton3,
// RadioButton4, RadioButton1, RadioButton2. GroupBox2 starts hidden, yet its fields are included,
// as visibility is not looked at.
std::vector<const Control*> TabSequence() {
  std::vector<const Control*> sequence;
  AppendTabSequence(kWindow.name, sequence);
  return sequence;
}

// Writes four members in turn: window, controls, wirings and tabSequence. Controls keep the
// table's order, so a reader that creates them as they come also gets the painting order.
std::string DescriptionJson() {
  std::string out = "{\"window\":{";
  AppendField(out, "name", kWindow.name);
  AppendField(out, "className", kWindow.className);
  AppendField(out, "caption", kWindow.caption);
  AppendField(out, "applicationTitle", kWindow.applicationTitle);
  AppendField(out, "left", kWindow.left);
  AppendField(out, "top", kWindow.top);
  AppendField(out, "width", kWindow.width);
  AppendField(out, "height", kWindow.height);
  AppendField(out, "clientWidth", kWindow.clientWidth);
  AppendField(out, "clientHeight", kWindow.clientHeight);
  AppendField(out, "activeControl", kWindow.activeControl);
  AppendField(out, "pixelsPerInch", kWindow.pixelsPerInch);
  // The colour comes last and is written without a comma, so the brace can follow at once and
  // CloseObject is not needed.
  out += "\"colour\":";
  AppendColour(out, kWindow.colour);
  out += "},\"controls\":[";
  for (const Control& c : kControls) {
    out += '{';
    AppendField(out, "name", c.name);
    AppendField(out, "class", NameOf(c.cls));
    AppendField(out, "parent", c.parent);
    AppendField(out, "caption", c.caption);
    AppendField(out, "left", c.left);
    AppendField(out, "top", c.top);
    AppendField(out, "width", c.width);
    AppendField(out, "height", c.height);
    AppendField(out, "tabOrder", c.tabOrder);
    AppendField(out, "tabStop", c.tabStop);
    AppendField(out, "visible", c.visible);
    AppendField(out, "enabled", c.enabled);
    AppendField(out, "checked", c.checked);
    AppendField(out, "autoSize", c.autoSize);
    AppendField(out, "accessibleName", c.accessibleName);
    AppendField(out, "accessibleDescription", c.accessibleDescription);
    out += "\"font\":";
    // The font is written out in full for each control, and the pointer is followed without a
    // test, so every row of kControls must name a font.
    AppendFont(out, *c.font);
    out += "},";
  }
  // Drops the comma after the last control. For an empty table the last character would be '[',
  // and nothing would be removed.
  if (out.back() == ',') out.pop_back();
  out += "],\"wirings\":[";
  for (const Wiring& w : kWirings) {
    out += '{';
    AppendField(out, "control", w.control);
    AppendField(out, "event", NameOf(w.event));
    AppendField(out, "handler", NameOf(w.handler));
    CloseObject(out);
    out += ',';
  }
  if (out.back() == ',') out.pop_back();
  out += "],\"tabSequence\":[";
  // Only names are written; a reader finds the details in the controls array under the same name.
  for (const Control* c : TabSequence()) {
    AppendJsonString(out, c->name);
    out += ',';
  }
  if (out.back() == ',') out.pop_back();
  out += "]}";
  return out;
}

}  // namespace tgdelta::form
