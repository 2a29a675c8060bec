/*
 * Lets the operator edit a copy of an object's passport in a modal window and hands it back only
 * once the check has passed. EditPassport measures the captions, creates the controls and runs the
 * modal loop, while PassportEditor holds the working state that the window procedure reaches
 * through the window. Point fields write into the working points as they change; the object's own
 * fields are read from their controls only on OK. Controls are found by their place in vectors
 * that run parallel to the form's descriptions, so the order of creation and the identifiers must
 * match them.
 */
#include "win32/passport_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "form/passport_editor.h"
#include "record/record.h"
#include "record/texts.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"
#include "win32/record_controls.h"
#include "win32/record_ids.h"

namespace tgdelta::win32 {

namespace {

using texts::Text;

// A caption as a screen reader names its control: no mnemonic, no "..." and no closing colon.
std::string Plain(Text text) {
  std::string plain = texts::WithoutMnemonic(texts::Get(text));
  // The dots go before the colon is looked for, so a caption that ends in both, such as "Add...:",
  // still becomes "Add".
  if (const std::size_t dots = plain.find("..."); dots != std::string::npos) plain.erase(dots, 3);
  if (!plain.empty() && plain.back() == ':') plain.pop_back();
  return plain;
}

// Lives on the stack of EditPassport for as long as its window does; edits stay in here until they
// are accepted.
struct PassportEditor {
  HWND window = nullptr;
  std::vector<HWND> fields;       // form::PassportFields(), in order
  HWND list = nullptr;            // the test points
  std::vector<HWND> pointFields;  // form::PointFields(), in order (the source a combo box)
  std::vector<HWND> actions;      // form::PointActions(), in order
  HWND problem = nullptr;
  // The working copy behind the list and the point fields; passport.points keeps the old points
  // until Accept.
  std::vector<record::PointPassport> points;
  int selected = -1;     // the point whose fields are shown under the list
  bool filling = false;  // the point's fields are being filled, not typed in
  // Ends the modal loop. Without `accepted` it means that the edit was cancelled.
  bool done = false;
  bool accepted = false;
  record::ObjectPassport passport;

  // The passport as the fields and the points hold it, the texts trimmed.
  record::ObjectPassport Passport() const {
    // Starts from the stored passport, so that anything the fields do not describe is carried
    // over.
    record::ObjectPassport edited = passport;
    const std::span<const form::PassportField> described = form::PassportFields();
    for (std::size_t i = 0; i < described.size(); ++i)
      form::PassportText(edited, described[i].id) =
          record::Trimmed(FromWide(WindowText(fields[i])));
    // Only this copy is trimmed: after a refusal the working points still match what stands in
    // their fields.
    edited.points = points;
    for (record::PointPassport& point : edited.points)
      for (const form::PointField& field : form::PointFields())
        if (!field.choice)
          form::SetPointText(point, field.id, record::Trimmed(form::PointText(point, field.id)));
    return edited;
  }

  // The list shows the points; `current` becomes the selected one, its fields under the list.
  void ShowPoints(int current) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    const std::span<const form::PointField> columns = form::PointFields();
    for (std::size_t r = 0; r < points.size(); ++r)
      for (std::size_t c = 0; c < columns.size(); ++c) {
        // A named, writable string, because pszText is a pointer to non-const text that must live
        // through the call.
        std::wstring cell = ToWide(form::PointText(points[r], columns[c].id));
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(r);
        item.iSubItem = static_cast<int>(c);
        item.pszText = cell.data();
        // Column 0 creates the row; the other columns can only fill cells of a row that exists.
        if (c == 0)
          ListView_InsertItem(list, &item);
        else
          ListView_SetItem(list, &item);
      }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    // Removing the last of three points asks for row 2 with two points left, which becomes 1;
    // removing the only point gives -1, no selection.
    if (current >= static_cast<int>(points.size())) current = static_cast<int>(points.size()) - 1;
    if (current >= 0) {
      // Selecting the row sends LVN_ITEMCHANGED to Proc at once, which calls Select by itself if
      // the index differs from `selected`.
      ListView_SetItemState(list, current, LVIS_SELECTED | LVIS_FOCUSED,
                            LVIS_SELECTED | LVIS_FOCUSED);
      ListView_EnsureVisible(list, current, FALSE);
    }
    // Still needed after that notification: when point 1 of three is removed, another point takes
    // index 1, `selected` is 1 already, and the notification is passed over. It also blanks the
    // fields for -1.
    Select(current);
  }

  // The point's fields under the list show point `index` (none: blank and disabled).
  void Select(int index) {
    selected = index;
    // SetWindowTextW makes an edit send EN_CHANGE before it returns; the flag keeps PointEdited
    // from taking that for typing.
    filling = true;
    const std::span<const form::PointField> columns = form::PointFields();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      HWND field = pointFields[c];
      EnableWindow(field, index >= 0);
      if (columns[c].choice) {
        // The enumeration's value serves as the index in the drop-down list, so both must keep the
        // same order from 0; -1 clears the choice.
        const int choice =
            index >= 0 ? static_cast<int>(points[static_cast<std::size_t>(index)].crefSource) : -1;
        SendMessageW(field, CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
        continue;
      }
      const std::wstring text =
          index >= 0
              ? ToWide(form::PointText(points[static_cast<std::size_t>(index)], columns[c].id))
              : std::wstring();
      // An unchanged text is left alone, which spares the field a repaint and keeps its caret in
      // place.
      if (WindowText(field) != text) SetWindowTextW(field, text.c_str());
    }
    filling = false;
  }

  // A field of the selected point was typed in or its source chosen: the point and its cell
  // in the list follow.
  void PointEdited(std::size_t column) {
    if (filling || selected < 0 || selected >= static_cast<int>(points.size())) return;
    record::PointPassport& point = points[static_cast<std::size_t>(selected)];
    const form::PointField& field = form::PointFields()[column];
    if (field.choice) {
      const LRESULT choice = SendMessageW(pointFields[column], CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL gives -1 when nothing is chosen; that is stored as source 0.
      point.crefSource = static_cast<record::ReferenceSource>(std::max<LRESULT>(0, choice));
    } else {
      form::SetPointText(point, field.id, FromWide(WindowText(pointFields[column])));
    }
    // Read back from the point and not from the control, so the cell shows what is really stored.
    std::wstring cell = ToWide(form::PointText(point, field.id));
    ListView_SetItemText(list, selected, static_cast<int>(column), cell.data());
  }

  // The points' buttons: add (its fields then take the keyboard), remove, move up, move down.
  void PointAction(std::size_t action) {
    if (action == 0) {
      points.emplace_back();
      ShowPoints(static_cast<int>(points.size()) - 1);
      // Comes after ShowPoints, which enables the field through Select: a disabled window cannot
      // take the keyboard.
      SetFocus(pointFields[0]);
      return;
    }
    const int at = selected;
    if (action == 1) {
      if (at < 0) return void(MessageBeep(MB_OK));
      points.erase(points.begin() + at);
      // The same index now names the point that followed the removed one; ShowPoints steps back if
      // there is none.
      ShowPoints(at);
      return;
    }
    // Action 2 moves up and the remaining one down. With nothing selected, `at` is -1 and down
    // would give 0, a valid index, so `at` is checked on its own below.
    const int to = at + (action == 2 ? -1 : 1);
    if (at < 0 || to < 0 || to >= static_cast<int>(points.size())) return void(MessageBeep(MB_OK));
    std::swap(points[static_cast<std::size_t>(at)], points[static_cast<std::size_t>(to)]);
    ShowPoints(to);
  }

  // Takes the edit over if form::CheckPassport has no objection. Otherwise the reason appears in
  // the window, `done` stays false and the operator goes on editing.
  void Accept() {
    const record::ObjectPassport edited = Passport();
    const std::string refusal = form::CheckPassport(edited);
    if (!refusal.empty()) {
      MessageBeep(MB_ICONWARNING);
      SetWindowTextW(problem, ToWide(refusal).c_str());
      return;
    }
    passport = edited;
    accepted = true;
    done = true;
  }

  // Routes the notifications by control identifier. The ranges end at the present sizes of the
  // vectors, so a control that notifies while it is being created, before it is pushed, is
  // ignored.
  LRESULT Command(WPARAM wParam) {
    const int id = LOWORD(wParam);
    if (id == IDOK) {
      Accept();
    } else if (id == IDCANCEL) {
      done = true;
    } else if (id >= kPassportFirstPointField &&
               id < kPassportFirstPointField + static_cast<int>(pointFields.size())) {
      const auto column = static_cast<std::size_t>(id - kPassportFirstPointField);
      // One test serves both kinds of field: edits report EN_CHANGE, the drop-down list
      // CBN_SELCHANGE.
      if (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == CBN_SELCHANGE) PointEdited(column);
    } else if (id >= kPassportFirstAction &&
               id < kPassportFirstAction + static_cast<int>(actions.size()) &&
               HIWORD(wParam) == BN_CLICKED) {
      PointAction(static_cast<std::size_t>(id - kPassportFirstAction));
    }
    return 0;
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_NCCREATE has stored the pointer; those get the
    // default handling.
    auto* self = static_cast<PassportEditor*>(CreatedWith(window, message, lParam));
    if (self) {
      if (message == WM_COMMAND) {
        // An exception must not unwind through the system's call of this procedure, so Guarded
        // reports it and the window stays open.
        Guarded([&] { self->Command(wParam); });
        return 0;
      }
      if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->hwndFrom == self->list && header->code == LVN_ITEMCHANGED) {
          // Only a row that becomes selected matters. Losing the selection changes nothing here,
          // so the fields keep showing the last point after a click on the list's empty part.
          const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
          if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
              !(change->uOldState & LVIS_SELECTED) && change->iItem != self->selected)
            Guarded([&] { self->Select(change->iItem); });
        }
        return 0;
      }
      if (message == WM_CLOSE) {
        // The window is not destroyed here: RunModal sees the flag, enables the owner and then
        // destroys it.
        self->done = true;
        return 0;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

}  // namespace

// Returns false and leaves `passport` as it was if the class or the window cannot be made, or if
// the edit is cancelled.
bool EditPassport(HWND owner, HFONT font, int dpi, record::ObjectPassport& passport) {
  if (!RegisterWindowClass(kPassportEditorClass, PassportEditor::Proc)) return false;
  PassportEditor editor;
  editor.passport = passport;
  editor.points = passport.points;
  const int margin = Scaled(10, dpi), line = Scaled(27, dpi), height = Scaled(23, dpi);
  const int gap = Scaled(16, dpi), buttonHeight = height + Scaled(2, dpi);
  const std::span<const form::PassportField> described = form::PassportFields();
  const std::span<const form::PointField> columns = form::PointFields();
  const std::span<const Text> actionTexts = form::PointActions();

  // The object's fields: one a line, the labels in a column as wide as the widest.
  int labelWidth = 0, fieldWidth = 0;
  for (const form::PassportField& field : described) {
    labelWidth = std::max(labelWidth, CaptionWidth(font, texts::Get(field.label)) + Scaled(8, dpi));
    fieldWidth = std::max(fieldWidth, Scaled(field.width, dpi));
  }
  // The points' list as wide as its columns, their buttons beside it.
  int listWidth = GetSystemMetrics(SM_CXVSCROLL) + Scaled(4, dpi);
  for (const form::PointField& column : columns) listWidth += Scaled(column.width, dpi);
  int actionWidth = Scaled(90, dpi);
  for (const Text text : actionTexts)
    actionWidth = std::max(actionWidth, CaptionWidth(font, texts::Get(text)) + 2 * margin);
  // The selected point's fields under the list, three a line, each column of them as wide as
  // its widest heading and field; the source's list as wide as its longest choice.
  const std::vector<std::string> sources = form::SourceChoices();
  int sourceWidth = 0;
  for (const std::string& source : sources)
    sourceWidth = std::max(sourceWidth, CaptionWidth(font, source) + Scaled(30, dpi));
  constexpr std::size_t kPerLine = 3;
  std::vector<int> headingWidths(kPerLine), pointWidths(kPerLine);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::size_t at = c % kPerLine;
    // Column c goes to grid column c % 3, so columns 1 and 4 share one width.
    headingWidths[at] = std::max(
        headingWidths[at], CaptionWidth(font, texts::Get(columns[c].heading)) + Scaled(8, dpi));
    pointWidths[at] =
        std::max(pointWidths[at], columns[c].choice ? sourceWidth : Scaled(columns[c].width, dpi));
  }
  int gridWidth = 0;
  for (std::size_t at = 0; at < kPerLine; ++at) gridWidth += headingWidths[at] + pointWidths[at];
  // Three grid columns have two gaps between them.
  gridWidth += gap * static_cast<int>(kPerLine - 1);

  const int contentWidth =
      std::max({labelWidth + margin + fieldWidth, listWidth + margin + actionWidth, gridWidth,
                CaptionWidth(font, texts::Get(Text::PassportPointsLabel))});
  const int clientWidth = contentWidth + 2 * margin;
  const int fieldsHeight = line * static_cast<int>(described.size());
  // High enough for four buttons and the three gaps of 6 between them. Unscaled, that is 25 * 4 +
  // 18 = 118, so the minimum of 120 wins.
  const int listHeight = std::max(Scaled(120, dpi), buttonHeight * 4 + Scaled(18, dpi));
  // Rounds up: seven fields take (7 + 2) / 3 = 3 lines.
  const int gridLines = static_cast<int>((columns.size() + kPerLine - 1) / kPerLine);
  const int problemHeight = Scaled(34, dpi);
  // Has to add up to the steps `top` takes below. The four margins lie above the fields, under the
  // list, and above and below the OK row.
  const int clientHeight = margin + fieldsHeight + line + listHeight + margin + line * gridLines +
                           problemHeight + buttonHeight + 2 * margin;

  // The address of `editor` travels as the creation parameter, so Proc can use it from WM_NCCREATE
  // on.
  editor.window = CreateModalWindow(owner, kPassportEditorClass,
                                    texts::Format(Text::PassportTitle, {passport.name}),
                                    clientWidth, clientHeight, &editor);
  if (!editor.window) return false;
  HWND window = editor.window;

  // Each label right before its control: the label's mnemonic moves the focus to the control
  // after it, and the Tab order is the order of creation.
  int top = margin;
  for (std::size_t i = 0; i < described.size(); ++i) {
    const form::PassportField& field = described[i];
    HWND label = Child(window, L"STATIC", TextOf(field.label), 0, -1);
    Place(label, margin, top + Scaled(3, dpi), labelWidth, height);
    HWND edit = Child(window, L"EDIT", ToWide(form::PassportText(editor.passport, field.id)),
                      WS_TABSTOP | ES_AUTOHSCROLL, kPassportFirstField + static_cast<int>(i),
                      WS_EX_CLIENTEDGE);
    Place(edit, margin + labelWidth + margin, top, Scaled(field.width, dpi), height);
    Named::Attach(edit, Plain(field.label));
    editor.fields.push_back(edit);
    top += line;
  }
  HWND pointsLabel = Child(window, L"STATIC", TextOf(Text::PassportPointsLabel), 0, -1);
  Place(pointsLabel, margin, top + Scaled(8, dpi), contentWidth, Scaled(18, dpi));
  top += line;
  // Single selection and no sorting by header keep a row's number equal to its point's index in
  // `points`.
  editor.list =
      Child(window, WC_LISTVIEWW, ToWide(Plain(Text::PassportPointsLabel)),
            WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER,
            kPassportPoints, WS_EX_CLIENTEDGE);
  Place(editor.list, margin, top, listWidth, listHeight);
  Named::Attach(editor.list, Plain(Text::PassportPointsLabel));
  ListView_SetExtendedListViewStyle(editor.list, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  for (std::size_t c = 0; c < columns.size(); ++c)
    AddColumn(editor.list, static_cast<int>(c), texts::Get(columns[c].heading), columns[c].align,
              Scaled(columns[c].width, dpi));
  // Kept because the buttons are placed beside the list after `top` has moved on.
  const int listTop = top;
  top += listHeight + margin;
  // The selected point's fields, after the list in the Tab order, then the points' buttons.
  int left = margin;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::size_t at = c % kPerLine;
    if (at == 0) left = margin;
    const int y0 = top + static_cast<int>(c / kPerLine) * line;
    HWND label = Child(window, L"STATIC", ToWide(texts::Get(columns[c].heading)), SS_NOPREFIX, -1);
    Place(label, left, y0 + Scaled(3, dpi), headingWidths[at], height);
    const int id = kPassportFirstPointField + static_cast<int>(c);
    HWND field = nullptr;
    if (columns[c].choice) {
      field = Child(window, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id);
      // Added in the order of SourceChoices, since Select and PointEdited exchange plain indices
      // with this list.
      for (const std::string& source : sources)
        SendMessageW(field, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(source).c_str()));
      // A combo box's height includes its dropped list; closed, it still takes one line of the
      // grid.
      Place(field, left + headingWidths[at], y0, pointWidths[at], height * 8);
    } else {
      field = Child(window, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, id, WS_EX_CLIENTEDGE);
      Place(field, left + headingWidths[at], y0, pointWidths[at], height);
    }
    Named::Attach(field, texts::Get(columns[c].heading));
    editor.pointFields.push_back(field);
    left += headingWidths[at] + pointWidths[at] + gap;
  }
  top += line * gridLines;
  for (std::size_t i = 0; i < actionTexts.size(); ++i) {
    HWND button = Child(window, L"BUTTON", TextOf(actionTexts[i]), WS_TABSTOP,
                        kPassportFirstAction + static_cast<int>(i));
    Place(button, margin + listWidth + margin,
          listTop + static_cast<int>(i) * (buttonHeight + Scaled(6, dpi)), actionWidth,
          buttonHeight);
    Named::Attach(button, Plain(actionTexts[i]));
    editor.actions.push_back(button);
  }
  editor.problem = Child(window, L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kPassportProblem);
  Place(editor.problem, margin, top, contentWidth, problemHeight);
  top += problemHeight;
  const int okWidth =
      std::max(Scaled(90, dpi), CaptionWidth(font, texts::Get(Text::OkButton)) + 2 * margin);
  const int cancelWidth =
      std::max(Scaled(90, dpi), CaptionWidth(font, texts::Get(Text::CancelButton)) + 2 * margin);
  HWND ok = Child(window, L"BUTTON", TextOf(Text::OkButton), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
  HWND cancel = Child(window, L"BUTTON", TextOf(Text::CancelButton), WS_TABSTOP, IDCANCEL);
  // Laid out from the right edge: a margin, Cancel, a margin, then OK.
  Place(ok, clientWidth - margin * 2 - okWidth - cancelWidth, top + margin, okWidth, buttonHeight);
  Place(cancel, clientWidth - margin - cancelWidth, top + margin, cancelWidth, buttonHeight);
  // Reaches only the children that exist by now, so it follows the last of them.
  SetFont(window, font);
  // Needs the list's columns and all the point fields in place; -1 leaves those fields blank and
  // disabled.
  editor.ShowPoints(editor.points.empty() ? -1 : 0);

  // Returns with the window destroyed, so from here on only the editor's own members may be read.
  // The first field takes the keyboard, so the form must describe at least one.
  RunModal(owner, window, editor.fields[0], editor.done);
  if (!editor.accepted) return false;
  passport = editor.passport;
  return true;
}

}  // namespace tgdelta::win32
