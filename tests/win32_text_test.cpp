// Texts between UTF-8 and UTF-16 and positions counted in one or the other, as the Win32
// window's fields need them: the rules count 8-bit characters, the system counts code units;
// and the language a Windows user interface gives the program.
#include <gtest/gtest.h>

#include <string>

#include "win32/language.h"
#include "win32/text.h"

namespace tgdelta::win32 {
namespace {

TEST(Win32Text, RoundTripsOfWellFormedTexts) {
  const std::string texts[] = {"",           "12.5",        "-0.",     "R3 = 1000",
                               "Расчет",     "49,71 pF",    "tg δ, %", "\xF0\x9F\x98\x80 emoji",
                               "\x7F\x01\t", "\xE2\x80\xA6"};
  for (const std::string& text : texts) EXPECT_EQ(Narrow(Widen(text)), text) << text;
}

TEST(Win32Text, MalformedInputBecomesTheReplacementCharacter) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\xFF", u"\uFFFD"},
      {"1\xC3", u"1\uFFFD"},                              // cut short
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate written as UTF-8
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(Widen(c.utf8), c.utf16);
  EXPECT_EQ(Narrow(u"a\xD800z"), "a\xEF\xBF\xBDz");  // a lone surrogate
  EXPECT_EQ(Narrow(u"\xDC00"), "\xEF\xBF\xBD");
}

TEST(Win32Text, PositionsBetweenUnitsAndBytes) {
  const std::u16string text =
      u"\u03B1"
      u"1"
      u"\U0001F600"
      u"2";  // 2 + 1 + 4 + 1 bytes
  struct Case {
    std::size_t units;
    std::size_t bytes;
  };
  const Case cases[] = {{0, 0}, {1, 2}, {2, 3}, {4, 7}, {5, 8}, {9, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Position(text, c.units), c.bytes) << c.units;
    EXPECT_EQ(Utf16Position(text, static_cast<long long>(c.bytes)),
              std::min<std::size_t>(c.units, 5));
  }
  // A byte inside a character counts as the character's start; before the front is the front.
  EXPECT_EQ(Utf16Position(text, 1), 0u);
  EXPECT_EQ(Utf16Position(text, 5), 2u);
  EXPECT_EQ(Utf16Position(text, -1), 0u);
  EXPECT_EQ(Utf16Position(text, 100), 5u);
}

TEST(Win32Text, ShortenedKeepsBeginningAndEnd) {
  EXPECT_EQ(Shortened(u"12345", 5), u"12345");
  EXPECT_EQ(Shortened(u"1234567890", 5), u"12\u202690");
  const std::u16string megabyte(1'000'000, u'x');
  const std::u16string shown = Shortened(u"\"" + megabyte + u"\" is not a number.", 2000);
  EXPECT_EQ(shown.size(), 2000u);
  EXPECT_EQ(shown.substr(0, 3), u"\"xx");
  EXPECT_EQ(shown.substr(shown.size() - 18), u"\" is not a number.");
  // A surrogate pair at the cut is never split.
  std::u16string pairs;
  for (int i = 0; i < 10; ++i) pairs += u"\U0001F600";
  const std::u16string cut = Shortened(pairs, 7);
  const auto high = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
  const auto low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
  for (std::size_t i = 0; i < cut.size(); ++i) {
    const bool paired = high(cut[i]) ? i + 1 < cut.size() && low(cut[i + 1])
                                     : !low(cut[i]) || (i > 0 && high(cut[i - 1]));
    EXPECT_TRUE(paired) << i;
  }
  EXPECT_LE(cut.size(), 7u);
}

// The program speaks Russian where the interface's primary language is Russian, whatever the
// country; every other language, and none, gives English.
TEST(Win32Language, RussianForEveryRussianInterfaceOnly) {
  struct Case {
    unsigned short languageId;
    texts::Language expected;
  };
  const Case cases[] = {
      {0x0419, texts::Language::Russian},  // ru-RU, as wine gives it for LANG=ru_RU.UTF-8
      {0x0819, texts::Language::Russian},  // ru-MD
      {0x0019, texts::Language::Russian},  // Russian, no country
      {0x0409, texts::Language::English},  // en-US
      {0x0809, texts::Language::English},  // en-GB
      {0x0422, texts::Language::English},  // uk-UA
      {0x0423, texts::Language::English},  // be-BY
      {0x0444, texts::Language::English},  // tt-RU: a language of Russia, not Russian
      {0x0000, texts::Language::English},  // neutral
      {0x0400, texts::Language::English},  // the process default
      {0x0C00, texts::Language::English},  // custom default
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageOf(c.languageId), c.expected) << c.languageId;
}

}  // namespace
}  // namespace tgdelta::win32
