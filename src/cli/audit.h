// tgdelta-calc --check-record: a record (a journal or an exported CSV) audited against the
// computation. Every row's tg δ and Cx are computed again from its readings, mode, Co and R4
// and compared with the figures the row holds.
#pragma once

#include <string>

namespace tgdelta {

struct AuditResult {
  int status = 0;      // 0 every row agrees, 1 a figure differs or the journal is damaged,
                       // 2 the file could not be read or is not a record
  std::string report;  // for standard output: one line a difference, then a summary line
  std::string error;   // for standard error when the status is 2
};

AuditResult CheckRecord(const std::string& path);

}  // namespace tgdelta
