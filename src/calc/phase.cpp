#include "calc/phase.h"

#include "calc/convert.h"
#include "calc/format.h"

namespace tgdelta {

namespace {

// R4 = 318.3 ohm: the nearest extended values to 318.3 (Cx factor) and to 0.1 (tg delta factor).
const Extended kR4Low = Extended::FromParts(false, 0x4007, 0x9F26666666666666u);
const Extended kTanDeltaFactorLow = Extended::FromParts(false, 0x3FFB, 0xCCCCCCCCCCCCCCCDu);
// Negative C4: the nearest extended value to 1e-6.
const Extended kMicro = Extended::FromParts(false, 0x3FEB, 0x8637BD05AF6C69B6u);
// Exact: R4 = 3183 ohm, the angular frequency 314, the percent factor 100 and the halving 0.5.
const Extended kR4High = Extended::FromUint64(3183);
const Extended kOmega = Extended::FromUint64(314);
const Extended kPercent = Extended::FromUint64(100);
const Extended kHalf = Extended::FromParts(false, kExtendedBias - 1, kIntegerBit);

}  // namespace

void CalcPhase(CalcState& state, const Readings& readings, Phase phase) {
  const Real6 co = readings.CoIs50_7() ? kCo50_7 : kCo49_71;
  const Real6 c4 = ReadingValue(readings.C4Text(phase));
  state.R3 = ReadingValue(readings.R3Text(phase));
  if (readings.R4Is3183()) {
    state.TanDelta = c4;
    const Extended n = Mul(Widen(co), kR4High);  // exact: 40 and 12 significant bits
    state.Cx = Narrow(Div(n, Widen(state.R3)));
  } else {
    state.TanDelta = Narrow(Mul(Widen(c4), kTanDeltaFactorLow));
    const Extended n = Mul(Widen(co), kR4Low);
    state.Cx = Narrow(Div(n, Widen(state.R3)));
  }
  if (c4.IsNegative()) {
    const Extended w = Mul(Widen(state.R3), kOmega);  // exact: 40 and 9 significant bits
    state.TanDelta = Narrow(Mul(Mul(Widen(c4), w), kMicro));
  }
}

ResultTexts ComputeResults(CalcState& state, const Readings& readings) {
  CalcPhase(state, readings, Phase::PhaseZero);
  const Real6 tanDelta0 = state.TanDelta;
  const Real6 cx0 = state.Cx;
  if (readings.TwoPhaseMode()) {
    CalcPhase(state, readings, Phase::PhaseInverted);
    const Real6 tanDelta180 = state.TanDelta;
    const Real6 cx180 = state.Cx;
    const Extended numerator =
        Add(Mul(Widen(tanDelta0), Widen(cx0)), Mul(Widen(tanDelta180), Widen(cx180)));
    const Extended capacitanceSum = Add(Widen(cx0), Widen(cx180));
    state.TanDelta = Narrow(Div(numerator, capacitanceSum));
    state.Cx = Narrow(Mul(capacitanceSum, kHalf));
  }
  state.TanDelta = Narrow(Mul(Widen(state.TanDelta), kPercent));
  return {FormatFixed(state.TanDelta, 2, 2), FormatFixed(state.Cx, 2, 1)};
}

}  // namespace tgdelta
