// The object passport in the record window, in the language of the user's interface (run under
// LANG=ru_RU.UTF-8 and LANG=en_US.UTF-8), driven with real keys: the editor opened by its
// button's mnemonic for the next row's object, a passport of two test points typed (a Cref
// that is not a number refused first, in the editor, then corrected), saved and read back from
// the passports' journal with the record's own code; the rows added next take the passport's
// Cref and limit, and the next row's test point steps through the plan; a passport another
// window saves is taken by the next row, its object's name and test point completed in the
// context's fields.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "form/passport_editor.h"
#include "latin_words.h"
#include "oleacc_reader.h"
#include "record/passport_book.h"
#include "record/texts.h"
#include "record_fixture.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {
namespace {

using texts::Text;

class RecordPassport : public InInterfaceLanguage {
 protected:
  // The mnemonic of a caption in the test's language, as the operator presses it with Alt.
  std::string Key(Text text) const { return texts::MnemonicOf(Get(text)); }
  std::string Tr(const char* english, const char* russian) const {
    return Russian() ? russian : english;
  }
};

// The passport editor of the program, shown; nullptr while none.
HWND EditorOf(const Program& p) {
  const std::vector<HWND> windows = p.Windows(win32::kPassportEditorClass);
  return windows.empty() ? nullptr : windows.front();
}

// The control ID of the control of `window` that has the keyboard (0: none of its).
int FocusedId(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || !info.hwndFocus ||
      !IsChild(window, info.hwndFocus))
    return 0;
  return GetDlgCtrlID(info.hwndFocus);
}

record::PassportBook OnDisk(const RecordFolder& folder) {
  record::PassportBook book{
      record::Journal(Utf8(folder.PassportsJournal()), record::JournalOf::Passports)};
  const std::vector<record::Damage> damage = book.Refresh();
  if (!damage.empty()) throw Failure("the passports' journal is damaged: " + damage.front().reason);
  return book;
}

// Adds the measurement window's results as the next row (Ctrl+R) and returns it as the
// journal has it.
record::Row AddRow(Program& p, const RecordFolder& folder, std::size_t rowsBefore) {
  SetForegroundWindow(p.Main());
  p.Settle();
  p.Key('R', kCtrl);
  const std::vector<record::Row> rows = folder.Rows();
  if (rows.size() != rowsBefore + 1) throw Failure("no row added");
  return rows.back();
}

TEST_F(RecordPassport, APassportGivesTheNextRowsCrefAndTestPoint) {
  const Com com;
  RecordFolder folder(L"passport");
  Program p;
  p.Type("0.5");
  p.Key(VK_RETURN);
  p.Type("100");
  p.Key('R', kCtrl | kShift);
  const HWND record = RecordWindowOf(p);
  ASSERT_NE(record, nullptr);
  const HWND object = GetDlgItem(record, win32::kRecordObject);
  const HWND connection = GetDlgItem(record, win32::kRecordConnection);
  p.Mnemonic(Key(Text::ObjectLabel));
  p.Type("Т-5 ТДТН");
  p.Mnemonic(Key(Text::ConnectionLabel));
  p.Type("CH");
  ASSERT_EQ(WindowTextOf(object), "Т-5 ТДТН");
  ASSERT_EQ(WindowTextOf(connection), "CH");

  // The button's mnemonic opens the editor for the next row's object, its name filled in and
  // the keyboard in its field.
  const HWND button = GetDlgItem(record, win32::kRecordPassport);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(WindowTextOf(button), Get(Text::PassportAction));
  EXPECT_EQ(ReadAccessible(button).name, Tr("Passport", "Паспорт"));
  p.Mnemonic(Key(Text::PassportAction));
  const HWND editor = EditorOf(p);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(IsWindowEnabled(record)) << "the editor is modal";
  EXPECT_EQ(WindowTextOf(editor), Tr("Passport of Т-5 ТДТН", "Паспорт: Т-5 ТДТН"));
  const auto field = [&](form::PassportFieldId id) {
    return GetDlgItem(editor, win32::kPassportFirstField + static_cast<int>(id));
  };
  const auto pointField = [&](form::PointFieldId id) {
    return GetDlgItem(editor, win32::kPassportFirstPointField + static_cast<int>(id));
  };
  EXPECT_EQ(WindowTextOf(field(form::PassportFieldId::Object)), "Т-5 ТДТН");
  const HWND points = GetDlgItem(editor, win32::kPassportPoints);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(Ask(points, LVM_GETITEMCOUNT), 0);
  EXPECT_FALSE(IsWindowEnabled(pointField(form::PointFieldId::Cref))) << "no point selected";

  p.Mnemonic(Key(Text::PassportSerialLabel));
  p.Type("1187");
  // Each point: its button, then its fields in the Tab order (name, Cref, the source chosen
  // with the arrow key, factory tg δ, its temperature, limit).
  const auto typePoint = [&](const std::vector<std::string>& cells, int source) {
    p.Mnemonic(Key(Text::AddPointAction));
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) p.Key(VK_TAB);
      if (c == 2) {
        for (int i = 0; i < source; ++i) p.Key(VK_DOWN);
        continue;
      }
      p.Type(cells[c]);
    }
  };
  typePoint({"CH", "1000", "", "0.30", "20", "0.7"}, 1);
  typePoint({"CHL", "2500,5x", "", "", "", "1.0"}, 2);
  // Enter is OK: refused, said in the editor, which stays open.
  p.Key(VK_RETURN);
  ASSERT_EQ(EditorOf(p), editor);
  EXPECT_EQ(WindowTextOf(GetDlgItem(editor, win32::kPassportProblem)),
            Tr("Not saved: the Cref pF “2500,5x” of test point CHL is not a number.",
               "Не сохранено: Cref пФ «2500,5x» точки CHL — не число."));
  EXPECT_EQ(GetFileAttributesW(folder.PassportsJournal().c_str()), INVALID_FILE_ATTRIBUTES)
      << "nothing written";
  // Corrected in the selected point's Cref (the last point added).
  RECT cref;
  GetWindowRect(pointField(form::PointFieldId::Cref), &cref);
  p.ClickAt({(cref.left + cref.right) / 2, (cref.top + cref.bottom) / 2});
  p.Key(VK_END);
  p.Key(VK_BACK);
  const std::vector<std::string> sources = form::SourceChoices();
  const std::vector<std::vector<std::string>> listed = {
      {"CH", "1000", sources[1], "0.30", "20", "0.7"},
      {"CHL", "2500,5", sources[2], "", "", "1.0"}};
  EXPECT_EQ(CellsOf(points), listed);

  // Every text of the editor in the language: its title, labels, headings, buttons, the
  // names a screen reader hears.
  std::vector<std::string> shown = {WindowTextOf(editor)};
  for (HWND child : Children(editor)) shown.push_back(WindowTextOf(child));
  for (const std::string& heading : Headings(points)) shown.push_back(heading);
  for (const form::PassportField& described : form::PassportFields()) {
    const Read read = ReadAccessible(field(described.id));
    std::string label = texts::WithoutMnemonic(Get(described.label));
    label.pop_back();  // its colon
    EXPECT_EQ(read.name, label);
    EXPECT_EQ(WindowTextOf(GetWindow(field(described.id), GW_HWNDPREV)), Get(described.label));
    shown.push_back(read.name);
  }
  for (const form::PointField& column : form::PointFields()) {
    const Read read = ReadAccessible(pointField(column.id));
    EXPECT_EQ(read.name, Get(column.heading));
    shown.push_back(read.name);
  }
  const Read list = ReadAccessible(points);
  EXPECT_EQ(list.name, Tr("Test points, in the order of the test plan",
                          "Точки измерения в порядке программы испытаний"));
  shown.push_back(list.name);
  for (std::size_t i = 0; i < form::PointActions().size(); ++i) {
    const HWND action = GetDlgItem(editor, win32::kPassportFirstAction + static_cast<int>(i));
    EXPECT_EQ(WindowTextOf(action), Get(form::PointActions()[i]));
    shown.push_back(ReadAccessible(action).name);
  }
  EXPECT_EQ(WindowTextOf(GetDlgItem(editor, IDOK)), Get(Text::OkButton));
  EXPECT_EQ(WindowTextOf(GetDlgItem(editor, IDCANCEL)), Get(Text::CancelButton));
  // The typed points' names and the units are the operator's and the notation's.
  for (const std::string& text : shown) {
    const std::vector<std::string> latin = wording::LatinWords(text, {"CH", "CHL", "pF", "kV"});
    if (Russian()) {
      EXPECT_EQ(latin, std::vector<std::string>{}) << text;
    }
  }
  if (!Russian()) {
    EXPECT_EQ(WindowTextOf(GetWindow(points, GW_HWNDPREV)),
              "Test points, in the order of the test &plan:");
  }

  p.Key(VK_RETURN);
  ASSERT_EQ(EditorOf(p), nullptr);
  EXPECT_TRUE(IsWindowEnabled(record));
  EXPECT_EQ(StatusOf(p), Tr("The passport of Т-5 ТДТН is saved.", "Паспорт «Т-5 ТДТН» сохранён."));
  {
    const record::PassportBook book = OnDisk(folder);
    ASSERT_EQ(book.Objects().size(), 1u);
    const record::ObjectPassport& saved = book.Objects().front();
    EXPECT_EQ(saved.name, "Т-5 ТДТН");
    EXPECT_EQ(saved.serial, "1187");
    ASSERT_EQ(saved.points.size(), 2u);
    EXPECT_EQ(saved.points[0],
              (record::PointPassport{"CH", "1000", record::ReferenceSource::Nameplate, "0.30", "20",
                                     "0.7"}));
    EXPECT_EQ(saved.points[1],
              (record::PointPassport{"CHL", "2500,5", record::ReferenceSource::FactoryProtocol, "",
                                     "", "1.0"}));
  }

  // Two rows of the object, Cref left blank: each takes its point's Cref and limit, and the
  // next row's point steps through the plan, round to its first.
  const record::Row first = AddRow(p, folder, 0);
  EXPECT_EQ(first.context.connection, "CH");
  EXPECT_EQ(first.assessment.cref, "1000");
  EXPECT_EQ(first.assessment.limit, "0.7");
  EXPECT_EQ(WindowTextOf(connection), "CHL");
  const record::Row second = AddRow(p, folder, 1);
  EXPECT_EQ(second.context.connection, "CHL");
  EXPECT_EQ(second.assessment.cref, "2500,5");
  EXPECT_EQ(second.assessment.limit, "1.0");
  EXPECT_EQ(WindowTextOf(connection), "CH");

  // Another window saves a passport: the next row of its object takes it.
  {
    record::PassportBook other = OnDisk(folder);
    record::ObjectPassport sixth;
    sixth.name = "Т-6 ТМ-1000";
    sixth.points.push_back({"C1", "750", record::ReferenceSource::Commissioning, "", "", "0.5"});
    ASSERT_EQ(other.Save(sixth), "");
  }
  SetForegroundWindow(record);
  p.Settle();
  // A label's mnemonic selects its field's text: typing replaces it. The object's name
  // completes from the passports, the test point's from the points of the object typed, the
  // rest of the first name that begins so appended to what was typed (wine's completion
  // matches Latin letters in any case, Cyrillic ones only in their own case).
  p.Mnemonic(Key(Text::ObjectLabel));
  p.Type("Т-6");
  EXPECT_EQ(WindowTextOf(object), "Т-6 ТМ-1000");
  p.Mnemonic(Key(Text::ConnectionLabel));
  p.Type("c");
  EXPECT_EQ(WindowTextOf(connection), "c1");
  const record::Row third = AddRow(p, folder, 2);
  EXPECT_EQ(third.context.object, "Т-6 ТМ-1000");
  EXPECT_EQ(third.context.connection, "c1");
  EXPECT_EQ(third.assessment.cref, "750");
  EXPECT_EQ(third.assessment.limit, "0.5");

  // Escape leaves the editor without saving: the passport on disk is as it was.
  SetForegroundWindow(record);
  p.Settle();
  p.Mnemonic(Key(Text::PassportAction));
  const HWND again = EditorOf(p);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WindowTextOf(GetDlgItem(again, win32::kPassportFirstField)), "Т-6 ТМ-1000");
  p.Mnemonic(Key(Text::PassportTypeLabel));
  p.Type("ТМ");
  p.Key(VK_ESCAPE);
  EXPECT_EQ(EditorOf(p), nullptr);
  EXPECT_EQ(OnDisk(folder).Find("Т-6 ТМ-1000")->type, "");
}

// A passport the disk does not take (a folder where its journal would be): the status line and
// an error box say so in the language, and the passport stays in this window only. A new
// passport starts with the test points the record already has for the object.
TEST_F(RecordPassport, APassportNotWrittenIsSaidAndKeptHere) {
  const Com com;
  RecordFolder folder(L"passport-not-written");
  SeedPointHistories(folder);
  CreateDirectoryW(folder.PassportsJournal().c_str(), nullptr);
  Program p;
  p.Key('R', kCtrl | kShift);
  const HWND record = RecordWindowOf(p);
  ASSERT_NE(record, nullptr);
  // The selected row, the newest: Т-1 CH.
  p.Mnemonic(Key(Text::PassportAction));
  HWND editor = EditorOf(p);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(WindowTextOf(editor), Tr("Passport of Т-1", "Паспорт: Т-1"));
  const HWND points = GetDlgItem(editor, win32::kPassportPoints);
  std::vector<std::string> names;
  for (const std::vector<std::string>& cells : CellsOf(points)) names.push_back(cells.at(0));
  EXPECT_EQ(names, (std::vector<std::string>{"CH", "CL", "CHL"}));
  // Tab goes from the object's fields to the list, the selected point's fields, the points'
  // buttons, OK and Cancel, and round to the first field.
  std::vector<int> order = {FocusedId(editor)};
  for (int i = 0; i < 20; ++i) {
    p.Key(VK_TAB);
    order.push_back(FocusedId(editor));
  }
  std::vector<int> expected;
  for (int i = 0; i < 7; ++i) expected.push_back(win32::kPassportFirstField + i);
  expected.push_back(win32::kPassportPoints);
  for (int i = 0; i < 6; ++i) expected.push_back(win32::kPassportFirstPointField + i);
  for (int i = 0; i < 4; ++i) expected.push_back(win32::kPassportFirstAction + i);
  expected.insert(expected.end(), {IDOK, IDCANCEL, win32::kPassportFirstField});
  EXPECT_EQ(order, expected);
  // The first point is selected: its Cref typed.
  RECT cref;
  GetWindowRect(GetDlgItem(editor, win32::kPassportFirstPointField +
                                       static_cast<int>(form::PointFieldId::Cref)),
                &cref);
  p.ClickAt({(cref.left + cref.right) / 2, (cref.top + cref.bottom) / 2});
  p.Type("1000");
  const ErrorBox box = p.BoxAfter([&] { p.Key(VK_RETURN); });
  const std::string said = Tr("The passport of Т-1 is not saved: ", "Паспорт «Т-1» не сохранён: ");
  EXPECT_EQ(box.text.substr(0, said.size()), said);
  EXPECT_EQ(box.text, StatusOf(p));
  const std::string kept = Tr("It stays in this window only.", "Он действует только в этом окне.");
  ASSERT_GE(box.text.size(), kept.size());
  EXPECT_EQ(box.text.substr(box.text.size() - kept.size()), kept);
  EXPECT_EQ(EditorOf(p), nullptr);
  // Kept here: the editor opens with it again.
  SetForegroundWindow(record);
  p.Settle();
  p.Mnemonic(Key(Text::PassportAction));
  editor = EditorOf(p);
  ASSERT_NE(editor, nullptr);
  const std::vector<std::vector<std::string>> cells =
      CellsOf(GetDlgItem(editor, win32::kPassportPoints));
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].at(1), "1000");
  p.Key(VK_ESCAPE);
  EXPECT_EQ(EditorOf(p), nullptr);
}

}  // namespace
}  // namespace tgdelta::win32test
