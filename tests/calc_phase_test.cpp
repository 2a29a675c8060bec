// The phase calculation and the result computation: values to the bit, store order, and the
// state each error leaves.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "calc/convert.h"
#include "calc/phase.h"
#include "test_readings.h"

namespace tgdelta {
namespace {

using testing::PlainReadings;

// Exact decimal expansion of a stored value, for comparing with worked decimal figures.
std::string Exact(Real6 v) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, ToDouble(v), std::chars_format::fixed, 200);
  return std::string(buf, r.ptr);
}

// A worked figure pins the stored value: it must agree to within one unit of its last digit.
::testing::AssertionResult Matches(Real6 v, const std::string& figure) {
  const std::size_t point = figure.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(figure.size() - point - 1);
  const double want = std::strtod(figure.c_str(), nullptr);
  if (std::fabs(ToDouble(v) - want) <= std::pow(10.0, -decimals))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Exact(v) << " is not " << figure;
}

PlainReadings Single(std::string c4, std::string r3, bool co50_7 = true, bool r4_3183 = true) {
  PlainReadings r;
  r.c4Zero = std::move(c4);
  r.r3Zero = std::move(r3);
  r.co50_7 = co50_7;
  r.r4_3183 = r4_3183;
  return r;
}

// A state whose every value is recognisable, to see what an error leaves untouched.
const Real6 kMarker = Real6::FromBytes(0x84, 1, 2, 3, 4, 5);
CalcState Marked() {
  return {kMarker, kMarker, kMarker};
}

TEST(CalcPhase, WorkedValuesForEveryChoice) {
  const struct {
    const char* c4;
    const char* r3;
    bool co50_7, r4_3183;
    const char* tanDelta;
    const char* cx;
  } cases[] = {
      {"1.234", "1000", true, true, "1.2340000000003783", "161.37810000008903"},
      {"1.234", "1000", true, false, "0.12340000000006057", "16.137810000014724"},
      {"1.234", "1000", false, true, "1.2340000000003783", "158.22693000012077"},
      {"-0.5", "100", true, true, "-0.015700000000009595", "1613.7809999994934"},
      {"-0.5", "100", true, false, "-0.015700000000009595", "161.37810000008903"},
      {"-", "100", true, true, "0.000000", "1613.78"},
      {"-.", "100", true, true, "0.000000", "1613.78"},
      {".", "100", true, true, "0.000000", "1613.78"},
      // Below 2^-128 the minus sign does not survive the store: no negative formula.
      {"-0.000000000000000000000000000000000000001", "100", true, true, "0.000000", "1613.78"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.c4) + " / " + c.r3);
    CalcState s;
    CalcPhase(s, Single(c.c4, c.r3, c.co50_7, c.r4_3183), Phase::PhaseZero);
    EXPECT_TRUE(Matches(s.TanDelta, c.tanDelta));
    EXPECT_TRUE(Matches(s.Cx, c.cx));
    EXPECT_EQ(s.R3, ReadingValue(c.r3));
  }
  CalcState s;
  CalcPhase(s, Single("1.234", "1000"), Phase::PhaseZero);
  EXPECT_EQ(ToHex(s.R3), "8A000000007A");
  EXPECT_EQ(ToHex(s.TanDelta), "81A245B6F31D");
  EXPECT_EQ(ToHex(s.Cx), "885F29CB6021");
}

TEST(CalcPhase, ReadsTheSelectedPhaseOnly) {
  PlainReadings r;
  r.c4Zero = "garbage";
  r.r3Zero = "garbage";
  r.c4Inverted = "1.234";
  r.r3Inverted = "1000";
  CalcState s;
  CalcPhase(s, r, Phase::PhaseInverted);
  EXPECT_EQ(ToHex(s.Cx), "885F29CB6021");
}

template <typename Error>
void ExpectError(CalcState& s, const PlainReadings& r, const char* message) {
  try {
    CalcPhase(s, r, Phase::PhaseZero);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(CalcPhase, ErrorsLeaveTheStoresMadeBeforeThem) {
  const std::string zeros38(38, '0');
  {  // Both fields empty: C4 = 0, R3 = 0, TanDelta = 0, then the division; Cx unchanged.
    CalcState s = Marked();
    ExpectError<EZeroDivide>(s, Single("", ""), "Floating point division by zero");
    EXPECT_TRUE(s.R3.IsZero());
    EXPECT_TRUE(s.TanDelta.IsZero());
    EXPECT_EQ(s.Cx, kMarker);
  }
  for (const std::string& r3 : {std::string("0"), std::string("."), "0." + zeros38 + "1"}) {
    SCOPED_TRACE(r3);
    CalcState s = Marked();
    ExpectError<EZeroDivide>(s, Single("0.5", r3), "Floating point division by zero");
    EXPECT_TRUE(s.R3.IsZero());
    EXPECT_EQ(ToDouble(s.TanDelta), 0.5);
    EXPECT_EQ(s.Cx, kMarker);

    s = Marked();
    ExpectError<EZeroDivide>(s, Single("0.5", r3, true, false), "Floating point division by zero");
    EXPECT_TRUE(Matches(s.TanDelta, "0.050000000000011368"));

    s = Marked();  // negative C4: the negative formula is never reached
    ExpectError<EZeroDivide>(s, Single("-0.5", r3), "Floating point division by zero");
    EXPECT_EQ(ToDouble(s.TanDelta), -0.5);
  }
  const std::string forty(40, '9');
  {  // C4 beyond Real6: nothing stored, the R3 field not even read.
    CalcState s = Marked();
    ExpectError<EOverflow>(s, Single(forty, "not read"), "Floating point overflow");
    EXPECT_EQ(s.R3, kMarker);
    EXPECT_EQ(s.TanDelta, kMarker);
    EXPECT_EQ(s.Cx, kMarker);
  }
  {  // R3 beyond Real6: nothing stored.
    CalcState s = Marked();
    ExpectError<EOverflow>(s, Single("1", forty), "Floating point overflow");
    EXPECT_EQ(s.R3, kMarker);
    EXPECT_EQ(s.TanDelta, kMarker);
  }
  {  // A tiny R3 is stored, TanDelta written, then Cx overflows.
    CalcState s = Marked();
    ExpectError<EOverflow>(s, Single("1", "0." + zeros38 + "3"), "Floating point overflow");
    EXPECT_NEAR(ToDouble(s.R3), 2.9999999999996433e-39, 1e-54);
    EXPECT_EQ(ToDouble(s.TanDelta), 1.0);
    EXPECT_EQ(s.Cx, kMarker);
  }
  {  // The negative formula overflows after Cx was written.
    CalcState s = Marked();
    ExpectError<EOverflow>(s, Single("-1" + std::string(30, '0'), "1" + std::string(20, '0')),
                           "Floating point overflow");
    EXPECT_NEAR(ToDouble(s.Cx), 1.6137810000008903e-15, 1e-27);
    EXPECT_EQ(ToDouble(s.TanDelta), ToDouble(ReadingValue("-1" + std::string(30, '0'))));
    EXPECT_NEAR(ToDouble(s.TanDelta), -9.999999999995347e29, 1e15);
  }
}

TEST(CalcPhase, ReadingsThatAreNotNumbersStopBeforeTheirStore) {
  {
    CalcState s = Marked();
    ExpectError<EConvertError>(s, Single("3-5", "100"), "\"3-5\" is not a number");
    EXPECT_EQ(s.R3, kMarker);
    EXPECT_EQ(s.TanDelta, kMarker);
  }
  {
    CalcState s = Marked();
    ExpectError<EConvertError>(s, Single("1", "2.5 "), "\"2.5 \" is not a number");
    EXPECT_EQ(s.R3, kMarker);
    EXPECT_EQ(s.TanDelta, kMarker);
  }
}

ResultTexts Compute(const PlainReadings& r) {
  CalcState s;
  return ComputeResults(s, r);
}

PlainReadings Two(std::string c4a, std::string r3a, std::string c4b, std::string r3b) {
  PlainReadings r = Single(std::move(c4a), std::move(r3a));
  r.twoPhase = true;
  r.c4Inverted = std::move(c4b);
  r.r3Inverted = std::move(r3b);
  return r;
}

TEST(ComputeResults, TextsOfSingleAndTwoPhaseMeasurements) {
  const struct {
    PlainReadings readings;
    const char* tanDelta;
    const char* cx;
  } cases[] = {
      {Single("0.012", "1000"), "1.20", "161.4"},
      {Single("1.234", "1000"), "123.40", "161.4"},
      {Single("0.00125", "1000"), "0.13", "161.4"},
      {Single("0.00005", "1000"), "0.01", "161.4"},
      {Single("0.000049", "1000"), "0.00", "161.4"},
      {Single("-0.5", "100"), "-1.57", "1613.8"},
      {Single("-0.001", "0.1"), "-0.00", "1613781.0"},
      {Single("0", "1000"), "0.00", "161.4"},
      // Single-phase mode never reads the 180-degree fields, whatever they hold.
      {[] {
         auto r = Two("0.012", "1000", "junk", "junk");
         r.twoPhase = false;
         return r;
       }(),
       "1.20", "161.4"},
      // Identical phases give the single-phase texts.
      {Two("0.012", "1000", "0.012", "1000"), "1.20", "161.4"},
      // tg delta is weighted by capacitance: 1 % at 1000 pF and 3 % at 3000 pF give 2.5 %.
      {Two("0.01", "161.3781", "0.03", "53.7927"), "2.50", "2000.0"},
      {Two("0.005", "1007.3539325842697", "0.007", "1009.875469336671"), "0.60", "160.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readings.c4Zero + " / " + c.readings.r3Zero);
    const ResultTexts t = Compute(c.readings);
    EXPECT_EQ(t.tanDelta, c.tanDelta);
    EXPECT_EQ(t.cx, c.cx);
  }
}

TEST(ComputeResults, CombinationAndPercentErrors) {
  CalcState s;
  EXPECT_THROW(ComputeResults(s, Two("0.01", "100", "0.02", "-100")), EZeroDivide);
  EXPECT_THROW(ComputeResults(s, Two("0.01", "100", "0.01", "-100")), EInvalidOp);
  EXPECT_THROW(ComputeResults(s, Two("0.01", "100", "", "")), EZeroDivide);
  // A tg delta fraction above about 1.7e36 leaves the range in the percent step; TanDelta then
  // still holds the unscaled fraction.
  s = CalcState{};
  EXPECT_THROW(ComputeResults(s, Single("2e36", "100")), EOverflow);
  EXPECT_EQ(s.TanDelta, ReadingValue("2e36"));
}

TEST(ComputeResults, AnErrorDoesNotDisturbTheNextComputation) {
  CalcState fresh;
  const ResultTexts expected = ComputeResults(fresh, Single("-0.5", "100"));
  CalcState s;
  EXPECT_THROW(ComputeResults(s, Single("", "")), EZeroDivide);
  EXPECT_THROW(ComputeResults(s, Single("1e38", "1")), EOverflow);
  FpuReset();
  const ResultTexts after = ComputeResults(s, Single("-0.5", "100"));
  EXPECT_EQ(after.tanDelta, expected.tanDelta);
  EXPECT_EQ(after.cx, expected.cx);
  EXPECT_EQ(s.TanDelta, fresh.TanDelta);
  EXPECT_EQ(s.Cx, fresh.Cx);
  EXPECT_EQ(s.R3, fresh.R3);
}

}  // namespace
}  // namespace tgdelta
