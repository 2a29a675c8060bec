// The readings of a measurement as plain values: the window's controls without the window.
#pragma once

#include <string>

#include "calc/phase.h"

namespace tgdelta::testing {

struct PlainReadings : Readings {
  bool co50_7 = true;
  bool r4_3183 = true;
  bool twoPhase = false;
  std::string c4Zero, r3Zero, c4Inverted, r3Inverted;

  bool CoIs50_7() const override { return co50_7; }
  bool R4Is3183() const override { return r4_3183; }
  bool TwoPhaseMode() const override { return twoPhase; }
  std::string C4Text(Phase p) const override { return p == Phase::PhaseZero ? c4Zero : c4Inverted; }
  std::string R3Text(Phase p) const override { return p == Phase::PhaseZero ? r3Zero : r3Inverted; }
};

}  // namespace tgdelta::testing
