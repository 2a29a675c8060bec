// The key filter and the leave rule on a field in memory.
#include <gtest/gtest.h>

#include "entry/memory_field.h"
#include "entry/rules.h"

namespace tgdelta {
namespace {

// Drives the typing rules against a field in memory. A keystroke takes two steps: FilterKey gets
// the field and the key by reference and can change the key, then Apply carries out what the
// filter let through, so the table compares the field only after both. The remaining tests cover
// CompleteOnLeave, which completes the text when a field loses the focus, and FieldMark, which
// returns 1 for a non-zero number and 0 for text that is not one.
struct KeyCase {
  const char* what;
  const char* name;
  const char* text;
  int selStart, selLength;
  char key;
  const char* textAfter;
  int caretAfter;  // -1: not checked
  int selLengthAfter;
};

TEST(KeyFilter, KeystrokeTable) {
  // The field's name selects the sign rule: Edit3 and Edit4 refuse a minus, while the other names
  // here toggle it at the front wherever the caret stands. The caret stays with its digit, so
  // adding a sign to 12.5 moves it from 2 to 3. A refused minus can still consume the selection:
  // 1234 with 23 selected becomes 14.
  const KeyCase cases[] = {
      {"comma becomes a point", "Edit2", "12", 2, 0, ',', "12.", 3, 0},
      {"second point refused", "Edit2", "1.5", 3, 0, '.', "1.5", 3, 0},
      {"point refused over whole selection, selection stays", "Edit4", "1.5", 0, 3, '.', "1.5", 0,
       3},
      {"point replaces selected 34", "Edit2", "1234", 2, 2, '.', "12.", 3, 0},
      {"point in front of a minus", "Edit2", "-5", 0, 0, '.', ".-5", 1, 0},
      {"digit replaces selection", "Edit4", "1234", 1, 2, '7', "174", 2, 0},
      {"digit in front of the sign", "Edit2", "-5", 0, 0, '1', "1-5", 1, 0},
      {"backspace deletes exactly the selection", "Edit2", "12345", 2, 2, kBackspace, "125", 2, 0},
      {"backspace, selection at the front", "Edit2", "12345", 0, 2, kBackspace, "345", 0, 0},
      {"backspace without selection", "Edit2", "12345", 3, 0, kBackspace, "1245", 2, 0},
      {"backspace at the front", "Edit2", "12", 0, 0, kBackspace, "12", 0, 0},
      {"minus in empty C4 field", "Edit2", "", 0, 0, '-', "-", 1, 0},
      {"minus again empties it", "Edit2", "-", 1, 0, '-', "", -1, 0},
      {"minus adds the sign, caret kept at its digit", "Edit2", "12.5", 2, 0, '-', "-12.5", 3, 0},
      {"minus removes the sign, caret kept", "Edit1", "-12.5", 5, 0, '-', "12.5", 4, 0},
      {"minus with the caret at the front of a signed text", "Edit1", "-5", 0, 0, '-', "5", 0, 0},
      {"minus over a whole selection leaves -", "Edit2", "12.5", 0, 4, '-', "-", 1, 0},
      {"minus refused in R3 0", "Edit4", "12", 2, 0, '-', "12", 2, 0},
      {"minus refused in R3 180, selection deleted", "Edit3", "1234", 1, 2, '-', "14", 1, 0},
      {"any other name counts as C4", "EditX", "7", 1, 0, '-', "-7", 2, 0},
      {"names compare case-sensitively", "edit4", "7", 1, 0, '-', "-7", 2, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryField f(c.name);
    f.SetText(c.text);
    f.Select(c.selStart, c.selLength);
    char key = c.key;
    FilterKey(f, key);
    f.Apply(key);
    EXPECT_EQ(f.Text(), c.textAfter);
    if (c.caretAfter >= 0) {
      EXPECT_EQ(f.SelStart(), c.caretAfter);
    }
    EXPECT_EQ(f.SelLength(), c.selLengthAfter);
  }
}

TEST(KeyFilter, RefusesEveryOtherCharacterWithoutTouchingTheField) {
  // The casts are needed because 0xC0 and 0xFF do not fit a signed char, and a braced list rejects
  // narrowing.
  const char refused[] = {'\r',
                          27,
                          22,
                          '\t',
                          'a',
                          'E',
                          'e',
                          ' ',
                          '+',
                          '/',
                          ':',
                          0x7F,
                          static_cast<char>(0xC0),
                          static_cast<char>(0xFF),
                          1,
                          31};
  for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
    for (char c : refused) {
      SCOPED_TRACE(std::string(name) + " key " + std::to_string(static_cast<unsigned char>(c)));
      MemoryField f(name);
      f.SetText("12.5");
      // With "2." selected, a filter that deleted the selection before refusing the key would
      // leave 15.
      f.Select(1, 2);
      char key = c;
      FilterKey(f, key);
      EXPECT_EQ(key, 0);
      EXPECT_EQ(f.Text(), "12.5");
      EXPECT_EQ(f.SelStart(), 1);
      EXPECT_EQ(f.SelLength(), 2);
    }
  }
}

TEST(LeaveRule, CompletesABareLeadingPointOnly) {
  // A zero is added only before a point that stands first or right after a leading minus. Whether
  // the text is a number plays no part, so .-5 becomes 0.-5.
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"", ""},   {".", "0."},  {".5", "0.5"},   {"-.", "-0."},  {"-.5", "-0.5"},
               {"-", "-"}, {"5.", "5."}, {".-5", "0.-5"}, {"1.5", "1.5"}, {"-0.5", "-0.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    MemoryField f("Edit2");
    f.SetText(c.before);
    CompleteOnLeave(f);
    EXPECT_EQ(f.Text(), c.after);
  }
}

TEST(FieldMarks, NonZeroNumbersOnly) {
  // 3e-39 still counts because it lies just above 2^-128, about 2.94e-39, the smallest positive
  // Real6.
  for (const char* text : {"5", "-5", "0.5", ".5", "1e-38", "3e-39"})
    EXPECT_EQ(FieldMark(text), 1) << text;
  // Ill-formed text gives 0 instead of an error, and so does a fraction too small for Real6, which
  // becomes zero.
  for (const char* text : {"", "0", "0.0", "-", ".", "-.",
                           "0."
                           "00000000000000000000000000000000000000001",
                           "1-0.5", "3-5", "1.5-2", "abc"})
    EXPECT_EQ(FieldMark(text), 0) << text;
  // 2e38 is beyond the Real6 limit of about 1.7e38, so the caller gets the error in place of a
  // mark.
  EXPECT_THROW(FieldMark("2" + std::string(38, '0')), EOverflow);
}

}  // namespace
}  // namespace tgdelta
