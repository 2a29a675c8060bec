// The protocol's readers on any bytes, as --check-record meets a .docx years later: the zip and
// its rows' part, the visible table's cells, and the comparison of both. None may crash or hang;
// a protocol written from the rows read back is read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "record/docx.h"
#include "record/protocol.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as a whole document, and as the text of its body and of its rows' part.
  const tgdelta::record::ProtocolRows rows = tgdelta::record::ReadProtocolRows(bytes);
  if (rows.error.empty()) {
    (void)tgdelta::record::TableDifferences(bytes, rows);
    // Its rows written as a protocol of their own come back as they were read.
    tgdelta::record::ProtocolInput input;
    input.record = &rows.rows;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) input.chosen.push_back(i);
    input.date = "2027-01-01";
    std::string again;
    Check(tgdelta::record::WriteProtocol(input, [&](std::string_view piece) {
            again.append(piece);
            return std::string();
          }) == "");
    const tgdelta::record::ProtocolRows back = tgdelta::record::ReadProtocolRows(again);
    Check(back.error.empty() && back.rows.size() == rows.rows.size());
  }
  (void)tgdelta::record::docx::TableTexts(bytes, tgdelta::record::kRowsTable);
  (void)tgdelta::record::docx::ReadEntry(bytes, "word/document.xml");
  return 0;
}
