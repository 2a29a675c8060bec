/*
 * Computes the results again from a measurement's own readings, on a scratch state, and compares
 * both texts with the recorded ones.
 */
#include "form/recording.h"

#include "calc/phase.h"
#include "form/window_logic.h"

namespace tgdelta::form {

namespace {

// A recorded measurement as the computation reads it.
class RecordedReadings : public Readings {
 public:
  explicit RecordedReadings(const record::Measurement& m) : m_(m) {}
  bool CoIs50_7() const override { return m_.co50_7; }
  bool R4Is3183() const override { return m_.r4_3183; }
  bool TwoPhaseMode() const override { return m_.twoPhase; }
  std::string C4Text(Phase phase) const override {
    // The readings lie as C4, R3 at 0 degrees, then C4, R3 at 180.
    return m_.readings[phase == Phase::PhaseZero ? 0 : 2];
  }
  std::string R3Text(Phase phase) const override {
    return m_.readings[phase == Phase::PhaseZero ? 1 : 3];
  }

 private:
  // Held by reference, so the measurement must outlive this object.
  const record::Measurement& m_;
};

}  // namespace

bool ResultsOfTheReadings(const record::Measurement& shown) {
  CalcState scratch;
  ResultTexts texts;
  const RecordedReadings readings(shown);
  // A returned message means the computation failed, which counts as no match.
  if (RunGuarded([&] { texts = ComputeResults(scratch, readings); })) return false;
  return texts.tanDelta == shown.tg && texts.cx == shown.cx;
}

}  // namespace tgdelta::form
