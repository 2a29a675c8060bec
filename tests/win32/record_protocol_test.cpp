// The protocol of the measurement made in tgdelta.exe, in the language of the user's interface,
// driven with real input: rows added, two of them selected, the protocol of the selected rows
// asked for by its button's mnemonic, its settings typed into the settings' dialog (Cyrillic,
// and the characters XML must escape, in the organisation), the file named in the system's save
// dialog. The file is audited by tgdelta-calc.exe and read back with the record's own reader
// here; the figures the record window shows and the organisation as typed are left beside it
// for the reading by python3-docx that follows (protocol_docx_check.py). The settings are on
// disk and fill the dialog the next time; settings that cannot be kept are said, and the
// protocol is still made from what was typed; a row another window deleted meanwhile is left out.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "form/protocol_settings.h"
#include "form/record_window.h"
#include "oleacc_reader.h"
#include "record/docx.h"
#include "record/protocol.h"
#include "record/store.h"
#include "record/texts.h"
#include "record_fixture.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {
namespace {

using texts::Text;

// The texts of this process (form::status...) in the expected language.
class RecordProtocol : public InInterfaceLanguage {
 protected:
  std::wstring Language() const { return Russian() ? L"ru" : L"en"; }
  // The mnemonic of a caption in the test's language, as the operator types it with Alt.
  void Press(Program& p, Text caption) const { p.Mnemonic(texts::MnemonicOf(Get(caption))); }
};

// The organisation: Cyrillic, a guillemet and the characters a document's XML must escape.
const std::string kOrganisation =
    "\xD0\x9E\xD0\x9E\xD0\x9E \xC2\xAB\xD0\xA1\xD0\xB2\xD0\xB5\xD1\x82\xC2\xBB <&> Lab";
const std::string kCustomer = "\xD0\x9F\xD0\xA1 110 \xD0\xBA\xD0\x92";             // ПС 110 кВ
const std::string kTestedBy = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2";  // Иванов

// Today in the local time, as the protocol's date and file name take it.
std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
  return date;
}

// The index of the record window's column that shows `data`.
std::size_t ColumnOf(record::Column data) {
  const auto columns = form::RecordColumns();
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c].data == data) return c;
  throw Failure("no such column");
}

// The one settings' dialog of the program, its title checked.
HWND SettingsDialog(const Program& p, const std::string& title) {
  const std::vector<HWND> dialogs = p.Windows(win32::kProtocolSettingsClass);
  if (dialogs.size() != 1) throw Failure("not one settings' dialog open");
  EXPECT_EQ(WindowTextOf(dialogs[0]), title);
  return dialogs[0];
}

std::string FieldText(HWND dialog, const std::string record::ProtocolSettings::*value) {
  const auto fields = form::SettingsFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].value == value)
      return WindowTextOf(GetDlgItem(dialog, win32::kProtocolFirstSetting + static_cast<int>(i)));
  throw Failure("no such setting");
}

// The control ID of the control of `window` that has the keyboard; 0 for none of its own.
int FocusedId(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
      !IsChild(window, info.hwndFocus))
    return 0;
  return GetDlgCtrlID(info.hwndFocus);
}

// The save dialog that opened for the protocol: its title, the name it offers, then the file's
// path typed into it and Enter.
void SaveAs(Program& p, const std::string& title, const std::wstring& path) {
  const std::vector<HWND> dialogs = p.Windows(L"#32770");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(WindowTextOf(dialogs[0]), title);
  const std::string offered = form::ProtocolFileName(Today());
  bool found = false;
  for (HWND child : Children(dialogs[0])) found = found || WindowTextOf(child) == offered;
  EXPECT_TRUE(found) << "the save dialog does not offer " << offered;
  p.Type(Utf8(path));
  p.Key(VK_RETURN);
  p.AllowBoxes(false);
  p.Settle();
}

// Three rows recorded by the key, the record window opened; returns the program's record window.
HWND ThreeRows(Program& p) {
  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  p.Key('R', kCtrl);
  for (const char* more : {"0", "5"}) {
    p.Type(more);
    p.Key('R', kCtrl);
  }
  p.Key('R', kCtrl | kShift);
  return RecordWindowOf(p);
}

TEST_F(RecordProtocol, OfTheSelectedRowsWithItsSettingsTypedAuditedAndKept) {
  const Com com;
  RecordFolder folder(L"protocol-" + Language());
  const std::wstring file = folder.Path(L"protocol.docx");
  const std::string settingsPath = record::SettingsPath(Utf8(folder.Journal()));
  DeleteFileW(file.c_str());
  DeleteFileW(Wide(settingsPath).c_str());
  DeleteFileW(folder.Path(L"protocol-expected.txt").c_str());
  Program p;
  HWND record = ThreeRows(p);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(folder.Rows().size(), 3u);
  HWND list = GetDlgItem(record, win32::kRecordList);
  HWND selectedButton = GetDlgItem(record, win32::kRecordProtocolSelected);
  HWND allButton = GetDlgItem(record, win32::kRecordProtocol);
  EXPECT_EQ(WindowTextOf(allButton), Get(Text::ProtocolAction));
  EXPECT_EQ(WindowTextOf(selectedButton), Get(Text::ProtocolSelectedAction));
  EXPECT_EQ(ReadAccessible(selectedButton).name,
            texts::WithoutMnemonic(Get(Text::ProtocolSelectedAction)));

  // Rows 1 and 2 selected with the keys.
  Press(p, Text::MeasurementsLabel);
  p.Key(VK_HOME);
  p.Key(VK_DOWN, kShift);
  ASSERT_EQ(Ask(list, LVM_GETSELECTEDCOUNT), 2);
  EXPECT_TRUE(IsWindowEnabled(selectedButton));
  const std::vector<std::vector<std::string>> cells = CellsOf(list);
  ASSERT_EQ(cells.size(), 3u);

  Press(p, Text::ProtocolSelectedAction);
  HWND dialog = SettingsDialog(p, Get(Text::ProtocolSettingsTitle));
  // Each field after its label, empty the first time, named for screen readers.
  const auto fields = form::SettingsFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    HWND edit = GetDlgItem(dialog, win32::kProtocolFirstSetting + static_cast<int>(i));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WindowTextOf(GetWindow(edit, GW_HWNDPREV)), Get(fields[i].label));
    EXPECT_EQ(WindowTextOf(edit), "");
    std::string name = texts::WithoutMnemonic(Get(fields[i].label));
    name.pop_back();  // its colon
    EXPECT_EQ(ReadAccessible(edit).name, name);
  }
  // Tab goes through the fields in their order, then OK and Cancel, and round to the first;
  // Shift+Tab back.
  std::vector<int> order{FocusedId(dialog)}, expected;
  for (std::size_t i = 0; i < fields.size(); ++i)
    expected.push_back(win32::kProtocolFirstSetting + static_cast<int>(i));
  expected.insert(expected.end(), {IDOK, IDCANCEL, win32::kProtocolFirstSetting});
  for (std::size_t i = 1; i < expected.size(); ++i) {
    p.Key(VK_TAB);
    order.push_back(FocusedId(dialog));
  }
  EXPECT_EQ(order, expected);
  p.Key(VK_TAB, kShift);
  EXPECT_EQ(FocusedId(dialog), IDCANCEL);
  p.Key(VK_TAB);
  // The first field has the keyboard; a mnemonic, Tab and another mnemonic lead to the others.
  p.Type("7/27");
  Press(p, Text::SettingOrganisation);
  p.Type(kOrganisation);
  p.Key(VK_TAB);
  p.Type(kCustomer);
  Press(p, Text::SettingTestedBy);
  p.Type(kTestedBy);
  EXPECT_EQ(FieldText(dialog, &record::ProtocolSettings::customer), kCustomer);
  p.AllowBoxes(true);  // the save dialog
  p.Key(VK_RETURN);
  EXPECT_TRUE(p.Windows(win32::kProtocolSettingsClass).empty());
  SaveAs(p, Get(Text::ProtocolSaveTitle), file);
  EXPECT_EQ(StatusOf(p), form::status::ProtocolWritten(Utf8(file), 2));

  // The file: audited by tgdelta-calc.exe and read back here, the two rows and no others.
  std::string report;
  EXPECT_EQ(Audit(file, &report), 0) << report;
  std::erase(report, '\r');
  EXPECT_NE(report.find("2 rows checked, all agree\n"), std::string::npos) << report;
  const std::string docx = ReadWhole(file);
  const record::ProtocolRows read = record::ReadProtocolRows(docx);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.rows.size(), 2u);
  const std::vector<record::Row> rows = folder.Rows();
  EXPECT_EQ(read.rows[0].id, rows[0].id);
  EXPECT_EQ(read.rows[1].id, rows[1].id);
  EXPECT_TRUE(record::TableDifferences(docx, read).empty());

  // The settings kept beside the record, as typed.
  record::ProtocolSettings kept;
  ASSERT_EQ(record::LoadSettings(settingsPath, kept), "");
  EXPECT_EQ(kept.number, "7/27");
  EXPECT_EQ(kept.organisation, kOrganisation);
  EXPECT_EQ(kept.customer, kCustomer);
  EXPECT_EQ(kept.testedBy, kTestedBy);

  // What python3-docx is to find in the protocol's table: the headings of tg δ and Cx, then
  // each row's figures as the record window shows them; the organisation first.
  {
    FILE* expected = _wfopen(folder.Path(L"protocol-expected.txt").c_str(), L"wb");
    ASSERT_NE(expected, nullptr);
    std::string text = kOrganisation + "\n" + Get(Text::ProtocolColumnTg) + "\n" +
                       Get(Text::ProtocolColumnCx) + "\n";
    for (std::size_t r = 0; r < 2; ++r)
      text += cells[r][ColumnOf(record::kTg)] + "\t" + cells[r][ColumnOf(record::kCx)] + "\n";
    std::fwrite(text.data(), 1, text.size(), expected);
    std::fclose(expected);
  }

  // The next protocol: the dialog filled with what was kept; Escape makes none.
  const std::string before = StatusOf(p);
  SetForegroundWindow(record);
  Press(p, Text::ProtocolAction);
  dialog = SettingsDialog(p, Get(Text::ProtocolSettingsTitle));
  EXPECT_EQ(FieldText(dialog, &record::ProtocolSettings::number), "7/27");
  EXPECT_EQ(FieldText(dialog, &record::ProtocolSettings::organisation), kOrganisation);
  EXPECT_EQ(FieldText(dialog, &record::ProtocolSettings::testedBy), kTestedBy);
  p.Key(VK_ESCAPE);
  EXPECT_TRUE(p.Windows(win32::kProtocolSettingsClass).empty());
  EXPECT_TRUE(p.Windows(L"#32770").empty());
  EXPECT_EQ(StatusOf(p), before);
  EXPECT_EQ(GetForegroundWindow(), record);
}

// A folder stands where the settings' file would be: neither read nor kept, each said in the
// status line, and the protocol of all rows is made from what was typed.
TEST_F(RecordProtocol, SettingsThatCannotBeKeptAreSaidAndTheProtocolIsStillMade) {
  RecordFolder folder(L"protocol-unkept-" + Language());
  const std::wstring file = folder.Path(L"protocol.docx");
  DeleteFileW(file.c_str());
  const std::wstring inTheWay = Wide(record::SettingsPath(Utf8(folder.Journal())));
  Program p;
  // No rows: the protocol of the selection cannot be asked for, the protocol of all rows says
  // it has none.
  p.Key('R', kCtrl | kShift);
  HWND record = RecordWindowOf(p);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(record, win32::kRecordProtocolSelected)));
  Press(p, Text::ProtocolAction);
  EXPECT_TRUE(p.Windows(win32::kProtocolSettingsClass).empty());
  EXPECT_EQ(StatusOf(p), Get(Text::ProtocolNoRows));
  SetForegroundWindow(p.Main());
  p.Settle();
  ASSERT_EQ(ThreeRows(p), record);
  CreateDirectoryW(inTheWay.c_str(), nullptr);
  ASSERT_NE(GetFileAttributesW(inTheWay.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);

  Press(p, Text::ProtocolAction);
  const std::string notRead = StatusOf(p);
  EXPECT_EQ(notRead.rfind(texts::Format(Text::SettingsNotRead, {""}), 0), 0u) << notRead;
  SettingsDialog(p, Get(Text::ProtocolSettingsTitle));
  Press(p, Text::SettingOrganisation);
  p.Type(kOrganisation);
  p.AllowBoxes(true);
  p.Key(VK_RETURN);
  SaveAs(p, Get(Text::ProtocolSaveTitle), file);
  const std::string status = StatusOf(p);
  EXPECT_EQ(status.rfind(form::status::ProtocolWritten(Utf8(file), 3) + " " +
                             texts::Format(Text::SettingsNotSaved, {""}),
                         0),
            0u)
      << status;
  std::string report;
  EXPECT_EQ(Audit(file, &report), 0) << report;
  std::erase(report, '\r');
  EXPECT_NE(report.find("3 rows checked, all agree\n"), std::string::npos) << report;
  // The organisation as typed is in the document's text, escaped.
  const std::string docx = ReadWhole(file);
  EXPECT_EQ(record::ReadProtocolRows(docx).rows.size(), 3u);
  const record::docx::Entry document = record::docx::ReadEntry(docx, "word/document.xml");
  ASSERT_EQ(document.error, "");
  EXPECT_NE(document.data.find(record::docx::Escaped(kOrganisation)), std::string::npos);
  EXPECT_NE(record::docx::Escaped(kOrganisation).find("&lt;&amp;&gt;"), std::string::npos);
  RemoveDirectoryW(inTheWay.c_str());
}

// Another window deletes the first of the two selected rows while the settings' dialog is open:
// the protocol holds the other one, found by its identity though its place changed.
TEST_F(RecordProtocol, RowDeletedElsewhereMeanwhileIsLeftOut) {
  RecordFolder folder(L"protocol-meanwhile-" + Language());
  const std::wstring file = folder.Path(L"protocol.docx");
  DeleteFileW(file.c_str());
  Program p;
  HWND record = ThreeRows(p);
  ASSERT_NE(record, nullptr);
  Press(p, Text::MeasurementsLabel);
  p.Key(VK_HOME);
  p.Key(VK_DOWN, kShift);
  Press(p, Text::ProtocolSelectedAction);
  SettingsDialog(p, Get(Text::ProtocolSettingsTitle));
  const std::vector<record::Row> rows = folder.Rows();
  ASSERT_EQ(rows.size(), 3u);
  {
    record::Store elsewhere{record::Journal(Utf8(folder.Journal()))};
    ASSERT_TRUE(elsewhere.Open().empty());
    ASSERT_EQ(elsewhere.Delete({rows[0].id}), "");
  }
  p.AllowBoxes(true);
  p.Key(VK_RETURN);
  SaveAs(p, Get(Text::ProtocolSaveTitle), file);
  EXPECT_EQ(StatusOf(p), form::status::ProtocolWritten(Utf8(file), 1));
  const record::ProtocolRows read = record::ReadProtocolRows(ReadWhole(file));
  ASSERT_EQ(read.rows.size(), 1u);
  EXPECT_EQ(read.rows[0].id, rows[1].id);
  EXPECT_EQ(Audit(file), 0);
}

}  // namespace
}  // namespace tgdelta::win32test
