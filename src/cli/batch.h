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

// How a run over a stream of measurement lines ended.
struct BatchEnd {
  bool allComputed = true;  // no line gave an error line
  int readError = 0;   // the errno of a failed read of the input, 0 when it was read to its end
  int writeError = 0;  // the errno of a failed write of the output, 0 when all was written
};

// Reads measurement lines (fields separated by TAB, a CR before the LF dropped) until the end
// of `in` and writes one output line for each to `out`, flushed. Stops at the first failed
// write. After a failed read the complete lines read before it are still computed and written;
// an incomplete last line is dropped.
BatchEnd RunBatch(std::FILE* in, std::FILE* out, const BatchOptions& options, CalcState& state);

// Writes `text` to `out` and flushes it. Returns 0, or the errno of the failure.
int WriteAll(std::FILE* out, std::string_view text);

// The same on a text already in memory; appends the output to `out`. Returns false when at
// least one line was an error line.
bool ProcessBatchText(std::string_view text, const BatchOptions& options, CalcState& state,
                      std::string& out);

}  // namespace tgdelta
