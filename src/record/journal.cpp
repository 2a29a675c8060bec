// The journal's text: a header line, then one line a change, each with its own CRC-32
// (docs/record-format.md).
#include "record/journal.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "record/crc32.h"
#include "record/file.h"
#include "record/texts.h"

namespace tgdelta::record {

namespace {

constexpr std::string_view kHeader = "tgdelta record 1";
constexpr std::string_view kHeaderPrefix = "tgdelta record ";
constexpr std::string_view kPassportsHeader = "tgdelta passports 1";
constexpr std::string_view kPassportsHeaderPrefix = "tgdelta passports ";

std::string_view HeaderOf(JournalOf of) {
  return of == JournalOf::Rows ? kHeader : kPassportsHeader;
}

// The letters of the changes a journal holds.
std::string_view KindsOf(JournalOf of) {
  return of == JournalOf::Rows ? "AEDR" : "PT";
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
  if (field.find_first_of("\\\r") == std::string_view::npos) {
    out.assign(field);
    return true;
  }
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
  if (change.kind == Change::Kind::Passport) {
    const ObjectPassport& p = change.passport;
    std::vector<std::string> fields = {p.name,         p.type,  p.serial, p.year,
                                       p.ratedVoltage, p.place, p.note};
    for (const PointPassport& point : p.points)
      fields.insert(fields.end(), {point.name, point.cref, std::string(CodeOf(point.crefSource)),
                                   point.factoryTg, point.factoryTemperature, point.limit});
    return fields;
  }
  if (change.kind == Change::Kind::Taken)
    return {change.row.id, change.taken.cref ? "1" : "0", change.taken.limit ? "1" : "0"};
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
    case Change::Kind::Passport:
      return 'P';
    case Change::Kind::Taken:
      return 'T';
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
bool ReadChoice(std::string_view text, std::string_view yes, std::string_view no, bool& out) {
  if (text != yes && text != no) return false;
  out = text == yes;
  return true;
}

std::uint32_t HexValue(std::string_view hex) {
  std::uint32_t value = 0;
  for (char c : hex)
    value = value << 4 | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  return value;
}

// An object's passport from the fields after its letter: the object's seven, then six a test
// point.
std::string ParsePassport(std::string_view body, Change& change) {
  std::vector<std::string> fields;
  for (std::size_t start = 2;;) {
    const std::size_t tab = body.find('\t', start);
    fields.emplace_back();
    const std::string_view field =
        body.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (!Unescape(field, fields.back())) return std::string(texts::Get(texts::Text::BadEscape));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() < 7 || (fields.size() - 7) % 6 != 0)
    return texts::Format(texts::Text::FieldCount,
                         {std::to_string(fields.size()),
                          std::to_string(fields.size() < 7 ? 7 : 7 + (fields.size() - 7) / 6 * 6)});
  if (fields[0].empty()) return std::string(texts::Get(texts::Text::NoRowId));
  ObjectPassport& p = change.passport;
  change.kind = Change::Kind::Passport;
  p.name = std::move(fields[0]);
  p.type = std::move(fields[1]);
  p.serial = std::move(fields[2]);
  p.year = std::move(fields[3]);
  p.ratedVoltage = std::move(fields[4]);
  p.place = std::move(fields[5]);
  p.note = std::move(fields[6]);
  for (std::size_t i = 7; i < fields.size(); i += 6) {
    PointPassport point;
    point.name = std::move(fields[i]);
    const std::optional<ReferenceSource> source = SourceOf(fields[i + 2]);
    if (!source) return std::string(texts::Get(texts::Text::UnknownChoice));
    point.cref = std::move(fields[i + 1]);
    point.crefSource = *source;
    point.factoryTg = std::move(fields[i + 3]);
    point.factoryTemperature = std::move(fields[i + 4]);
    point.limit = std::move(fields[i + 5]);
    p.points.push_back(std::move(point));
  }
  return {};
}

// The change a line holds (without its line end), into `change` (a default one), or the reason
// it holds none. A journal holds only the kinds of change of its own.
std::string ParseLine(std::string_view line, Change& change, JournalOf of) {
  const std::size_t lastTab = line.rfind('\t');
  if (lastTab == std::string_view::npos || line.size() - lastTab != 9)
    return std::string(texts::Get(texts::Text::NoChecksum));
  const std::string_view body = line.substr(0, lastTab);
  const std::string_view sum = line.substr(lastTab + 1);
  if (!IsChecksum(sum)) return std::string(texts::Get(texts::Text::NoChecksum));
  if (HexValue(sum) != Crc32(body)) return std::string(texts::Get(texts::Text::ChecksumMismatch));
  const std::string_view letter = body.substr(0, body.find('\t'));
  if (letter.size() != 1 || KindsOf(of).find(letter) == std::string_view::npos)
    return texts::Format(texts::Text::UnknownKind, {letter});
  if (letter == "P") return ParsePassport(body, change);

  constexpr std::size_t kMostFields = 22;
  std::array<std::string_view, kMostFields> fields;
  std::size_t count = 0;
  for (std::size_t start = 0;;) {
    const std::size_t tab = body.find('\t', start);
    if (count < kMostFields) {
      fields[count] = body.substr(start, tab == std::string_view::npos ? tab : tab - start);
    }
    ++count;
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  const std::string_view kind = fields[0];
  std::size_t expected = 0;
  if (kind == "A") {
    change.kind = Change::Kind::Add;
    expected = 22;
  } else if (kind == "E") {
    change.kind = Change::Kind::Edit;
    expected = 12;
  } else if (kind == "D" || kind == "R") {
    change.kind = kind == "D" ? Change::Kind::Delete : Change::Kind::Restore;
    expected = 2;
  } else if (kind == "T") {
    change.kind = Change::Kind::Taken;
    expected = 4;
  } else {
    return texts::Format(texts::Text::UnknownKind, {kind});
  }
  if (count != expected)
    return texts::Format(texts::Text::FieldCount,
                         {std::to_string(count - 1), std::to_string(expected - 1)});
  if (fields[1].empty()) return std::string(texts::Get(texts::Text::NoRowId));
  Row& row = change.row;
  row.saved = true;
  if (change.kind == Change::Kind::Taken) {
    if (!ReadChoice(fields[2], "1", "0", change.taken.cref) ||
        !ReadChoice(fields[3], "1", "0", change.taken.limit))
      return std::string(texts::Get(texts::Text::UnknownChoice));
    if (!Unescape(fields[1], row.id)) return std::string(texts::Get(texts::Text::BadEscape));
    return {};
  }
  // Where each field's text goes, in the order of the fields.
  std::array<std::string*, kMostFields> texts;
  std::size_t used = 0;
  const auto to = [&](std::initializer_list<std::string*> more) {
    for (std::string* text : more) texts[used++] = text;
  };
  to({&row.id});
  if (change.kind == Change::Kind::Add) to({&row.when});
  if (change.kind == Change::Kind::Add || change.kind == Change::Kind::Edit) {
    Context& c = row.context;
    to({&c.object, &c.connection, &c.voltage, &c.temperature, &c.humidity, &c.note});
  }
  if (change.kind == Change::Kind::Add) {
    const std::size_t next = used + 1;  // the field after the context
    Measurement& m = row.measurement;
    if (!ReadChoice(fields[next], "2", "1", m.twoPhase) ||
        !ReadChoice(fields[next + 1], "50.7", "49.71", m.co50_7) ||
        !ReadChoice(fields[next + 2], "3183", "318.3", m.r4_3183))
      return std::string(texts::Get(texts::Text::UnknownChoice));
    to({&m.readings[0], &m.readings[1], &m.readings[2], &m.readings[3], &m.tg, &m.cx});
  }
  if (change.kind == Change::Kind::Add || change.kind == Change::Kind::Edit) {
    Assessment& a = row.assessment;
    to({&a.cref, &a.k, &a.kTable, &a.limit});
  }
  for (std::size_t i = 0, field = 1; i < used; ++i, ++field) {
    if (field == 9 && change.kind == Change::Kind::Add) field += 3;  // the choices, read above
    if (!Unescape(fields[field], *texts[i])) return std::string(texts::Get(texts::Text::BadEscape));
  }
  return {};
}

// The change or changes of one line of the file. A line that is not one intact change is
// reported; an intact change glued to it (a line end changed into another byte, or a line cut
// short with no line end after it) is kept.
// Where the changes of a load go, and the damage found.
struct Reading {
  LoadResult& result;
  ChangeSink& sink;
  JournalOf of;
  Change change;  // the one being read, handed to the sink when intact

  // Reads `text` as one line into `change`; true when it held an intact change.
  std::string Parse(std::string_view text) {
    change = Change{};
    return ParseLine(text, change, of);
  }
};

void ParseText(std::string_view text, std::int64_t line, std::int64_t offset, Reading& reading) {
  const std::string reason = reading.Parse(text);
  if (reason.empty()) {
    reading.sink.Take(reading.change);
    return;
  }
  std::uint32_t crc = 0xFFFFFFFFu;  // of the bytes before position t
  for (std::size_t t = 0; t + 10 < text.size(); ++t) {
    if (text[t] == '\t' && IsChecksum(text.substr(t + 1, 8)) &&
        HexValue(text.substr(t + 1, 8)) == (crc ^ 0xFFFFFFFFu) &&
        reading.Parse(text.substr(0, t + 9)).empty()) {
      reading.sink.Take(reading.change);
      reading.result.damage.push_back({line, offset + static_cast<std::int64_t>(t + 9),
                                       std::string(texts::Get(texts::Text::LineEndDamaged))});
      ParseText(text.substr(t + 10), line, offset + static_cast<std::int64_t>(t + 10), reading);
      return;
    }
    crc = kCrc32Table[(crc ^ static_cast<unsigned char>(text[t])) & 0xFF] ^ (crc >> 8);
  }
  // A line cut short and another written right after it: the intact change at its end is kept.
  for (std::size_t p = 1; p + 1 < text.size(); ++p) {
    if (text[p + 1] == '\t' && KindsOf(reading.of).find(text[p]) != std::string_view::npos &&
        reading.Parse(text.substr(p)).empty()) {
      reading.result.damage.push_back({line, offset, reason});
      reading.sink.Take(reading.change);
      return;
    }
  }
  reading.result.damage.push_back({line, offset, reason});
}

// Keeps every change in the load's own list.
class KeepAll : public ChangeSink {
 public:
  explicit KeepAll(std::vector<Change>& changes) : changes_(changes) {}
  void Expect(std::size_t lines) override { changes_.reserve(changes_.size() + lines); }
  void Take(Change& change) override { changes_.push_back(std::move(change)); }

 private:
  std::vector<Change>& changes_;
};

// Whether `bytes` is the start of a header that a crash cut short (nothing after it).
bool IsCutHeader(std::string_view bytes, JournalOf of) {
  const std::string full = std::string(HeaderOf(of)) + '\n';
  return bytes.size() < full.size() && std::string_view(full).starts_with(bytes);
}

// Why the journal's first line `first` is refused, empty when it is ours.
std::string RefusalOf(const std::string& path, std::string_view first, JournalOf of) {
  if (first == HeaderOf(of)) return {};
  if (first.starts_with(of == JournalOf::Rows ? kHeaderPrefix : kPassportsHeaderPrefix)) {
    return texts::Format(texts::Text::OtherVersion, {path, first});
  }
  return texts::Format(texts::Text::NotAJournal, {path});
}

// The changes in `data`, which begins at byte `base` of the file, after `line` lines.
// The complete lines of `data` (which ends with a line end), which begins at byte `base` of the
// file after `line` lines. Returns the number of lines after them.
std::int64_t ParseLines(std::string_view data, std::int64_t base, std::int64_t line,
                        Reading& reading) {
  for (std::size_t start = 0; start < data.size();) {
    ++line;
    const std::size_t lf = data.find('\n', start);
    const std::string_view text = data.substr(start, lf - start);
    const std::int64_t offset = base + static_cast<std::int64_t>(start);
    start = lf + 1;
    if (text.empty()) continue;  // the line end that closes a line cut short, or nothing
    ParseText(text, line, offset, reading);
  }
  return line;
}

}  // namespace

std::string Journal::DefaultPath() {
  return file::UserDataFolder() + file::kSeparator + "tgdelta" + file::kSeparator +
         "record.journal";
}

std::string Journal::PassportsPath(const std::string& rowsPath) {
  const std::size_t slash = rowsPath.find_last_of(file::kSeparator == '/' ? "/" : "\\/");
  return (slash == std::string::npos ? std::string() : rowsPath.substr(0, slash + 1)) +
         "passports.journal";
}

Journal::Journal(std::string path, JournalOf of) : path_(std::move(path)), of_(of) {}

LoadResult Journal::Load() const {
  return LoadFrom(0, 0);
}

LoadResult Journal::LoadFrom(std::int64_t offset, std::int64_t line) const {
  LoadResult result;
  KeepAll keep(result.changes);
  LoadResult read = LoadFrom(offset, line, keep);
  read.changes = std::move(result.changes);
  return read;
}

LoadResult Journal::LoadFrom(std::int64_t offset, std::int64_t line, ChangeSink& sink) const {
  LoadResult result;
  Reading reading{result, sink, of_, {}};
  bool header = offset == 0;  // the header still to be read
  std::string carry;          // the lines read and not yet parsed: the last one is incomplete
  std::int64_t at = offset;   // where `carry` begins in the file
  const file::ReadResult read = file::ReadPieces(
      path_, offset, std::size_t{1} << 20, [&](std::string_view piece, std::int64_t total) {
        if (!result.refused.empty()) return;
        if (carry.empty() && at == offset) sink.Expect(static_cast<std::size_t>(total / 100 + 1));
        carry.append(piece);
        if (header) {
          const std::size_t lf = carry.find('\n');
          if (lf == std::string::npos) return;
          result.refused = RefusalOf(path_, std::string_view(carry).substr(0, lf), of_);
          if (!result.refused.empty()) return;
          carry.erase(0, lf + 1);
          at = static_cast<std::int64_t>(lf + 1);
          line = 1;
          header = false;
        }
        const std::size_t end = carry.rfind('\n');
        if (end == std::string::npos) return;
        line = ParseLines(std::string_view(carry).substr(0, end + 1), at, line, reading);
        carry.erase(0, end + 1);
        at += static_cast<std::int64_t>(end + 1);
      });
  if (!read.error.empty()) {
    result = LoadResult{};
    result.error = read.error;
    result.endOffset = offset;
    return result;
  }
  // Shorter than where the last look ended: the file was replaced, so read it anew.
  if (read.exists && read.size < offset) return LoadFrom(0, 0, sink);
  if (!result.refused.empty()) return result;
  result.endOffset = at;
  if (header && !carry.empty()) {
    // No line end in the whole file: a header that a crash cut short (no change was ever in
    // it; the next writer starts the journal anew, so the next look starts at its beginning
    // again), or not a journal.
    result.endOffset = 0;
    if (IsCutHeader(carry, of_)) {
      result.damage.push_back({1, 0, std::string(texts::Get(texts::Text::HeaderCut))});
    } else {
      result.refused = RefusalOf(path_, carry, of_);
    }
    return result;
  }
  if (!carry.empty()) {
    // The next writer ends this line with a line end first: it is counted then.
    result.damage.push_back({line + 1, at, std::string(texts::Get(texts::Text::LineCut))});
    result.endOffset += static_cast<std::int64_t>(carry.size());
  }
  result.endLine = line;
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
    if (size < 256 && IsCutHeader(start, of_)) {
      if (std::string error = file.Truncate(0); !error.empty()) return error;
      size = 0;
    } else {
      const std::size_t lf = start.find('\n');
      if (std::string refusal =
              RefusalOf(path_, lf == std::string::npos ? start : start.substr(0, lf), of_);
          !refusal.empty())
        return refusal;
      std::string last;
      if (std::string error = file.ReadAt(size - 1, 1, last); !error.empty()) return error;
      if (last != "\n") bytes += '\n';  // ends a line that a crash cut short
    }
  }
  if (size == 0) {
    bytes += HeaderOf(of_);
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
