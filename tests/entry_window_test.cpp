// Marks, readiness, Enter navigation and the results, on the window held in memory.
#include <gtest/gtest.h>

#include <stdexcept>

#include "calc/errors.h"
#include "entry_model.h"
#include "form/window_logic.h"

namespace tgdelta {
namespace {

using testing::MemoryWindow;

TEST(KeyRelease, TheRoadOfOneKeystroke) {
  MemoryWindow w;
  w.Type("0.012");
  EXPECT_EQ(w.Field(2).Tag(), 1);
  EXPECT_FALSE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), " | ");
  w.FocusField(w.Field(4));
  w.Type("100");
  EXPECT_TRUE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), "1.20|1613.8");
  w.Type("0");
  EXPECT_EQ(w.Field(4).Text(), "1000");
  EXPECT_EQ(w.Results(), "1.20|161.4");
  EXPECT_EQ(ToHex(w.state.calc.R3), "8A000000007A");
}

TEST(KeyRelease, UnmarkedFieldsBlankTheResults) {
  for (const char* text : {"0", "0.0", "-", ".", ""}) {
    SCOPED_TRACE(text);
    MemoryWindow w;
    w.Type("5");
    w.FocusField(w.Field(4));
    w.Type("1");
    ASSERT_EQ(w.Results(), "500.00|161378.1");
    w.FocusField(w.Field(2));  // whole text selected: the next key replaces it
    w.Type(text);
    if (*text == 0) w.Press(kBackspace, 8);
    EXPECT_EQ(w.Field(2).Tag(), 0);
    EXPECT_FALSE(w.state.InputsReady);
    EXPECT_EQ(w.Results(), " | ");
  }
}

TEST(KeyRelease, AKeyThatChangesNothingStillRecomputes) {
  MemoryWindow w;
  w.Type("5");
  w.FocusField(w.Field(4));
  w.Type("1");
  w.staticText1 = "stale";
  w.Type("a");  // refused, but its release re-marks and recomputes
  EXPECT_EQ(w.Results(), "500.00|161378.1");
}

TEST(KeyRelease, EnterNavigationInBothModes) {
  const struct {
    bool twoPhase;
    int from, to;
  } cases[] = {{false, 2, 4}, {false, 4, 2}, {false, 1, 2}, {false, 3, 2},
               {true, 2, 4},  {true, 4, 1},  {true, 1, 3},  {true, 3, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.twoPhase ? " two-phase" : " single"));
    MemoryWindow w;
    w.twoPhase = c.twoPhase;
    w.FocusField(w.Field(c.from));
    w.Type("7");
    w.Enter();
    EXPECT_EQ(&w.Focused(), &w.Field(c.to));
    EXPECT_EQ(w.Focused().SelLength(), static_cast<int>(w.Focused().Text().size()));
  }
}

TEST(KeyRelease, EnterCompletesTheFieldLeftBeforeRecomputing) {
  MemoryWindow w;
  w.FocusField(w.Field(4));
  w.Type("1000");
  w.FocusField(w.Field(2));
  w.Type(".5");
  w.Enter();
  EXPECT_EQ(w.Field(2).Text(), "0.5");
  EXPECT_EQ(&w.Focused(), &w.Field(4));
  EXPECT_EQ(w.Field(4).SelLength(), 4);
  EXPECT_EQ(w.Results(), "50.00|161.4");
}

TEST(KeyRelease, OverflowChangesNothing) {
  MemoryWindow w;
  w.Type("0.012\r2");
  for (int i = 0; i < 37; ++i) w.Type("0");  // R3 = 2e37: still within range
  ASSERT_TRUE(w.state.InputsReady);
  const std::string before = w.Results();
  ASSERT_EQ(before, "1.20|0.0");
  w.Field(4).SetTag(0);  // even a different mark must survive the failing releases
  w.state.InputsReady = false;
  EXPECT_THROW(w.Type("0"), EOverflow);  // 2e38 is beyond Real6
  EXPECT_THROW(w.Enter(), EOverflow);    // and every further release fails the same way
  EXPECT_EQ(w.Field(4).Text(), "2" + std::string(38, '0'));
  EXPECT_EQ(w.Field(4).Tag(), 0);
  EXPECT_FALSE(w.state.InputsReady);
  EXPECT_EQ(&w.Focused(), &w.Field(4));
  EXPECT_EQ(w.Results(), before);
}

TEST(KeyRelease, ComputationErrorAfterNavigationKeepsTheBoxes) {
  // A C4 of 1e38 (pasted: the filter refuses "e") leaves the range in the percent step. The
  // release fails after its mark, readiness and Enter move took effect; the boxes keep their
  // texts.
  MemoryWindow w;
  w.Field(2).SetText("1e38");
  w.Field(2).SetTag(1);
  w.FocusField(w.Field(4));
  w.Field(4).SetText("1");
  w.staticText1 = "keep";
  w.staticText2 = "keep";
  EXPECT_THROW(w.Enter(), EOverflow);
  EXPECT_EQ(w.Field(4).Tag(), 1);
  EXPECT_TRUE(w.state.InputsReady);
  EXPECT_EQ(&w.Focused(), &w.Field(2));
  EXPECT_EQ(w.Results(), "keep|keep");
}

TEST(Readiness, TwoPhaseNeedsAllFourMarks) {
  MemoryWindow w;
  w.twoPhase = true;
  w.Type("0.01\r1000\r0.01\r");  // Edit2, Edit4, Edit1 marked, Edit3 empty
  EXPECT_EQ(&w.Focused(), &w.Field(3));
  EXPECT_FALSE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), " | ");
  w.Type("1000");
  EXPECT_TRUE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), "1.00|161.4");
}

// Digits typed in front of a leading minus make a text that is not a number: the field is
// unmarked and the results blank, rather than figures from a number nobody typed.
TEST(MendedFaults, IllFormedTextsAreUnmarked) {
  MemoryWindow w;
  w.FocusField(w.Field(4));
  w.Type("1000");
  w.FocusField(w.Field(2));
  w.Type("0.5");
  ASSERT_EQ(w.Results(), "50.00|161.4");
  w.Press('-', 189);  // "-0.5", caret after the 5
  w.Field(2).SetCaret(0);
  w.Type("1");  // "1-0.5"
  EXPECT_EQ(w.Field(2).Text(), "1-0.5");
  EXPECT_EQ(w.Field(2).Tag(), 0);
  EXPECT_FALSE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), " | ");
}

// Toggling the switch derives readiness anew: with the 180-degree fields still empty a Co or R4
// click computes nothing instead of dividing by their R3 of zero.
TEST(MendedFaults, SwitchDerivesReadinessForTheNewMode) {
  MemoryWindow w;
  w.Type("0.012\r1000");
  ASSERT_TRUE(w.state.InputsReady);
  w.ToggleTwoPhase();
  EXPECT_FALSE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), " | ");
  w.co50_7 = false;
  EXPECT_NO_THROW(ChoiceMade(w, w.state));
  EXPECT_EQ(w.Results(), " | ");

  // Switching back with the 0-degree readings complete: ready again, a click computes.
  w.ToggleTwoPhase();
  EXPECT_TRUE(w.state.InputsReady);
  EXPECT_EQ(w.Results(), " | ");
  ChoiceMade(w, w.state);
  EXPECT_EQ(w.Results(), "1.20|158.2");

  // All four marked, switch off: a click shows the single-phase results of Edit2/Edit4.
  w.ToggleTwoPhase();
  w.FocusField(w.Field(1));
  w.Type("0.03\r53.7927");
  ASSERT_TRUE(w.state.InputsReady);
  w.ToggleTwoPhase();
  EXPECT_TRUE(w.state.InputsReady);
  w.r4_3183 = false;
  ChoiceMade(w, w.state);
  EXPECT_EQ(w.Results(), "0.12|15.8");
}

TEST(MendedFaults, ChoiceBeforeReadinessDoesNothing) {
  MemoryWindow w;
  w.Type("5");
  w.staticText1 = "as before";
  ChoiceMade(w, w.state);
  EXPECT_EQ(w.staticText1, "as before");
}

// The guarded dispatch every face runs its handlers under: the error ends the handler, what it
// did before stays done, and the box text follows the final-period rule.
TEST(GuardedDispatch, ErrorsEndTheHandlerAndBecomeTheBoxText) {
  const struct {
    std::function<void()> raise;
    const char* shown;
  } cases[] = {
      {[] { throw EZeroDivide(); }, "Floating point division by zero."},
      {[] { throw EOverflow(); }, "Floating point overflow."},
      {[] { throw EInvalidOp(); }, "Invalid floating point operation."},
      {[] { throw EConvertError("1.5-2"); }, "\"1.5-2\" is not a number."},
      {[] { throw std::runtime_error("ends in a period."); }, "ends in a period."},
      {[] { throw std::runtime_error("ends in a hyphen -"); }, "ends in a hyphen -"},
      {[] { throw Exception(""); }, ""},
      {[] { throw 42; }, "Unknown error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    int before = 0, after = 0;
    const auto shown = form::RunGuarded([&] {
      ++before;
      c.raise();
      ++after;
    });
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, c.shown);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
  }
  int ran = 0;
  EXPECT_FALSE(form::RunGuarded([&] { ++ran; }).has_value());
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace tgdelta
