// Bad input into tgdelta.exe: a pasted megabyte, control characters, characters of other
// scripts. Each gives one clear error box or an unmarked field; never a hang, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace tgdelta::win32test {
namespace {

constexpr std::size_t kMegabyte = 1'000'000;

void ReadingsReady(Program& p) {
  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  ASSERT_EQ(p.Results(), "1.20|161.4");
}

// A field holds at most TEdit::kLongestText characters (4,096): a longer paste is refused as a
// whole, whichever way it comes, and the field keeps its reading and its results. Digits are the
// case that would hang wine's edit control.
TEST(BadInput, MegabytePastedIsRefusedAndTheReadingStays) {
  Program p;
  ReadingsReady(p);
  for (const wchar_t c : {L'9', L'x'}) {
    Program::SetClipboard(std::wstring(kMegabyte, c));
    p.Key('A', kCtrl);
    p.Key('V', kCtrl);
    EXPECT_EQ(p.Text("Edit4"), "1000");
    p.Key(VK_INSERT, kShift);
    EXPECT_EQ(p.Text("Edit4"), "1000");
    EXPECT_EQ(p.Results(), "1.20|161.4");
  }
  // Through the field's menu, with the mouse.
  p.Click("Edit2", 10, 10, true);
  p.Type("p");
  EXPECT_EQ(p.Text("Edit2"), "0.012");
  EXPECT_EQ(p.Results(), "1.20|161.4");
  // What fits is pasted: the longest text the field holds.
  Program::SetClipboard(std::wstring(4096, L'x'));
  p.Click("Edit4", 10, 10);
  p.Key('A', kCtrl);
  p.Key('V', kCtrl);
  EXPECT_EQ(p.Text("Edit4").size(), 4096u);
  EXPECT_EQ(p.Results(), " | ");
  p.Key('A', kCtrl);
  p.Type("900");
  EXPECT_EQ(p.Text("Edit4"), "900");
  EXPECT_NE(p.Results(), " | ");
}

TEST(BadInput, DigitsPastedBeyondTheRangeOverflowOnce) {
  Program p;
  p.Key(VK_RETURN);
  Program::SetClipboard(std::wstring(4000, L'9'));
  const ErrorBox box = p.BoxAfter([&] { p.Key('V', kCtrl); });
  EXPECT_EQ(box.text, "Floating point overflow.");
  EXPECT_EQ(p.Text("Edit4").size(), 4000u);
  EXPECT_EQ(p.Focused(), "Edit4");
  // Every key release in the field fails the same way until a reading in range replaces it.
  EXPECT_EQ(p.BoxAfter([&] { p.Key('A', kCtrl); }).text, "Floating point overflow.");
  p.Type("5");
  EXPECT_EQ(p.Text("Edit4"), "5");
}

TEST(BadInput, LongJunkPastedThroughTheMenuIsNotANumber) {
  Program p;
  ReadingsReady(p);
  // Pasted with the mouse, the text keeps the field's mark: the next computation reads it.
  Program::SetClipboard(std::wstring(4000, L'x'));
  p.Click("Edit2", 10, 10);
  p.Key('A', kCtrl);
  p.Click("Edit2", 10, 10, true);
  p.Type("p");
  ASSERT_EQ(p.Text("Edit2").size(), 4000u);
  p.Click("Edit4", 100, 10);
  const ErrorBox box = p.BoxAfter([&] { p.Type("0"); });
  // The box shows the beginning and the end of the message, not the whole text.
  const std::wstring text = Wide(box.text);
  EXPECT_LE(text.size(), 2000u);
  EXPECT_EQ(text.substr(0, 4), L"\"xxx");
  EXPECT_NE(text.find(L'\u2026'), std::wstring::npos);
  EXPECT_EQ(text.substr(text.size() - 18), L"\" is not a number.");
  EXPECT_EQ(p.Results(), "1.20|161.4");  // the boxes keep their texts
}

TEST(BadInput, ControlCharactersAndOtherScriptsTypedAreRefused) {
  Program p;
  p.Type("12");
  std::string controls;
  for (char c = 1; c < 32; ++c)
    if (c != '\b') controls += c;  // Backspace is a key of its own
  p.Type(controls);
  p.Type("\xD1\x8F\xD9\xA3\xEF\xBC\x95\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // я٣５é€😀
  EXPECT_EQ(p.Text("Edit2"), "12");
  EXPECT_EQ(p.Focused(), "Edit2");
}

TEST(BadInput, TextOfOtherScriptsPastedIsNoNumber) {
  Program p;
  ReadingsReady(p);
  p.Key('A', kCtrl);
  Program::SetClipboard(L"\u0661\u0662\u0663 \u043F\u044F\u0442\u044C");  // ١٢٣ пять
  p.Key('V', kCtrl);
  EXPECT_EQ(p.Text("Edit4"), "\xD9\xA1\xD9\xA2\xD9\xA3 \xD0\xBF\xD1\x8F\xD1\x82\xD1\x8C");
  EXPECT_EQ(p.Results(), " | ");  // the field is unmarked: the inputs are not complete
}

}  // namespace
}  // namespace tgdelta::win32test
