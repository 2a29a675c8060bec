// tgdelta.exe as a Windows screen reader meets it: each control read through oleacc from this
// process (its name, description and value), and the announcements of new results while the
// operator types, seen by a WinEvent hook inside the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "form/description.h"
#include "oleacc_reader.h"

namespace tgdelta::win32test {
namespace {

TEST(ScreenReader, NamesDescriptionsAndValuesThroughOleacc) {
  const Com com;
  Program p;
  const auto read = [&](std::string_view name) { return ReadAccessible(p.Control(name)); };
  // Every control named in the window's description is heard by that name: the four reading
  // fields told apart by their phase, the choices and frames without their padding blanks.
  for (const form::Control& c : form::Controls()) {
    if (c.accessibleName.empty()) continue;
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(read(c.name).name, c.accessibleName);
  }
  EXPECT_EQ(read("Edit2").name, "C4, 0\xC2\xB0");
  EXPECT_EQ(read("Edit3").name, "R3, 180\xC2\xB0");
  // The result boxes: their figure (nothing while blank) and what it is.
  const auto tanDelta = read("StaticText1");
  EXPECT_EQ(tanDelta.name, "");
  EXPECT_EQ(tanDelta.description, "tg \xCE\xB4, %");
  EXPECT_EQ(read("StaticText2").description, "Cx, pF");

  p.Type("0.012");
  p.Key(VK_RETURN);
  p.Type("1000");
  EXPECT_EQ(read("StaticText1").name, "1.20");
  EXPECT_EQ(read("StaticText2").name, "161.4");
  // The field typed in describes the new results; the standard object still gives its value.
  const auto field = read("Edit4");
  EXPECT_EQ(field.name, "R3, 0\xC2\xB0");
  EXPECT_EQ(field.description, "tg \xCE\xB4 1.20 %, Cx 161.4 pF");
  EXPECT_EQ(field.value, "1000");
  EXPECT_EQ(read("Edit2").value, "0.012");

  // Blanked: no figure (not a blank), and no results to describe.
  p.Click("CheckBox2", 8, 8);
  ASSERT_EQ(p.Results(), " | ");
  EXPECT_EQ(read("StaticText1").name, "");
  EXPECT_EQ(read("StaticText2").name, "");
  EXPECT_EQ(read("Edit4").description, "(none)");
}

TEST(ScreenReader, OneAnnouncementPerChangeOfTheResults) {
  Program p;
  const InProcessHook hooks(p);
  p.Type("0.012");
  p.Key(VK_RETURN);
  EXPECT_TRUE(hooks.Announcements().empty());  // no results yet
  // Every digit of R3 gives new results: one announcement each, for the field typed in.
  p.Type("1000");
  const HWND r3 = p.Control("Edit4");
  EXPECT_EQ(hooks.Announcements(), std::vector<HWND>(4, r3));
  // Keys that leave the results as they are announce nothing.
  p.Key(VK_LEFT);
  p.Key(VK_END);
  p.Type(".");
  EXPECT_EQ(p.Text("Edit4"), "1000.");
  EXPECT_EQ(hooks.Announcements().size(), 4u);
  // A choice that changes them: one announcement, for the choice that took the focus.
  p.Click("RadioButton4", 6, 8);
  std::vector<HWND> expected(4, r3);
  expected.push_back(p.Control("RadioButton4"));
  EXPECT_EQ(hooks.Announcements(), expected);
  // Blanked results are no news.
  p.Click("CheckBox2", 8, 8);
  ASSERT_EQ(p.Results(), " | ");
  EXPECT_EQ(hooks.Announcements().size(), 5u);
}

}  // namespace
}  // namespace tgdelta::win32test
