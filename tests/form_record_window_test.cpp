// The record window as data: its columns, cells, fields, actions and messages in both languages.
#include <gtest/gtest.h>

#include <set>

#include "form/description.h"
#include "form/protocol_settings.h"
#include "form/record_window.h"
#include "record/texts.h"

namespace tgdelta::form {
namespace {

using texts::Language;

// Sets the program's language for one test and puts English back after it.
class InLanguage {
 public:
  explicit InLanguage(Language language) { texts::SetCurrent(language); }
  // The destructor runs also when an ASSERT leaves the test early, so the next test does not start
  // in Russian.
  ~InLanguage() { texts::SetCurrent(Language::English); }
};

record::Row OneRow() {
  record::Row row;
  row.when = "2026-12-15T19:33:24+03:00";
  row.context = {"T-1 ввод", "CH", "10", "21", "60", "note"};
  row.measurement.readings = {"0.012", "1000", "", ""};
  row.measurement.tg = "1.20";
  row.measurement.cx = " 161.4";
  row.assessment = {"160", "", "", "1.5"};
  return row;
}

TEST(RecordWindowDescription, ColumnsReadFirstComeFirstAndFitTheDefaultWidth) {
  const std::span<const RecordColumn> columns = RecordColumns();
  // A set holds a column once however often it is listed, so a column left out makes the count
  // fall short.
  std::set<int> shown;
  for (const RecordColumn& c : columns) shown.insert(c.data);
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(record::kColumnCount)) << "each column once";
  // The order a reader needs first: which test it is, its results and the verdict. Their widths
  // are summed below.
  const record::Column first[] = {record::kNumber,     record::kWhen,    record::kObject,
                                  record::kConnection, record::kVoltage, record::kTg,
                                  record::kCx,         record::kVerdict};
  int width = 0;
  for (std::size_t i = 0; i < std::size(first); ++i) {
    EXPECT_EQ(columns[i].data, first[i]) << i;
    width += columns[i].width;
  }
  EXPECT_LT(width, kRecordWindowWidth - 40) << "the first eight visible beside a scroll bar";
  // Only the context and the optional figures are edited; derived ones are never.
  for (const RecordColumn& c : columns) {
    // The link must hold in both directions: a field that named another column would put an edited
    // text under the wrong heading.
    if (c.field) {
      EXPECT_EQ(FieldOf(*c.field).column, c.data);
    }
    // A derived figure is computed from others, so it must not offer a field to type into.
    if (c.derived) {
      EXPECT_FALSE(c.field.has_value());
    }
  }
}

TEST(RecordWindowDescription, CellsFollowTheColumnsInTheProgramsLanguage) {
  record::Row row = OneRow();
  for (const Language language : {Language::English, Language::Russian}) {
    const InLanguage in(language);
    const std::vector<std::string> cells = RecordCells(row, 7);
    // Stops here if the counts differ, since the cells are read by index below.
    ASSERT_EQ(cells.size(), RecordColumns().size());
    EXPECT_EQ(cells[0], "7");
    // The T between date and time becomes a blank; the offset from UTC stays.
    EXPECT_EQ(cells[1], "2026-12-15 19:33:24+03:00");
    EXPECT_EQ(cells[2], "T-1 ввод");
    EXPECT_EQ(cells[5], "1.20");
    // The table keeps the leading blank that the messages and charts trim.
    EXPECT_EQ(cells[6], " 161.4");
    // The words follow the language; the figures above are the same in both.
    EXPECT_EQ(cells[7], language == Language::Russian ? "в норме" : "within the limit");
    EXPECT_EQ(RecordCell(row, 7, 11), language == Language::Russian ? "одна фаза" : "one phase");
    EXPECT_EQ(Heading(RecordColumns()[3]),
              language == Language::Russian ? "Точка измерения" : "Connection");
  }
}

// Each mnemonic of a window marked, and none twice (a letter and its capital are one key).
void ExpectUnique(const std::multiset<std::string>& mnemonics) {
  // The caller passes a multiset because a set would already have merged two equal mnemonics, and
  // the repeat would go unnoticed here.
  std::set<std::string> lower;
  for (const std::string& k : mnemonics) {
    EXPECT_FALSE(k.empty());
    std::string folded = k;
    // Lower-casing is for a single byte, so "R" and "r" collide. A Russian letter is two bytes
    // long and is compared as written.
    if (folded.size() == 1) folded[0] = static_cast<char>(std::tolower(folded[0]));
    EXPECT_TRUE(lower.insert(folded).second) << "mnemonic used twice: " << k;
  }
}

TEST(RecordWindowDescription, MnemonicsAreUniqueInEachWindowAndLanguage) {
  for (const Language language : {Language::English, Language::Russian}) {
    const InLanguage in(language);
    // The record window: its context fields, the table's label and its buttons.
    std::multiset<std::string> window;
    for (const RecordField& f : ContextFields())
      window.insert(texts::MnemonicOf(texts::Get(f.label)));
    window.insert(texts::MnemonicOf(texts::Get(texts::Text::MeasurementsLabel)));
    // Add, Open and Close are left out of this set, so their mnemonics may repeat one that is in
    // it.
    for (const RecordActionInfo& a : RecordActions())
      if (a.id != RecordAction::Add && a.id != RecordAction::Open && a.id != RecordAction::Close)
        window.insert(texts::MnemonicOf(texts::Get(a.label)));
    // The editor of a row: every field.
    std::multiset<std::string> editor;
    for (const RecordField& f : RowEditorFields())
      editor.insert(texts::MnemonicOf(texts::Get(f.label)));
    // Two separate checks, since a letter may serve in the record window and again in the row
    // editor.
    ExpectUnique(window);
    ExpectUnique(editor);
  }
}

// The record window with the protocol's actions (and the passport's button) beside its own, and
// the protocol's settings dialog: each mnemonic once.
TEST(RecordWindowDescription, ProtocolActionsAndSettingsTakeMnemonicsOfTheirOwn) {
  for (const Language language : {Language::English, Language::Russian}) {
    const InLanguage in(language);
    SCOPED_TRACE(language == Language::Russian ? "Russian" : "English");
    std::multiset<std::string> window;
    for (const RecordField& f : ContextFields())
      window.insert(texts::MnemonicOf(texts::Get(f.label)));
    // These labels stand beside the context fields and the buttons, so all of them go into one
    // set; a new label in this window belongs here too.
    for (const texts::Text t : {texts::Text::MeasurementsLabel, texts::Text::PassportAction,
                                texts::Text::ProtocolAction, texts::Text::ProtocolSelectedAction})
      window.insert(texts::MnemonicOf(texts::Get(t)));
    for (const RecordActionInfo& a : RecordActions())
      if (a.id != RecordAction::Add && a.id != RecordAction::Open && a.id != RecordAction::Close)
        window.insert(texts::MnemonicOf(texts::Get(a.label)));
    ExpectUnique(window);
    // The dialog has a set of its own and may reuse the letters of the window.
    std::multiset<std::string> settings;
    for (const SettingsField& f : SettingsFields())
      settings.insert(texts::MnemonicOf(texts::Get(f.label)));
    ExpectUnique(settings);
  }
}

TEST(RecordWindowDescription, NoticeLiesInTheMeasurementWindowOverNoControl) {
  const notice::Place p = notice::kPlace;
  const Window& w = MainWindow();
  EXPECT_GE(p.left, 0);
  EXPECT_LE(p.left + p.width, w.clientWidth);
  EXPECT_LE(p.top + p.height, w.clientHeight);
  for (const Control& c : Controls()) {
    // Only controls placed directly on Form1 are compared with the notice, whose place is checked
    // against that window's client area above.
    if (c.parent != "Form1") continue;
    // Two rectangles are apart when one ends before the other begins, to the side or above. Edges
    // that merely touch count as apart, hence >= and not >.
    const bool apart = p.left >= c.left + c.width || c.left >= p.left + p.width ||
                       p.top >= c.top + c.height || c.top >= p.top + p.height;
    EXPECT_TRUE(apart) << c.name;
  }
}

TEST(RecordWindowDescription, MessagesInBothLanguages) {
  const record::Row row = OneRow();
  // Five damaged places, because the message spells out three and sums up the rest as "and 2
  // more".
  const std::vector<record::Damage> damage = {
      {3, 120, "checksum mismatch"}, {5, 300, "x"}, {6, 310, "y"}, {9, 400, "z"}, {10, 500, "w"}};
  {
    // The guard lives to the end of its block, so the English and the Russian half each set their
    // own language.
    const InLanguage in(Language::English);
    EXPECT_EQ(status::Recorded(12, row), "Row 12 recorded: tg δ 1.20 %, Cx 161.4 pF.");
    EXPECT_EQ(notice::Recorded(12), "Recorded: row 12");
    EXPECT_EQ(notice::Refused(Refusal::Blank), "Not recorded: the results are blank");
    EXPECT_EQ(status::Damaged("/r.journal", damage),
              "The record /r.journal is damaged at line 3, byte 120 (checksum mismatch), line 5, "
              "byte 300 (x), line 6, byte 310 (y), and 2 more; every intact row is kept.");
    EXPECT_EQ(status::Deleted(3), "Deleted: 3 rows (Ctrl+Z brings back).");
    // The & stands before the mnemonic letter, and the tab parts the label from its shortcut.
    EXPECT_EQ(MenuItem(RecordAction::Add), "A&dd to record\tCtrl+R");
    record::Context next;
    next.voltage = "ten";
    next.humidity = "60";
    // A zero typed as the letter O: it looks like a number and must still be named. The humidity
    // 60 is one and is not.
    next.temperature = "2O";
    EXPECT_EQ(status::NextNotNumber(next),
              "Not a number, the next row takes it as typed: test voltage, temperature.");
    // Blank figures are optional and give no warning.
    next.voltage = next.temperature = "";
    EXPECT_EQ(status::NextNotNumber(next), "");
  }
  {
    const InLanguage in(Language::Russian);
    EXPECT_EQ(status::Recorded(12, row), "Строка 12 записана: tg δ 1.20 %, Cx 161.4 пФ.");
    EXPECT_EQ(notice::Recorded(12), "Записано: строка 12");
    EXPECT_EQ(notice::Refused(Refusal::Blank), "Не записано: результаты пусты");
    // Russian has its own plural form for 2 to 4: "2 строки".
    EXPECT_EQ(status::Deleted(2), "Удалено: 2 строки (Ctrl+Z возвращает).");
    EXPECT_EQ(status::Damaged("/r.journal", {{0, 0, "Не удаётся прочитать /r.journal: x"}}),
              "Не удаётся прочитать /r.journal: x.");
    // The passports' journal is spoken of as passports, not as the record's rows.
    EXPECT_EQ(status::PassportsDamaged("/p.journal", {damage[0]}),
              "Паспорта /p.journal повреждены: строка 3, байт 120 (checksum mismatch); все целые "
              "паспорта сохранены.");
    EXPECT_EQ(status::PassportsNotRead("/p.journal", "другой формат"),
              "Паспорта /p.journal не прочитаны: другой формат.");
    EXPECT_EQ(status::EditNotNumber(RecordFieldId::Cref, "abc"),
              "Не изменено: опорная ёмкость Cref «abc» — не число.");
  }
}

TEST(RecordWindowDescription, RefusesBlankResultsAndResultsNotOfTheReadings) {
  record::Measurement m;
  // These readings belong to tg 1.20 and Cx 161.4, the pair accepted further down.
  m.readings = {"0.012", "1000", "", ""};
  EXPECT_EQ(RefusalOf(m), Refusal::Blank);
  m.tg = "1.20";
  // One result of blanks alone is enough to refuse the row, although tg is already filled in.
  m.cx = "   ";
  EXPECT_EQ(RefusalOf(m), Refusal::Blank);
  m.cx = "161.4";
  EXPECT_EQ(RefusalOf(m), std::nullopt);
  // The results stay while a reading changes, as when someone edits a box after calculating. They
  // no longer follow from the readings and must not be recorded together.
  m.readings[1] = "100";
  EXPECT_EQ(RefusalOf(m), Refusal::NotTheReadings);
}

TEST(RecordWindowDescription, JsonCarriesTheWindowInTheProgramsLanguage) {
  const InLanguage in(Language::Russian);
  // Built while Russian is set, so the headings and texts inside it are Russian; the ids and keys
  // are not translated.
  const std::string json = RecordWindowJson();
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  // One fragment for each kind of content: language, column, field, key, text, and a column
  // without a field, which is written as null.
  for (const char* part :
       {"\"language\":\"ru\"", "\"heading\":\"Точка измерения\"", "\"id\":\"ObjectEdit\"",
        "\"key\":\"Ctrl+Shift+R\"", "\"RecordTitle\":\"Журнал измерений\"", "\"field\":null"})
    EXPECT_NE(json.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace tgdelta::form
