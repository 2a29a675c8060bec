// The controls of the measurement window on Win32: the system's EDIT, STATIC and BUTTON
// windows, subclassed for the behaviour the window's handlers rely on.
//  - Every control has a component Name and an integer Tag.
//  - TEdit: OnKeyPress for every typed character (WM_CHAR, and WM_IME_CHAR) before the field
//    applies it; the handler may replace it, or refuse it with 0. The field's own editing
//    commands (Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z, its context menu) are no typed characters, and a
//    Ctrl chord types no character. OnKeyUp after the character was applied, only for a key
//    whose press this field received and which was not held while an error box opened.
//    OnExit when the focus goes to another control of the window.
//  - TRadioButton: OnClick only when the operator checks it; only the checked button of a
//    group is a tab stop; the arrow keys move the check within the group.
//  - TCheckBox: OnClick when the operator toggles it.
//  - TGroupBox: OnClick for a mouse click on its own area (frame, caption, free space).
//  - TStaticText: a result box; a figure too wide for it ends in an ellipsis, and its context
//    menu copies the whole figure.
// A paste into a field (Ctrl+V, Shift+Insert, the context menu) takes a reading by its number.
// Every handler runs under the guarded dispatch.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "entry/field.h"
#include "win32/accessibility.h"

namespace tgdelta::win32 {

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);

// The window's text as a wide string.
std::wstring WindowText(HWND window);

// Loads the common controls and registers their `classes` (ICC_...): done when first needed,
// so that the program starts without the library.
bool CommonControlsReady(DWORD classes);

// Puts a text on the clipboard.
void CopyToClipboard(HWND owner, std::wstring_view text);

// Where and how a control starts: its parent window, control ID, place, and its initial state
// as window styles (WS_VISIBLE, WS_DISABLED, WS_TABSTOP).
struct Placement {
  HWND parent;
  int id;
  RECT bounds;
  DWORD state;
};

class TControl : public AccessibleTexts {
 public:
  explicit TControl(std::string name) : name_(std::move(name)) {}
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  HWND Handle() const { return handle_; }
  const std::string& ComponentName() const { return name_; }
  int ComponentTag() const { return tag_; }
  void SetComponentTag(int tag) { tag_ = tag; }

  // The text colour: a fixed colour, or the system's window text colour.
  void SetTextColour(COLORREF colour, bool system);

  // What a screen reader says of the control: its name and description (UTF-8; empty: the
  // standard object's), and an announcement that stands for the description while it is set.
  void SetAccessibleTexts(std::string_view name, std::string_view description);
  void SetAnnouncement(const std::wstring& speech) { announcement_ = speech; }
  bool AccessibleName(std::wstring& name) const override;
  bool AccessibleDescription(std::wstring& description) const override;

  // The control behind a window handle, or nullptr.
  static TControl* FromHandle(HWND window);
  // The control that has the keyboard focus, or nullptr (kept as the controls get and lose it:
  // asking the system is a round trip to the window server under wine).
  static TControl* Focused();

  // Messages a parent receives about a child control (WM_COMMAND, WM_CTLCOLOR...): handled
  // for the child that sent them. Returns false for messages that are none of these.
  static bool ParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 protected:
  // Creates the system window and attaches the control to it.
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, const std::string& caption,
              const Placement& place);
  virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  // A notification code of WM_COMMAND sent by this control to its parent.
  virtual void Notify(WORD) {}
  virtual HBRUSH CtlColor(HDC dc);

 private:
  static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Gives the window back its class's own procedure and lets go of it.
  void Detach();
  std::string name_;
  int tag_ = 0;
  HWND handle_ = nullptr;
  WNDPROC original_ = nullptr;
  COLORREF colour_ = 0;
  bool systemColour_ = true;
  std::wstring accessibleName_;
  std::wstring accessibleDescription_;
  std::wstring announcement_;
};

class TEdit;
using TKeyPressEvent = std::function<void(TEdit* sender, char& key)>;
using TKeyEvent = std::function<void(TEdit* sender, std::uint16_t& key)>;
using TEditNotifyEvent = std::function<void(TEdit* sender)>;
using TNotifyEvent = std::function<void(TControl* sender)>;

class TEdit : public TControl, public EditField {
 public:
  TEdit(const std::string& name, const Placement& place);

  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;
  TEditNotifyEvent OnExit;

  // EditField: the text as 8-bit characters (UTF-8) with positions counted in them.
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  int SelLength() const override;
  void DeleteSelection() override;
  void SetCaret(int position) override;
  std::string Name() const override { return ComponentName(); }
  int Tag() const override { return ComponentTag(); }
  void SetTag(int tag) override { SetComponentTag(tag); }

  void SelectAll();
  // Pastes the clipboard's text as a reading (see PastedReading); a text that would make the
  // field longer than kLongestText is refused as a whole, with the system's beep.
  void PasteReading();

  // The most characters a field holds. A reading is a few dozen; the bound keeps the system's
  // edit control responsive (wine's lays out a long line in time growing with the square of its
  // length: 32,000 digits take seconds for every keystroke, a pasted megabyte never ends).
  static constexpr int kLongestText = 4096;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  HBRUSH CtlColor(HDC dc) override;

 private:
  void Selection(DWORD& start, DWORD& end) const;
  void TypeCharacter(WPARAM code, LPARAM lParam);
  void KeyReleased(WPARAM virtualKey);
  std::map<WPARAM, int> pressedKeys_;  // key -> error boxes opened before its press
};

class TLabel : public TControl {
 public:
  TLabel(const std::string& name, const std::string& caption, const Placement& place);
  // The size a caption takes in a font: its width, and the font's character height.
  static SIZE CaptionSize(const std::string& caption, HFONT font);
};

// A result box: centred text in a sunken frame, no focus.
class TStaticText : public TControl {
 public:
  TStaticText(const std::string& name, const Placement& place);
  ~TStaticText() override;
  // Only the program writes the box's text: it keeps a copy, and writes only a change. Returns
  // whether the text changed.
  bool SetCaption(const std::string& text);
  std::string Caption() const;
  // The figure without the padding before it: what Copy takes.
  std::wstring Figure() const;
  // The box's tooltip as its tooltip control holds it: the whole figure while the box is too
  // narrow for it (the box then ends it in an ellipsis), else empty (no tooltip shows).
  std::wstring ToolTipText() const;
  // A screen reader hears the box as its figure.
  bool AccessibleName(std::wstring& name) const override;
  // The box got another font or size (the window's DPI changed): its figure is measured again.
  void FontChanged();
  // Commands offered in the context menu after Copy (id, text with its key after a tab); the
  // chosen one is sent to the window as WM_COMMAND.
  std::vector<std::pair<UINT, std::wstring>> MenuCommands;

 protected:
  // The context menu offers Copy of the whole figure; the mouse is passed on to the tooltip.
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateToolTip();
  void UpdateToolTip();
  void ForgetMeasure();
  std::string caption_;
  HWND tip_ = nullptr;
  std::wstring tipText_;
  HDC measure_ = nullptr;  // where the figure's width is measured, in the box's font
  HGDIOBJ unselected_ = nullptr;
  int insideWidth_ = 0;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(const std::string& name, const std::string& caption, const Placement& place);
  TNotifyEvent OnClick;
  bool Checked() const;

 protected:
  void Notify(WORD code) override;
};

class TRadioButton : public TControl {
 public:
  TRadioButton(const std::string& name, const std::string& caption, const Placement& place);
  TNotifyEvent OnClick;
  bool Checked() const;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Notify(WORD code) override;

 private:
  // Checks this button and unchecks its siblings; the tab stop moves with the check.
  void Check();
  void CheckByOperator();
};

class TGroupBox : public TControl {
 public:
  TGroupBox(const std::string& name, const std::string& caption, const Placement& place);
  TNotifyEvent OnClick;

 protected:
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool pressed_ = false;
};

}  // namespace tgdelta::win32
