// The texts of the record in both languages: none missing, none left in English in the Russian
// column, the placeholders the same in both, and the record's CSV in either language read back.
#include "record/texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "latin_words.h"
#include "record/csv.h"
#include "record_testing.h"

namespace tgdelta::texts {
namespace {

using wording::LatinWords;

// The {n} marks of a text.
std::multiset<std::string> Placeholders(std::string_view text) {
  // A multiset ignores order but counts repeats, so a translation may move its marks yet not drop
  // or double one.
  std::multiset<std::string> marks;
  // Adding to i keeps short texts out of the loop, where size() - 2 would wrap round as an
  // unsigned value. Just one character fits between the braces, so "{1}" is found and "{10}" is
  // not.
  for (std::size_t i = 0; i + 2 < text.size(); ++i)
    if (text[i] == '{' && text[i + 2] == '}') marks.insert(std::string(text.substr(i, 3)));
  return marks;
}

TEST(Texts, EveryTextIsInBothLanguagesWithTheSamePlaceholders) {
  // The casts rely on the texts being numbered from 0 without gaps, with kCount as the end.
  for (std::size_t i = 0; i < static_cast<std::size_t>(Text::kCount); ++i) {
    const auto text = static_cast<Text>(i);
    const std::string_view english = Get(text, Language::English);
    const std::string_view russian = Get(text, Language::Russian);
    // The expectations below don't stop the loop, so each failure needs the text's name beside it.
    SCOPED_TRACE(std::string(NameOf(text)));
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(russian.empty());
    EXPECT_EQ(Placeholders(english), Placeholders(russian));
    EXPECT_EQ(LatinWords(WithoutMnemonic(russian)), std::vector<std::string>{}) << russian;
    // Just the presence of a mnemonic must agree; the letters themselves differ between alphabets.
    EXPECT_EQ(MnemonicOf(english).empty(), MnemonicOf(russian).empty());
  }
}

TEST(Texts, LanguageFollowsTheFirstPreferredLanguage) {
  // Letter case, region and encoding don't matter, but the language part must match whole: "rus"
  // gives English. A later "ru" doesn't override a first "en-US".
  const struct {
    std::initializer_list<std::string_view> preferred;
    Language expected;
  } kCases[] = {
      {{"ru-RU", "ru"}, Language::Russian},
      {{"ru"}, Language::Russian},
      {{"RU_ru.UTF-8"}, Language::Russian},
      {{"ru_UA.utf8@euro"}, Language::Russian},
      {{"en-US", "ru"}, Language::English},
      {{"de-DE"}, Language::English},
      {{"rus"}, Language::English},
      {{"C"}, Language::English},
      {{}, Language::English},
  };
  for (const auto& c : kCases) {
    // An empty list has no first element to dereference, hence the size check.
    EXPECT_EQ(FromPreferred(c.preferred), c.expected)
        << (c.preferred.size() != 0 ? *c.preferred.begin() : "(none)");
  }
}

TEST(Texts, RowsAreCountedWithTheLanguagesPluralForms) {
  // In Russian 21 goes like 1 and 22 like 2, but 11, 12 and 111 take the form of 5, so the last
  // digit alone can't decide.
  const struct {
    std::size_t n;
    const char* english;
    const char* russian;
  } kCases[] = {{1, "1 row", "1 строка"},       {2, "2 rows", "2 строки"},
                {4, "4 rows", "4 строки"},      {5, "5 rows", "5 строк"},
                {11, "11 rows", "11 строк"},    {12, "12 rows", "12 строк"},
                {21, "21 rows", "21 строка"},   {22, "22 rows", "22 строки"},
                {111, "111 rows", "111 строк"}, {0, "0 rows", "0 строк"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(Rows(c.n, Language::English), c.english);
    EXPECT_EQ(Rows(c.n, Language::Russian), c.russian);
  }
}

TEST(Texts, FormatFillsPlaceholdersAndMnemonicsAreTakenOut) {
  EXPECT_EQ(Format(Text::Recorded, Language::Russian, {"12", "1.20", "161.4"}),
            "Строка 12 записана: tg δ 1.20 %, Cx 161.4 пФ.");
  // With one argument given for three marks, {2} and {3} stay as they are.
  EXPECT_EQ(Format(Text::Recorded, Language::English, {"1"}),
            "Row 1 recorded: tg δ {2} %, Cx {3} pF.");
  EXPECT_EQ(WithoutMnemonic("Т&емпература, °C:"), "Температура, °C:");
  // The mnemonic comes back as a whole character, here two bytes of UTF-8.
  EXPECT_EQ(MnemonicOf("Т&емпература, °C:"), "е");
  // A doubled && stands for a plain ampersand and marks nothing, so the mnemonic is the later x.
  EXPECT_EQ(WithoutMnemonic("R&&D &x"), "R&D x");
  EXPECT_EQ(MnemonicOf("R&&D &x"), "x");
  EXPECT_EQ(MnemonicOf("no mark"), "");
}

TEST(Texts, JsonHoldsEveryTextEscaped) {
  const std::string json = Json(Language::Russian);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
  EXPECT_NE(json.find("\"RecordTitle\":\"Журнал измерений\""), std::string::npos);
  const std::string english = Json(Language::English);
  EXPECT_NE(english.find("\"NoticeRecorded\":\"Recorded: row {1}\""), std::string::npos);
  // In the JSON itself this reads (\"{2}\"); a bare quote would end the string early.
  EXPECT_NE(english.find("(\\\"{2}\\\")"), std::string::npos) << "quotes escaped";
}

TEST(Texts, CsvIsWrittenInEitherLanguageAndReadBackFromBoth) {
  std::vector<record::Row> rows;
  // SampleRow makes odd rows two-phase, so the three rows cover both modes.
  for (int i = 0; i < 3; ++i) rows.push_back(record::testing::SampleRow(i));
  rows[1].measurement.twoPhase = true;
  rows[1].measurement.readings[2] = "0.012";
  rows[1].measurement.readings[3] = "100";
  rows[2].assessment.limit = "0.1";
  for (const Language language : {Language::English, Language::Russian}) {
    for (const record::CsvDialect dialect :
         {record::CsvDialect::DecimalPoint, record::CsvDialect::DecimalComma}) {
      const std::string csv = record::ExportCsv(rows, dialect, {}, language);
      const std::string_view heading = language == Language::Russian ? "№" : "No.";
      // The heading starts three bytes in, the length of a UTF-8 byte order mark.
      EXPECT_EQ(csv.substr(3, heading.size()), heading);
      const record::CsvImport back = record::ImportCsv(csv);
      // ASSERT leaves the test here, as the checks below mean nothing after a failed import.
      ASSERT_EQ(back.error, "");
      // ImportCsv is given the text alone, so it has to work out language and dialect from it.
      EXPECT_EQ(back.language, language);
      EXPECT_EQ(back.dialect, dialect);
      // Equal sizes must hold before the loop indexes both lists.
      ASSERT_EQ(back.rows.size(), rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(back.rows[i].measurement.twoPhase, rows[i].measurement.twoPhase);
    }
  }
  const std::string russian =
      record::ExportCsv(rows, record::CsvDialect::DecimalComma, {}, Language::Russian);
  // With a decimal comma the fields are parted by semicolons.
  EXPECT_NE(russian.find("Дата и время;Объект;Точка измерения"), std::string::npos);
  EXPECT_NE(russian.find("две фазы"), std::string::npos);
  // A heading row of the two languages mixed is no export of ours.
  std::string mixed = russian;
  // The first match is in the heading row, which comes before the data.
  mixed.replace(mixed.find("Объект"), std::string("Объект").size(), "Object");
  EXPECT_NE(record::ImportCsv(mixed).error, "");
}

}  // namespace
}  // namespace tgdelta::texts
