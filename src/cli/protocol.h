// tgdelta-calc --protocol: the protocol of a record (a journal or an exported CSV) written as a
// .docx, with the header's settings and the object passports the windows keep beside the record.
#pragma once

#include <string>
#include <vector>

#include "record/texts.h"

namespace tgdelta {

struct ProtocolRequest {
  std::string record;                // the journal or CSV
  std::string output;                // the .docx to write
  std::vector<std::string> objects;  // only the rows of these objects (all when none)
  texts::Language language = texts::Language::English;
};

struct ProtocolOutcome {
  int status = 0;       // 0 written, 2 the record could not be read or the output not written
  std::string message;  // for standard output when written, standard error otherwise
};

ProtocolOutcome WriteProtocolOf(const ProtocolRequest& request);

}  // namespace tgdelta
