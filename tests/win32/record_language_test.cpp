// The record in the language of the user's interface: tgdelta.exe started under
// LANG=ru_RU.UTF-8 (wine's interface language then Russian, 0x0419) and under
// LANG=en_US.UTF-8, driven with real input. The record window's title, labels, buttons,
// column headings, status line and accessible names, the record's items of the system menu,
// and the notice in the measurement window after Ctrl+R while the record window is hidden:
// its text, its place, how long it stays, that it takes no keyboard, and its announcement.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "driver.h"
#include "form/description.h"
#include "form/record_window.h"
#include "layout_check.h"
#include "oleacc_reader.h"
#include "record/texts.h"
#include "record_fixture.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {
namespace {

using texts::Text;

// The texts of this process (MenuKey, form::status...) in the expected language.
class RecordLanguage : public InInterfaceLanguage {};

// Whether a text holds an English word: two Latin letters in a row (a unit's "°C" is none).
bool HasEnglishWord(const std::string& text) {
  int run = 0;
  for (const char c : text) {
    run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
    if (run == 2) return true;
  }
  return false;
}

TEST_F(RecordLanguage, WindowTextsStatusAndNamesForScreenReaders) {
  const Com com;
  RecordFolder folder(L"language");
  Program p;
  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  ASSERT_EQ(p.Results(), "1.20|161.4");
  // Ctrl+R with the window hidden: the status line says what happened, in the language.
  p.Key('R', kCtrl);
  const std::string recorded = Russian() ? "Строка 1 записана: tg δ 1.20 %, Cx 161.4 пФ."
                                         : "Row 1 recorded: tg δ 1.20 %, Cx 161.4 pF.";
  EXPECT_EQ(StatusOf(p), recorded);
  // The system menu's Add to record adds the next row.
  ChooseFromSystemMenu(p, form::RecordAction::Add);
  EXPECT_EQ(StatusOf(p), texts::Format(Text::Recorded, {"2", "1.20", "161.4"}));
  EXPECT_EQ(folder.Rows().size(), 2u);

  p.Key('R', kCtrl | kShift);
  HWND record = RecordWindowOf(p);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(WindowTextOf(record), Russian() ? "Журнал измерений" : "Measurement record");
  EXPECT_EQ(WindowTextOf(GetDlgItem(record, win32::kRecordContextFrame)), Get(Text::NextRowTakes));
  // Each context field after its label, and named for screen readers.
  std::vector<std::string> names;  // as a screen reader hears them
  int id = win32::kRecordObject;
  for (const form::RecordField& field : form::ContextFields()) {
    SCOPED_TRACE(std::string(field.objectName));
    HWND edit = GetDlgItem(record, id++);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WindowTextOf(GetWindow(edit, GW_HWNDPREV)), Get(field.label));
    names.push_back(ReadAccessible(edit).name);
    EXPECT_EQ(names.back(), Get(field.accessibleName));
  }
  HWND list = GetDlgItem(record, win32::kRecordList);
  EXPECT_EQ(WindowTextOf(GetWindow(list, GW_HWNDPREV)), Get(Text::MeasurementsLabel));
  names.push_back(ReadAccessible(list).name);
  EXPECT_EQ(names.back(), Get(Text::MeasurementsName));
  const Read status = ReadAccessible(GetDlgItem(record, win32::kRecordStatus));
  EXPECT_EQ(status.name, Get(Text::StatusName));
  names.push_back(status.name);
  EXPECT_EQ(status.description, StatusOf(p));
  int button = win32::kRecordEdit;
  for (const form::RecordActionInfo& action : form::RecordActions()) {
    if (action.id == form::RecordAction::Add || action.id == form::RecordAction::Open) continue;
    SCOPED_TRACE(std::string(action.objectName));
    HWND b = GetDlgItem(record, button++);
    EXPECT_EQ(WindowTextOf(b), Get(action.label));
    names.push_back(ReadAccessible(b).name);
    EXPECT_EQ(names.back(), texts::WithoutMnemonic(Get(action.label)));
  }
  names.push_back(ReadAccessible(GetDlgItem(record, win32::kRecordContextFrame)).name);
  EXPECT_EQ(names.back(), Get(Text::NextRowTakes));
  for (const std::string& name : names) EXPECT_EQ(HasEnglishWord(name), !Russian()) << name;
  // The column headings in the description's order.
  std::vector<std::string> expected;
  for (const form::RecordColumn& column : form::RecordColumns())
    expected.push_back(std::string(texts::Get(column.heading, language_)));
  const std::vector<std::string> headings = Headings(list);
  EXPECT_EQ(headings, expected);
  ASSERT_GE(headings.size(), 4u);
  EXPECT_EQ(headings[3], Russian() ? "Точка измерения" : "Connection");
  EXPECT_EQ(Ask(list, LVM_GETITEMCOUNT), 2);
}

// Ctrl+R while the record window is hidden: the notice under the result row, for about two
// seconds, never taking the keyboard, announced through the focused field; the record window
// stays hidden however often the key is pressed.
TEST_F(RecordLanguage, NoticeAfterCtrlRWithTheRecordWindowHidden) {
  const Com com;
  RecordFolder folder(L"notice");
  Program p;
  HWND notice = GetDlgItem(p.Main(), win32::kRecordNotice);
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(IsWindowVisible(notice));
  // In its place, over no control of the window.
  RECT place;
  GetWindowRect(notice, &place);
  MapWindowPoints(nullptr, p.Main(), reinterpret_cast<POINT*>(&place), 2);
  const form::notice::Place& at = form::notice::kPlace;
  EXPECT_EQ(place.left, at.left);
  EXPECT_EQ(place.top, at.top);
  EXPECT_EQ(place.right - place.left, at.width);
  EXPECT_EQ(place.bottom - place.top, at.height);
  RECT onScreen;
  GetWindowRect(notice, &onScreen);
  for (const form::Control& c : form::Controls()) {
    if (c.parent != form::MainWindow().name) continue;
    RECT control = p.Rect(c.name), overlap;
    EXPECT_FALSE(IntersectRect(&overlap, &control, &onScreen)) << c.name;
  }

  // Blank results: refused.
  p.Key('R', kCtrl);
  EXPECT_TRUE(IsWindowVisible(notice));
  EXPECT_EQ(WindowTextOf(notice),
            Russian() ? "Не записано: результаты пусты" : "Not recorded: the results are blank");
  EXPECT_EQ(p.Focused(), "Edit2");

  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  ASSERT_EQ(p.Results(), "1.20|161.4");
  const InProcessHook hook(p);
  const HWND field = p.Control("Edit4");
  std::chrono::steady_clock::time_point pressed;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("Ctrl+R number " + std::to_string(n));
    pressed = std::chrono::steady_clock::now();
    p.Key('R', kCtrl);
    EXPECT_TRUE(IsWindowVisible(notice));
    const std::string text = form::notice::Recorded(n);
    EXPECT_EQ(WindowTextOf(notice), text);
    EXPECT_EQ(text, (Russian() ? "Записано: строка " : "Recorded: row ") + std::to_string(n));
    EXPECT_EQ(RecordWindowOf(p), nullptr);
    EXPECT_EQ(GetForegroundWindow(), p.Main());
    EXPECT_EQ(p.Focused(), "Edit4");
    // Told once, by the field that has the focus, which describes the notice meanwhile.
    EXPECT_EQ(hook.Announcements(), std::vector<HWND>(static_cast<std::size_t>(n), field));
    EXPECT_EQ(ReadAccessible(field).description, text);
  }
  EXPECT_EQ(folder.Rows().size(), 3u);
  // The next digit reaches the field.
  p.Type("0");
  EXPECT_EQ(p.Text("Edit4"), "10000");
  EXPECT_EQ(RecordWindowOf(p), nullptr);
  // It goes after about two seconds from the last key.
  while (IsWindowVisible(notice) &&
         std::chrono::steady_clock::now() - pressed < std::chrono::seconds(6))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - pressed)
                         .count();
  EXPECT_FALSE(IsWindowVisible(notice));
  EXPECT_GE(shown, form::notice::kShownFor);
  EXPECT_LE(shown, form::notice::kShownFor + 1500);
  // The field describes the results again.
  const std::string tg = p.Text("StaticText1"), cx = p.Text("StaticText2");
  const auto figure = [](const std::string& text) {
    return text.substr(text.find_first_not_of(' '));
  };
  EXPECT_EQ(ReadAccessible(field).description,
            "tg \xCE\xB4 " + figure(tg) + " %, Cx " + figure(cx) + " pF");

  // With the record window shown, the status line says it and no notice comes.
  p.Key('R', kCtrl | kShift);
  ASSERT_NE(RecordWindowOf(p), nullptr);
  SetForegroundWindow(p.Main());
  p.Settle();
  p.Key('R', kCtrl);
  EXPECT_FALSE(IsWindowVisible(notice));
  EXPECT_EQ(StatusOf(p), texts::Format(Text::Recorded, {"4", figure(tg), figure(cx)}));
}

}  // namespace
}  // namespace tgdelta::win32test
