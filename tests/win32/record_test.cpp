// The measurement record in tgdelta.exe, driven with real input: rows added by the key, the
// result boxes' context menu and the window's system menu; the record window opened, a row
// edited, deleted and brought back, the record exported through the system's save dialog; the
// export and the journal audited by tgdelta-calc.exe; a row acknowledged before the process was
// killed found after a restart. The journal lives in a folder of the test's own
// (LOCALAPPDATA), read back here with the record's own code.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "record/csv.h"
#include "record/store.h"
#include "record_fixture.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {
namespace {

// Cyrillic: "Transformer T-1" in Russian.
const std::string kObject =
    "\xD0\xA2\xD1\x80\xD0\xB0\xD0\xBD\xD1\x81\xD1\x84\xD0\xBE\xD1\x80"
    "\xD0\xBC\xD0\xB0\xD1\x82\xD0\xBE\xD1\x80 \xD0\xA2-1";

int ListCount(const Program& p) {
  return static_cast<int>(Ask(GetDlgItem(RecordWindowOf(p), win32::kRecordList), LVM_GETITEMCOUNT));
}

// The status line after row `n` was recorded with the results the window shows.
std::string Recorded(const Program& p, int n) {
  return "Row " + std::to_string(n) + " recorded: tg \xCE\xB4 " + p.Text("StaticText1") +
         " %, Cx " + p.Text("StaticText2") + " pF.";
}

// Brings a window of the program to the front, as a click on it would.
void Front(Program& p, HWND window) {
  SetForegroundWindow(window);
  p.Settle();
}

TEST(Record, AddedByKeyAndMenusEditedDeletedUndoneExportedAndAudited) {
  RecordFolder folder(L"window");
  std::vector<record::Row> rows;
  {
    Program p;
    // Nothing shown: the key adds nothing, says why, and writes nothing.
    p.Key('R', kCtrl);
    EXPECT_EQ(StatusOf(p), "Nothing recorded: the results are blank.");
    EXPECT_EQ(GetFileAttributesW(folder.Journal().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(p.Text("Edit2"), "");  // the key typed nothing into the field

    p.Type("0.012");
    p.Key(VK_RETURN);
    p.Type("1000");
    ASSERT_EQ(p.Results(), "1.20|161.4");

    // The record window: the context of the next rows, typed with the fields' mnemonics.
    p.Key('R', kCtrl | kShift);
    HWND record = RecordWindowOf(p);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetForegroundWindow(), record);
    p.Key('O', kAlt);
    p.Type(kObject);
    p.Key('C', kAlt);
    p.Type("CHL");
    p.Key('V', kAlt);
    p.Type("10");

    // By the key, in the measurement window.
    Front(p, p.Main());
    p.Key('R', kCtrl);
    EXPECT_EQ(StatusOf(p), "Row 1 recorded: tg \xCE\xB4 1.20 %, Cx 161.4 pF.");
    EXPECT_EQ(p.Text("Edit4"), "1000");
    EXPECT_EQ(p.Focused(), "Edit4");
    // By the result box's context menu: Add to record.
    p.Type("0");
    ASSERT_NE(p.Results(), "1.20|161.4");
    p.Click("StaticText1", 10, 10, true);
    p.Type(MenuKey(form::RecordAction::Add));
    EXPECT_EQ(StatusOf(p), Recorded(p, 2));
    // By the window's system menu.
    ChooseFromSystemMenu(p, form::RecordAction::Add);
    EXPECT_EQ(StatusOf(p), Recorded(p, 3));
    rows = folder.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].context.object, kObject);
    EXPECT_EQ(rows[0].context.connection, "CHL");
    EXPECT_EQ(rows[0].context.voltage, "10");
    EXPECT_EQ(rows[0].measurement.readings[0], "0.012");
    EXPECT_EQ(rows[0].measurement.readings[1], "1000");
    EXPECT_EQ(rows[1].measurement.readings[1], "10000");

    // The context menu of a box opens the record window too.
    Front(p, p.Main());
    p.Click("StaticText2", 10, 10, true);
    p.Type(MenuKey(form::RecordAction::Open));
    EXPECT_EQ(GetForegroundWindow(), record);
    EXPECT_EQ(ListCount(p), 3);

    // Edit the last row's optional figures: F2 in the list opens the row editor.
    p.Key('M', kAlt);
    p.Key(VK_END);
    p.Key(VK_F2);
    const std::vector<HWND> editors = p.Windows(win32::kRowEditorClass);
    ASSERT_EQ(editors.size(), 1u);
    p.Key('R', kAlt);
    p.Type("x");
    p.Key(VK_RETURN);  // not a number: refused, the editor stays
    EXPECT_EQ(WindowTextOf(GetDlgItem(editors[0], win32::kRowEditMessage)),
              "Not changed: the reference capacitance Cref \xE2\x80\x9Cx\xE2\x80\x9D is not a "
              "number.");
    p.Type("16");
    p.Key('L', kAlt);
    p.Type("0.5");
    p.Key(VK_RETURN);
    EXPECT_TRUE(p.Windows(win32::kRowEditorClass).empty());
    EXPECT_EQ(StatusOf(p), "The change of row 3 is saved.");
    rows = folder.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].assessment.cref, "16");
    EXPECT_EQ(rows[2].assessment.limit, "0.5");
    EXPECT_EQ(rows[2].measurement.tg, p.Text("StaticText1"));  // never the readings or results

    // Delete the first row, and bring it back.
    p.Key(VK_HOME);
    p.Key(VK_DELETE);
    EXPECT_EQ(ListCount(p), 2);
    EXPECT_EQ(StatusOf(p), "Deleted: 1 row (Ctrl+Z brings back).");
    EXPECT_EQ(folder.Rows().size(), 2u);
    p.Key('Z', kCtrl);
    EXPECT_EQ(ListCount(p), 3);
    EXPECT_EQ(StatusOf(p), "Back in the record: 1 row.");
    EXPECT_EQ(folder.Rows().size(), 3u);

    // Export... through the system's save dialog: the file's name typed in it.
    const std::wstring exported = folder.Path(L"export.csv");
    p.AllowBoxes(true);
    p.Key('E', kAlt);
    std::vector<HWND> dialogs = p.Windows(L"#32770");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(WindowTextOf(dialogs[0]), "Export the record");
    p.Type(Utf8(exported));
    p.Key(VK_RETURN);
    p.AllowBoxes(false);
    p.Settle();
    EXPECT_EQ(StatusOf(p), "Exported to " + Utf8(exported) + ": 3 rows.");
    const record::CsvImport csv = record::ImportCsv(ReadWhole(exported));
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.rows.size(), 3u);
    EXPECT_EQ(csv.rows[0].context.object, kObject);
    EXPECT_EQ(csv.rows[0].measurement.tg, "1.20");
    EXPECT_EQ(csv.rows[2].assessment.cref, "16");
    EXPECT_EQ(Audit(exported), 0);
    EXPECT_EQ(Audit(folder.Journal()), 0);

    // A row acknowledged, then the process killed.
    Front(p, p.Main());
    p.Type("5");
    p.Key('R', kCtrl);
    ASSERT_EQ(StatusOf(p), Recorded(p, 4));
  }  // TerminateProcess
  rows = folder.Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].measurement.readings[1], "100005");
  Program again;
  again.Key('R', kCtrl | kShift);
  EXPECT_EQ(ListCount(again), 4);
  EXPECT_EQ(StatusOf(again), "");  // intact: nothing to report
}

// The journal cannot be written (a file stands where its folder would be): the error box says
// so, and the row stays in the window, marked, and is exported with the others.
TEST(Record, RowThatCannotBeWrittenIsSaidAndKept) {
  RecordFolder folder(L"unwritable");
  const std::wstring inTheWay = folder.Path(L"tgdelta");
  RemoveDirectoryW(inTheWay.c_str());
  FILE* file = _wfopen(inTheWay.c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  Program p;
  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  const ErrorBox box = p.BoxAfter([&] { p.Key('R', kCtrl); });
  EXPECT_EQ(box.text.rfind("Row 1 is not saved: ", 0), 0u) << box.text;
  EXPECT_NE(box.text.find("It stays in this window and can be exported."), std::string::npos)
      << box.text;
  EXPECT_EQ(StatusOf(p), box.text);
  p.Key('R', kCtrl | kShift);
  EXPECT_EQ(ListCount(p), 1);
  const std::wstring exported = folder.Path(L"export.csv");
  p.AllowBoxes(true);
  p.Key('E', kAlt);
  p.Type(Utf8(exported));
  p.Key(VK_RETURN);
  p.AllowBoxes(false);
  p.Settle();
  const record::CsvImport csv = record::ImportCsv(ReadWhole(exported));
  ASSERT_EQ(csv.rows.size(), 1u);
  EXPECT_EQ(csv.rows[0].measurement.cx, "161.4");
  DeleteFileW(inTheWay.c_str());
}

}  // namespace
}  // namespace tgdelta::win32test
