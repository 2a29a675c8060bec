// The phase calculation and the result computation of the measurement.
//
// Balance equations of the bridge, units folded into the constants:
//   tg delta = omega * R4 * C4   (omega*R4*1e-6 taken as 1 for R4 = 3183 ohm, 0.1 for 318.3 ohm)
//   Cx       = Co * R4 / R3
//   C4 < 0:  tg delta = 314 * R3 * C4 * 1e-6, whatever R4.
#pragma once

#include <string>

#include "calc/real6.h"

namespace tgdelta {

enum class Phase { PhaseZero, PhaseInverted };

// What the computation reads of the window: the two choices, the two-phase switch and the
// reading texts of each phase. The window implements it with its controls, tgdelta-calc with
// its arguments.
class Readings {
 public:
  virtual ~Readings() = default;
  // The standard capacitor: Co = 50.7 pF, else 49.71 pF.
  virtual bool CoIs50_7() const = 0;
  // The fixed arm: R4 = 3183 ohm, else 318.3 ohm.
  virtual bool R4Is3183() const = 0;
  // The two-phase measurement (0 and 180 degrees).
  virtual bool TwoPhaseMode() const = 0;
  virtual std::string C4Text(Phase phase) const = 0;
  virtual std::string R3Text(Phase phase) const = 0;
};

// The stored quantities that live as long as the program: zero at start, overwritten by every
// computation that gets that far, kept as they stand when one fails.
struct CalcState {
  Real6 R3;
  Real6 TanDelta;
  Real6 Cx;
};

// Standard capacitor Co: the Real6 nearest to 50.7 and to 49.71.
inline constexpr Real6 kCo50_7 = Real6::FromBytes(0x86, 0xCD, 0xCC, 0xCC, 0xCC, 0x4A);
inline constexpr Real6 kCo49_71 = Real6::FromBytes(0x86, 0x71, 0x3D, 0x0A, 0xD7, 0x46);

// One phase: stores R3, then TanDelta, then Cx, then (C4 negative) TanDelta again. Reads, once
// each and in this order: the Co choice, the C4 text, the R3 text, the R4 choice.
// Raises EConvertError for a reading that is not a number, EOverflow, EZeroDivide.
void CalcPhase(CalcState& state, const Readings& readings, Phase phase);

// The two texts of the result boxes: tg delta in percent with 2 decimals, Cx in pF with 1.
struct ResultTexts {
  std::string tanDelta;
  std::string cx;
};

// The whole result computation: the 0-degree phase, in two-phase mode also the 180-degree
// phase and the capacitance-weighted combination, then tg delta to percent and both texts.
// An error leaves the stores made before it in place and produces no texts.
ResultTexts ComputeResults(CalcState& state, const Readings& readings);

}  // namespace tgdelta
