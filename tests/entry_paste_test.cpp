// What a paste puts into a reading field.
#include <gtest/gtest.h>

#include <string>

#include "entry/paste.h"

namespace tgdelta {
namespace {

// Checks that PastedReading tidies a paste only when the outcome can stand as a reading, a bare
// point or empty text included. Blanks, tabs and line ends are then trimmed from both ends and a
// single comma becomes a point.
struct PasteCase {
  const char* what;
  std::string pasted;
  std::string inserted;
};

TEST(PastedReading, Table) {
  // Tidying is all or nothing: " 1 234,5 " keeps its outer blanks and its comma because the blank
  // between the digits spoils it as a number, whereas "1,5" with a line end becomes 1.5.
  const PasteCase cases[] = {
      {"a plain reading", "0.012", "0.012"},
      {"a decimal comma", "1,5", "1.5"},
      {"a spreadsheet cell with its line end", "1,5\r\n", "1.5"},
      {"a line end alone", "1.5\n", "1.5"},
      {"blanks and tabs around", " \t 123.4 \t", "123.4"},
      {"a sign and an exponent", "-2,5E-3\n", "-2.5E-3"},
      {"a bare comma", ",", "."},
      {"a leading comma", ",5", ".5"},
      {"a trailing comma", "12,", "12."},
      {"only surroundings", " \r\n\t", ""},
      {"nothing", "", ""},
      {"a number beyond any scaling is still a number", "1e99999", "1e99999"},
      // Anything else goes in as it stands.
      {"a comma and a point", "1,234.5", "1,234.5"},
      {"two commas", "1,2,3", "1,2,3"},
      {"a blank between the digits", " 1 234,5 ", " 1 234,5 "},
      {"a word", " abc\n", " abc\n"},
      {"a unit after the figure", "12.5 pF", "12.5 pF"},
      {"a line end between two readings", "1.5\n2.5", "1.5\n2.5"},
      {"an exponent without digits", "1e", "1e"},
      {"a no-break space is not trimmed", "\u00A01,5", "\u00A01,5"},
      {"a vertical tab is not trimmed", "\v1,5", "\v1,5"},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PastedReading(c.pasted), c.inserted);
  }
}

}  // namespace
}  // namespace tgdelta
