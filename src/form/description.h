// The measurement window as data: every control with its class, name, parent, caption, place,
// font, tab order and initial state, the window's own settings, and which handler serves which
// control event. Each face (Qt, Win32, the web page) builds its window from this description;
// none of it knows a toolkit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tgdelta::form {

enum class ControlClass { TLabel, TStaticText, TEdit, TCheckBox, TRadioButton, TGroupBox };

// A colour of the palette: a fixed RGB value, or the system's text colour of a window.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool systemWindowText = false;
};

// "MS Sans Serif" at a character height in pixels (at 96 pixels per inch).
struct Font {
  char id;  // 'A'..'F'
  std::string_view face;
  int pixelHeight;
  int points;
  Colour colour;
  bool bold;
  bool italic;
};

struct Control {
  std::string_view name;
  ControlClass cls;
  std::string_view parent;   // "Form1" or the group box that holds the control
  std::string_view caption;  // UTF-8, blanks included; the text of an edit field
  int left, top, width, height;
  const Font* font;
  int tabOrder;  // among the siblings; -1 for controls without one (labels)
  bool tabStop;  // result boxes, group boxes and unchecked radio buttons are none
  bool visible;
  bool enabled;
  bool checked;
  bool autoSize;  // labels take the size of their caption
  // What a screen reader says of the control (empty: the toolkit's default).
  std::string_view accessibleName;
  std::string_view accessibleDescription;
};

struct Window {
  std::string_view name;       // "Form1"
  std::string_view className;  // "TForm1"
  std::string_view caption;
  std::string_view applicationTitle;  // task bar and error boxes
  int left, top;                      // outer top-left corner on the screen
  int width, height;                  // outer size, frame and caption bar included
  int clientWidth, clientHeight;      // the area the controls are placed on
  std::string_view activeControl;     // has the focus when the window first opens
  int pixelsPerInch;
  Colour colour;  // the system's 3-D face colour
};

enum class Event { OnKeyPress, OnKeyUp, OnExit, OnClick };
enum class Handler { CheckBox2Click, Edit2KeyPress, Edit3KeyUp, Edit3Exit, GroupBox4Click };

struct Wiring {
  std::string_view control;
  Event event;
  Handler handler;
};

const Window& MainWindow();

// The controls in the order of creation, which is also the order of painting.
std::span<const Control> Controls();

// The control of that name, or nullptr.
const Control* Find(std::string_view name);

// The controls whose parent is `parent`, in the order of creation.
std::vector<const Control*> ChildrenOf(std::string_view parent);

// Which handler serves which event; events not listed have none.
std::span<const Wiring> Wirings();

// The handler of `control`'s `event`, if there is one.
const Handler* HandlerOf(std::string_view control, Event event);

std::string_view NameOf(ControlClass cls);
std::string_view NameOf(Event event);
std::string_view NameOf(Handler handler);

// The focusable controls in the order the Tab key visits them when all are shown: by TabOrder,
// depth first into the group boxes. Labels and result boxes are left out; radio buttons are in
// (only the checked one of a group is a tab stop at any moment).
std::vector<const Control*> TabSequence();

// The whole description as one JSON object, for the web page.
std::string DescriptionJson();

}  // namespace tgdelta::form
