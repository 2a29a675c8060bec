// The document's reader on any bytes: a zip's part read (stored or deflated, any offsets), the
// tables of a document.xml found by caption, and any text escaped. None may crash or hang; a
// part read is the one its checksum vouches for; an escaped text holds no markup and no
// character XML forbids, and its table cell reads back as the text a reader sees.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "record/docx.h"

namespace {

using namespace tgdelta::record::docx;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As a zip: its body, then that body's captioned table.
  const Entry entry = ReadEntry(bytes, "word/document.xml");
  Check(entry.error.empty() || entry.data.empty());
  if (entry.error.empty()) TableTexts(entry.data, "Измерения");
  // As a document.xml.
  TableTexts(bytes, "Измерения");
  // As a typed text: nothing of it can open markup or hold a forbidden character.
  const std::string escaped = Escaped(bytes);
  for (const char c : escaped) {
    Check(c != '<' && c != '>' && c != '"' && c != '\'');
    Check(static_cast<unsigned char>(c) >= 0x20);
  }
  // In a document's table it reads back as written (one row of one cell).
  if (size <= 4096) {
    std::string file;
    Writer w(
        [&](std::string_view b) {
          file += b;
          return std::string();
        },
        "ru-RU");
    const Column column[] = {{"x", 1000, Align::Left}};
    w.BeginTable(column, "t");
    const std::string cell[] = {std::string(bytes)};
    w.Row(cell);
    Check(w.Finish().empty());
    const Entry body = ReadEntry(file, "word/document.xml");
    Check(body.error.empty());
    const auto rows = TableTexts(body.data, "t");
    Check(rows.size() == 2 && rows[1].size() == 1);
    // The cell's text is the escaped one read back: no byte of it outside a paragraph is lost.
    std::string again;
    Writer w2(
        [&](std::string_view b) {
          again += b;
          return std::string();
        },
        "ru-RU");
    w2.BeginTable(column, "t");
    const std::string shown[] = {rows[1][0]};
    w2.Row(shown);
    Check(w2.Finish().empty());
    Check(TableTexts(ReadEntry(again, "word/document.xml").data, "t") == rows);
  }
  return 0;
}
