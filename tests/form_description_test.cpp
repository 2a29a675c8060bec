// The window's description: the facts every face builds on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "form/description.h"

namespace tgdelta::form {
namespace {

// The whole sequence is compared at once, so a missing, extra or swapped control fails the test.
TEST(FormDescription, TabKeyVisitsSwitchFieldsThenCheckedChoices) {
  std::vector<std::string> names;
  for (const Control* c : TabSequence()) names.emplace_back(c->name);
  const std::vector<std::string> expected{"CheckBox2",    "Edit2",        "Edit4",
                                          "Edit1",        "Edit3",        "RadioButton3",
                                          "RadioButton4", "RadioButton1", "RadioButton2"};
  EXPECT_EQ(names, expected);
}

TEST(FormDescription, EveryParentIsCreatedBeforeItsControlsAndNamesAreUnique) {
  // Seeded with the window's own name, so controls placed directly on the window find their
  // parent.
  std::set<std::string_view> created{MainWindow().name};
  for (const Control& c : Controls()) {
    // The parent is looked up before the control's own name goes in, so a control listed ahead of
    // its parent, or naming itself, fails.
    EXPECT_TRUE(created.count(c.parent)) << c.name << " on " << c.parent;
    // insert gives false in second when the name is already there, the window's name included.
    EXPECT_TRUE(created.insert(c.name).second) << c.name << " twice";
  }
  EXPECT_NE(Find(MainWindow().activeControl), nullptr);
}

TEST(FormDescription, WiringNamesExistingControlsOfTheRightClass) {
  for (const Wiring& w : Wirings()) {
    const Control* c = Find(w.control);
    // Fatal, because c is dereferenced below.
    ASSERT_NE(c, nullptr) << w.control;
    // Clicks may sit on other classes, such as GroupBox3 and RadioButton2 below; every other event
    // must belong to an edit box.
    if (w.event != Event::OnClick) {
      EXPECT_EQ(c->cls, ControlClass::TEdit) << w.control;
    }
  }
  // The R4 frame has no handler of its own, its buttons have one; the Co frame has one.
  EXPECT_EQ(HandlerOf("GroupBox4", Event::OnClick), nullptr);
  ASSERT_NE(HandlerOf("RadioButton2", Event::OnClick), nullptr);
  EXPECT_EQ(*HandlerOf("RadioButton2", Event::OnClick), Handler::GroupBox4Click);
  ASSERT_NE(HandlerOf("GroupBox3", Event::OnClick), nullptr);
  EXPECT_EQ(*HandlerOf("Edit4", Event::OnKeyUp), Handler::Edit3KeyUp);
}

TEST(FormDescription, JsonCarriesCaptionsExactlyWithBlanks) {
  const std::string json = DescriptionJson();
  EXPECT_NE(json.find("\"caption\":\"Расчет тангенса угла диэлектрических потерь\""),
            std::string::npos);
  // The closing quote is part of the search, so a trimmed caption would not match.
  EXPECT_NE(json.find("\"caption\":\"  0 \""), std::string::npos);
  EXPECT_NE(json.find("\"caption\":\"   C4\""), std::string::npos);
  // Matches just the start of the array; the full order is held by the tab sequence test.
  EXPECT_NE(json.find("\"tabSequence\":[\"CheckBox2\",\"Edit2\""), std::string::npos);
  EXPECT_EQ(json.front(), '{');
  EXPECT_EQ(json.back(), '}');
}

}  // namespace
}  // namespace tgdelta::form
