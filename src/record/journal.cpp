// The journal's text: a header line, then one line a change, each with its own CRC-32
// (docs/record-format.md).
#include "record/journal.h"

#include <array>
#include <cstdio>

#include "record/file.h"

namespace tgdelta::record {

namespace {

constexpr std::string_view kHeader = "tgdelta record 1";
constexpr std::string_view kHeaderPrefix = "tgdelta record ";

// CRC-32 (ISO-HDLC: reflected polynomial 0xEDB88320, as zip and PNG use it).
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}();

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool IsChecksum(std::string_view text) {
  return text.size() == 8 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

void AppendEscaped(std::string& out, std::string_view field) {
  for (char c : field) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\r') return false;
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return false;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

// The texts of a change's fields, in the order the format gives them.
std::vector<std::string> FieldsOf(const Change& change) {
  const Row& row = change.row;
  const Context& c = row.context;
  const Measurement& m = row.measurement;
  const Assessment& a = row.assessment;
  std::vector<std::string> fields = {row.id};
  if (change.kind == Change::Kind::Delete || change.kind == Change::Kind::Restore) return fields;
  if (change.kind == Change::Kind::Add) fields.push_back(row.when);
  fields.insert(fields.end(),
                {c.object, c.connection, c.voltage, c.temperature, c.humidity, c.note});
  if (change.kind == Change::Kind::Add) {
    fields.insert(fields.end(), {m.twoPhase ? "2" : "1", m.co50_7 ? "50.7" : "49.71",
                                 m.r4_3183 ? "3183" : "318.3"});
    fields.insert(fields.end(), m.readings.begin(), m.readings.end());
    fields.insert(fields.end(), {m.tg, m.cx});
  }
  fields.insert(fields.end(), {a.cref, a.k, a.kTable, a.limit});
  return fields;
}

char LetterOf(Change::Kind kind) {
  switch (kind) {
    case Change::Kind::Add:
      return 'A';
    case Change::Kind::Edit:
      return 'E';
    case Change::Kind::Delete:
      return 'D';
    case Change::Kind::Restore:
      return 'R';
  }
  return '?';
}

std::string LineOf(const Change& change) {
  std::string line(1, LetterOf(change.kind));
  for (const std::string& field : FieldsOf(change)) {
    line += '\t';
    AppendEscaped(line, field);
  }
  char checksum[10];
  std::snprintf(checksum, sizeof checksum, "\t%08x", static_cast<unsigned>(Crc32(line)));
  line += checksum;
  line += '\n';
  return line;
}

// One choice of the measurement, written as its value.
bool ReadChoice(const std::string& text, std::string_view yes, std::string_view no, bool& out) {
  if (text != yes && text != no) return false;
  out = text == yes;
  return true;
}

// The change a line holds (without its line end), or the reason it holds none.
std::string ParseLine(std::string_view line, Change& change) {
  const std::size_t lastTab = line.rfind('\t');
  if (lastTab == std::string_view::npos || line.size() - lastTab != 9)
    return "the line has no checksum";
  const std::string_view body = line.substr(0, lastTab);
  const std::string_view sum = line.substr(lastTab + 1);
  if (!IsChecksum(sum)) return "the line has no checksum";
  char expected[9];
  std::snprintf(expected, sizeof expected, "%08x", static_cast<unsigned>(Crc32(body)));
  if (sum != expected) return "checksum mismatch (the line was changed or written only in part)";

  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = body.find('\t', start);
    std::string field;
    if (!Unescape(body.substr(start, tab == std::string_view::npos ? tab : tab - start), field))
      return "malformed line (a bad escape)";
    fields.push_back(std::move(field));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  const std::string kind = fields[0];
  std::size_t expectedFields = 0;
  if (kind == "A") {
    change.kind = Change::Kind::Add;
    expectedFields = 22;
  } else if (kind == "E") {
    change.kind = Change::Kind::Edit;
    expectedFields = 12;
  } else if (kind == "D" || kind == "R") {
    change.kind = kind == "D" ? Change::Kind::Delete : Change::Kind::Restore;
    expectedFields = 2;
  } else {
    return "unknown kind of change \"" + kind + "\"";
  }
  if (fields.size() != expectedFields)
    return "malformed line (" + std::to_string(fields.size() - 1) + " fields, " +
           std::to_string(expectedFields - 1) + " expected)";
  if (fields[1].empty()) return "malformed line (no row id)";
  Row& row = change.row;
  row = Row{};
  row.saved = true;
  row.id = std::move(fields[1]);
  std::size_t next = 2;
  if (change.kind == Change::Kind::Add) row.when = std::move(fields[next++]);
  if (change.kind == Change::Kind::Add || change.kind == Change::Kind::Edit) {
    Context& c = row.context;
    for (std::string* text :
         {&c.object, &c.connection, &c.voltage, &c.temperature, &c.humidity, &c.note})
      *text = std::move(fields[next++]);
  }
  if (change.kind == Change::Kind::Add) {
    Measurement& m = row.measurement;
    if (!ReadChoice(fields[next++], "2", "1", m.twoPhase) ||
        !ReadChoice(fields[next++], "50.7", "49.71", m.co50_7) ||
        !ReadChoice(fields[next++], "3183", "318.3", m.r4_3183))
      return "malformed line (an unknown mode, Co or R4)";
    for (std::string& reading : m.readings) reading = std::move(fields[next++]);
    m.tg = std::move(fields[next++]);
    m.cx = std::move(fields[next++]);
  }
  if (change.kind == Change::Kind::Add || change.kind == Change::Kind::Edit) {
    Assessment& a = row.assessment;
    for (std::string* text : {&a.cref, &a.k, &a.kTable, &a.limit})
      *text = std::move(fields[next++]);
  }
  return {};
}

// The change or changes of one line of the file. A line that is not one intact change is
// reported; an intact change glued to it (a line end changed into another byte, or a line cut
// short with no line end after it) is kept.
void ParseText(std::string_view text, std::int64_t line, std::int64_t offset, LoadResult& result) {
  Change change;
  const std::string reason = ParseLine(text, change);
  if (reason.empty()) {
    result.changes.push_back(std::move(change));
    return;
  }
  std::uint32_t crc = 0xFFFFFFFFu;  // of the bytes before position t
  for (std::size_t t = 0; t + 10 < text.size(); ++t) {
    if (text[t] == '\t' && IsChecksum(text.substr(t + 1, 8))) {
      char sum[9];
      std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(crc ^ 0xFFFFFFFFu));
      if (text.substr(t + 1, 8) == sum && ParseLine(text.substr(0, t + 9), change).empty()) {
        result.changes.push_back(std::move(change));
        result.damage.push_back({line, offset + static_cast<std::int64_t>(t + 9),
                                 "a damaged line end (the change before it is kept)"});
        ParseText(text.substr(t + 10), line, offset + static_cast<std::int64_t>(t + 10), result);
        return;
      }
    }
    crc = kCrcTable[(crc ^ static_cast<unsigned char>(text[t])) & 0xFF] ^ (crc >> 8);
  }
  // A line cut short and another written right after it: the intact change at its end is kept.
  for (std::size_t p = 1; p + 1 < text.size(); ++p) {
    if (text[p + 1] == '\t' && std::string_view("AEDR").find(text[p]) != std::string_view::npos &&
        ParseLine(text.substr(p), change).empty()) {
      result.damage.push_back({line, offset, reason});
      result.changes.push_back(std::move(change));
      return;
    }
  }
  result.damage.push_back({line, offset, reason});
}

// Whether `bytes` is the start of a header that a crash cut short (nothing after it).
bool IsCutHeader(std::string_view bytes) {
  const std::string full = std::string(kHeader) + '\n';
  return bytes.size() < full.size() && std::string_view(full).starts_with(bytes);
}

// Why the journal's first line `first` is refused, empty when it is ours.
std::string RefusalOf(const std::string& path, std::string_view first) {
  if (first == kHeader) return {};
  if (first.starts_with(kHeaderPrefix)) {
    return path + " is a record of another version (\"" + std::string(first) +
           "\"), which this tgdelta does not read; it is left as it is.";
  }
  return path + " is not a tgdelta record journal; it is left as it is.";
}

// The changes in `data`, which begins at byte `base` of the file, after `line` lines.
void ParseLines(std::string_view data, std::int64_t base, std::int64_t line, LoadResult& result) {
  std::size_t start = 0;
  while (start < data.size()) {
    ++line;
    const std::size_t lf = data.find('\n', start);
    const std::int64_t offset = base + static_cast<std::int64_t>(start);
    if (lf == std::string_view::npos) {
      result.damage.push_back({line, offset, "the line is cut short (its writing did not finish)"});
      --line;  // the next writer ends it with a line end first: it is counted then
      break;
    }
    const std::string_view text = data.substr(start, lf - start);
    start = lf + 1;
    if (text.empty()) continue;  // the line end that closes a line cut short, or nothing
    ParseText(text, line, offset, result);
  }
  result.endOffset = base + static_cast<std::int64_t>(data.size());
  result.endLine = line;
}

}  // namespace

std::string Journal::DefaultPath() {
  return file::UserDataFolder() + file::kSeparator + "tgdelta" + file::kSeparator +
         "record.journal";
}

Journal::Journal(std::string path) : path_(std::move(path)) {}

LoadResult Journal::Load() const {
  return LoadFrom(0, 0);
}

LoadResult Journal::LoadFrom(std::int64_t offset, std::int64_t line) const {
  LoadResult result;
  result.endOffset = offset;
  result.endLine = line;
  file::ReadResult read = file::ReadFrom(path_, offset);
  if (!read.error.empty()) {
    result.error = std::move(read.error);
    return result;
  }
  // Shorter than where the last look ended: the file was replaced, so read it anew.
  if (read.exists && read.size < offset) return LoadFrom(0, 0);
  std::string_view data = read.data;
  if (offset == 0 && !data.empty()) {
    const std::size_t lf = data.find('\n');
    if (lf == std::string_view::npos && IsCutHeader(data)) {
      // A journal whose creation a crash interrupted: no change was ever in it.
      // The next writer starts it anew: the next look starts at its beginning again.
      result.damage.push_back({1, 0, "the header is cut short (its writing did not finish)"});
      return result;
    }
    result.refused = RefusalOf(path_, data.substr(0, lf));
    if (!result.refused.empty()) return result;
    data.remove_prefix(lf + 1);
    offset = static_cast<std::int64_t>(lf + 1);
    line = 1;
  }
  ParseLines(data, offset, line, result);
  return result;
}

std::string Journal::Append(const Change& change) {
  return AppendAll({change});
}

std::string Journal::AppendAll(const std::vector<Change>& changes) {
  if (changes.empty()) return {};
  std::string lines;
  for (const Change& change : changes) lines += LineOf(change);
  file::Appender file;
  if (std::string error = file.Open(path_); !error.empty()) return error;
  std::int64_t size = 0;
  if (std::string error = file.Size(size); !error.empty()) return error;
  std::string bytes;
  if (size > 0) {
    std::string start;
    if (std::string error = file.ReadAt(0, 256, start); !error.empty()) return error;
    if (size < 256 && IsCutHeader(start)) {
      if (std::string error = file.Truncate(0); !error.empty()) return error;
      size = 0;
    } else {
      const std::size_t lf = start.find('\n');
      if (std::string refusal =
              RefusalOf(path_, lf == std::string::npos ? start : start.substr(0, lf));
          !refusal.empty())
        return refusal;
      std::string last;
      if (std::string error = file.ReadAt(size - 1, 1, last); !error.empty()) return error;
      if (last != "\n") bytes += '\n';  // ends a line that a crash cut short
    }
  }
  if (size == 0) {
    bytes += kHeader;
    bytes += '\n';
  }
  bytes += lines;
  if (std::string error = file.Write(bytes); !error.empty()) {
    file.Truncate(size);  // no line half written is left behind, as far as it can be helped
    return error;
  }
  return file.Sync();
}

}  // namespace tgdelta::record
