/*
 * Shows the protocol's settings as a column of labelled edit fields and gives back what was typed
 * if the operator accepts. EditProtocolSettings sizes the window from the described fields,
 * creates one edit for each and runs the modal loop until `done` is set. SettingsDialog keeps a
 * copy of the settings meanwhile, so cancelling leaves the caller's untouched. The edits stand in
 * the same order as form::SettingsFields(), and Accept relies on that to match them.
 */
#include "win32/protocol_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "form/protocol_settings.h"
#include "record/texts.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"
#include "win32/record_controls.h"
#include "win32/record_ids.h"

namespace tgdelta::win32 {

namespace {

using texts::Text;

// A field's name for screen readers: its label without the mnemonic and the closing colon.
std::string NameOfLabel(Text label) {
  std::string name = texts::WithoutMnemonic(texts::Get(label));
  // Only one closing colon is dropped, and an empty label stays empty.
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

struct SettingsDialog {
  std::vector<HWND> fields;  // form::SettingsFields(), in order
  bool done = false;
  bool accepted = false;
  record::ProtocolSettings settings;

  void Accept() {
    const auto described = form::SettingsFields();
    // Each description holds a pointer to a member of the settings, so this loop need not name
    // them. The texts are stored as typed, neither trimmed nor checked.
    for (std::size_t i = 0; i < described.size(); ++i)
      settings.*described[i].value = FromWide(WindowText(fields[i]));
    accepted = true;
    done = true;
  }
};

}  // namespace

bool EditProtocolSettings(HWND owner, HFONT font, int dpi, record::ProtocolSettings& settings) {
  if (!RegisterWindowClass(kProtocolSettingsClass, EditorProc<SettingsDialog>)) return false;
  const auto described = form::SettingsFields();
  const int count = static_cast<int>(described.size());
  SettingsDialog dialog;
  dialog.settings = settings;
  int labelWidth = Scaled(100, dpi), fieldWidth = 0;
  for (const form::SettingsField& field : described) {
    labelWidth = std::max(labelWidth, CaptionWidth(font, texts::Get(field.label)) + Scaled(8, dpi));
    fieldWidth = std::max(fieldWidth, Scaled(field.width, dpi));
  }
  const int line = Scaled(27, dpi), height = Scaled(23, dpi), margin = Scaled(10, dpi);
  const int buttonWidth = Scaled(90, dpi), buttonHeight = height + Scaled(2, dpi);
  // The three margins lie left of the labels, between labels and fields, and right of the fields.
  const int clientWidth = margin * 3 + labelWidth + fieldWidth;
  const int clientHeight = margin * 3 + line * count + buttonHeight;
  // The window is given the address of `dialog`, which therefore has to outlive it; RunModal
  // destroys the window before this function returns.
  HWND window = CreateModalWindow(owner, kProtocolSettingsClass,
                                  std::string(texts::Get(Text::ProtocolSettingsTitle)), clientWidth,
                                  clientHeight, &dialog);
  if (!window) return false;
  // Each label right before its field: its mnemonic moves the focus to the field, and a screen
  // reader finds the field after its label.
  for (int i = 0; i < count; ++i) {
    const form::SettingsField& field = described[static_cast<std::size_t>(i)];
    HWND label = Child(window, L"STATIC", TextOf(field.label), 0, -1);
    Place(label, margin, margin + line * i + Scaled(3, dpi), labelWidth, height);
    HWND edit = Child(window, L"EDIT", ToWide(settings.*field.value), WS_TABSTOP | ES_AUTOHSCROLL,
                      kProtocolFirstSetting + i, WS_EX_CLIENTEDGE);
    Place(edit, margin * 2 + labelWidth, margin + line * i, Scaled(field.width, dpi), height);
    Named::Attach(edit, NameOfLabel(field.label));
    dialog.fields.push_back(edit);
  }
  const int buttonTop = margin * 2 + line * count;
  HWND ok = Child(window, L"BUTTON", TextOf(Text::OkButton), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  HWND cancel = Child(window, L"BUTTON", TextOf(Text::CancelButton), WS_TABSTOP, IDCANCEL);
  Named::Attach(ok, texts::Get(Text::OkButton));
  Named::Attach(cancel, texts::Get(Text::CancelButton));
  Place(ok, clientWidth - margin * 2 - buttonWidth * 2, buttonTop, buttonWidth, buttonHeight);
  Place(cancel, clientWidth - margin - buttonWidth, buttonTop, buttonWidth, buttonHeight);
  // Comes after the last child, because it sets the font only of children that exist.
  SetFont(window, font);
  // front() requires at least one described field.
  RunModal(owner, window, dialog.fields.front(), dialog.done);
  // Also the way out when the loop ends without an answer, as on WM_QUIT.
  if (!dialog.accepted) return false;
  settings = dialog.settings;
  return true;
}

}  // namespace tgdelta::win32
