// The measurement lines of tgdelta-calc: one computation, one output line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/phase.h"

namespace tgdelta {

struct BatchOptions {
  bool co50_7 = true;
  bool r4_3183 = true;
  bool raw = false;
};

// Computes one measurement from 2 readings (single-phase) or 4 (two-phase: 0-degree C4, R3,
// 180-degree C4, R3), starting from `state` as the previous measurement left it, and appends
// its output line to `out`. Returns false when the line is an error line.
bool ComputeLine(const std::vector<std::string>& readings, const BatchOptions& options,
                 CalcState& state, std::string& out);

// Reads measurement lines (fields separated by TAB, a CR before the LF dropped) until the end
// of `in` and writes one output line for each. Returns the exit status: 0 or 1.
int RunBatch(std::FILE* in, std::FILE* out, const BatchOptions& options, CalcState& state);

// The same on a text already in memory; appends the output to `out`. Returns false when at
// least one line was an error line.
bool ProcessBatchText(std::string_view text, const BatchOptions& options, CalcState& state,
                      std::string& out);

}  // namespace tgdelta
