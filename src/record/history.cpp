#include "record/history.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "record/decimal.h"
#include "record/utf16.h"

namespace tgdelta::record {

namespace {

// The lower-case form of one code point, for the letters whose case is matched: Basic Latin,
// Latin-1 and Cyrillic (with Ё and the other letters of U+0400-U+040F).
char32_t Folded(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0;
}

// Decodes the code point at `i` (advancing `i`); a byte that starts no valid sequence stands
// for itself.
char32_t Next(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  if (length <= 1 || i + length > text.size()) {
    ++i;
    return lead;
  }
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    c = c << 6 | (b & 0x3F);
  }
  i += length;
  return c;
}

Decimal Hundred() {
  Decimal hundred;
  hundred.digits = "1";
  hundred.exponent = 2;
  return hundred;
}

// (a - b) / b × 100, 2 decimals; empty when b is zero or either is no number.
std::string RelativeChange(std::string_view a, std::string_view b) {
  const std::optional<Decimal> x = ParseDecimal(a);
  const std::optional<Decimal> y = ParseDecimal(b);
  if (!x || !y || y->IsZero()) return {};
  return FormatDecimal(DivideRounded(Multiply(Subtract(*x, *y), Hundred()), *y, 2), 2);
}

// a - b, 2 decimals; empty when either is no number.
std::string Difference(std::string_view a, std::string_view b) {
  const std::optional<Decimal> x = ParseDecimal(a);
  const std::optional<Decimal> y = ParseDecimal(b);
  if (!x || !y) return {};
  return FormatDecimal(Round(Subtract(*x, *y), 2), 2);
}

// Whether two test voltages are the same (as numbers where they are, else as typed).
// A test voltage as SameVoltage matches it: a number by its value ("10", "10,0" and "1E1" are
// one), any other text by its match key.
std::string VoltageKey(std::string_view voltage) {
  std::optional<Decimal> v = ParseDecimal(voltage);
  if (!v) return "t" + MatchKey(voltage);
  if (v->IsZero()) return "n0";
  while (v->digits.size() > 1 && v->digits.back() == '0') {
    v->digits.pop_back();
    ++v->exponent;
  }
  return std::string(v->negative ? "n-" : "n") + v->digits + "e" + std::to_string(v->exponent);
}

bool SameVoltage(std::string_view a, std::string_view b) {
  const std::optional<Decimal> x = ParseDecimal(a);
  const std::optional<Decimal> y = ParseDecimal(b);
  if (x && y) return Compare(*x, *y) == 0;
  return MatchKey(a) == MatchKey(b);
}

// Walks the match key of `name` a code point at a time, handing each piece of it (a folded
// character or the one blank between words) to `each`, until `each` returns false.
template <typename Each>
bool WalkKey(std::string_view name, Each each) {
  bool blank = false;
  bool started = false;
  std::string piece;
  for (std::size_t i = 0; i < name.size();) {
    const char32_t c = Next(name, i);
    if (IsBlank(c)) {
      blank = started;
      continue;
    }
    piece.clear();
    if (blank) piece += ' ';
    blank = false;
    started = true;
    AppendUtf8(piece, Folded(c));
    if (!each(std::string_view(piece))) return false;
  }
  return true;
}

}  // namespace

std::string MatchKey(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  WalkKey(name, [&](std::string_view piece) {
    key += piece;
    return true;
  });
  return key;
}

bool HasKey(std::string_view name, std::string_view key) {
  std::size_t at = 0;
  const bool whole = WalkKey(name, [&](std::string_view piece) {
    if (key.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    return true;
  });
  return whole && at == key.size();
}

bool SameName(std::string_view a, std::string_view b) {
  return MatchKey(a) == MatchKey(b);
}

bool SamePoint(const Row& a, const Row& b) {
  return HasKey(a.context.connection, MatchKey(b.context.connection)) &&
         HasKey(a.context.object, MatchKey(b.context.object));
}

std::string_view DayOf(const Row& row) {
  return std::string_view(row.when).substr(0, 10);
}

std::vector<std::size_t> EarlierOfPoint(const std::vector<Row>& rows, std::size_t index) {
  std::vector<std::size_t> earlier;
  if (index >= rows.size()) return earlier;
  const Row& row = rows[index];
  const std::string object = MatchKey(row.context.object);
  const std::string connection = MatchKey(row.context.connection);
  for (std::size_t i = index; i-- > 0;) {
    const Row& other = rows[i];
    if (HasKey(other.context.connection, connection) && HasKey(other.context.object, object))
      earlier.push_back(i);
  }
  return earlier;
}

std::optional<std::size_t> PreviousTest(const std::vector<Row>& rows, std::size_t index) {
  return PreviousTest(rows, index, EarlierOfPoint(rows, index));
}

namespace {

// The previous test of rows[index] among the rows of its point from `first` to `last`, newest
// first.
template <class It>
std::optional<std::size_t> PreviousAmong(const std::vector<Row>& rows, std::size_t index, It first,
                                         It last) {
  if (index >= rows.size()) return std::nullopt;
  const Row& row = rows[index];
  const std::string_view day = DayOf(row);
  std::optional<std::size_t> anyVoltage;
  for (; first != last; ++first) {
    const std::size_t i = *first;
    if (i >= index) continue;
    const Row& other = rows[i];
    if (DayOf(other) >= day) continue;  // the same day (or a clock set back): no earlier test
    if (SameVoltage(other.context.voltage, row.context.voltage)) return i;
    if (!anyVoltage) anyVoltage = i;
  }
  return anyVoltage;
}

}  // namespace

std::optional<std::size_t> PreviousTest(const std::vector<Row>& rows, std::size_t index,
                                        const std::vector<std::size_t>& earlier) {
  return PreviousAmong(rows, index, earlier.begin(), earlier.end());
}

Comparison ChangeAgainst(const Row& row, const Row& earlier) {
  return {RelativeChange(row.measurement.cx, earlier.measurement.cx),
          Difference(row.measurement.tg, earlier.measurement.tg)};
}

std::string DeltaCAgainst(const Row& row, std::string_view reference) {
  return RelativeChange(row.measurement.cx, reference);
}

std::vector<std::size_t> RowsOfPoint(const std::vector<Row>& rows, std::size_t index) {
  std::vector<std::size_t> all;
  if (index >= rows.size()) return all;
  const std::string object = MatchKey(rows[index].context.object);
  const std::string connection = MatchKey(rows[index].context.connection);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == index ||
        (HasKey(rows[i].context.connection, connection) && HasKey(rows[i].context.object, object)))
      all.push_back(i);
  }
  return all;
}

std::string TipUp(const std::vector<Row>& rows, std::size_t index) {
  return TipUp(rows, index, RowsOfPoint(rows, index));
}

std::string TipUp(const std::vector<Row>& rows, std::size_t index,
                  const std::vector<std::size_t>& ofPoint) {
  if (index >= rows.size()) return {};
  const std::string_view day = DayOf(rows[index]);
  // The latest tg δ at each voltage of the day; rows are kept in the order they were added.
  struct AtVoltage {
    Decimal voltage;
    std::string tg;
  };
  std::vector<AtVoltage> series;
  for (const std::size_t i : ofPoint) {
    if (i >= rows.size()) continue;
    const Row& r = rows[i];
    if (DayOf(r) != day) continue;  // before the voltage is read: most rows are of other days
    const std::optional<Decimal> v = ParseDecimal(r.context.voltage);
    if (!v) continue;
    bool known = false;
    for (AtVoltage& s : series) {
      if (Compare(s.voltage, *v) == 0) {
        s.tg = r.measurement.tg;
        known = true;
      }
    }
    if (!known) series.push_back({*v, r.measurement.tg});
  }
  if (series.size() < 2) return {};
  const AtVoltage* lowest = &series.front();
  const AtVoltage* highest = &series.front();
  for (const AtVoltage& s : series) {
    if (Compare(s.voltage, lowest->voltage) < 0) lowest = &s;
    if (Compare(s.voltage, highest->voltage) > 0) highest = &s;
  }
  return Difference(highest->tg, lowest->tg);
}

std::vector<std::optional<std::size_t>> PreviousTests(const std::vector<Row>& rows,
                                                      const std::vector<std::size_t>& ofPoint) {
  // The latest row of each day so far, of all voltages and of each: a row's previous test is
  // the latest of an earlier day at its voltage, else of any voltage (a look through the days
  // of the point for each row, not through its rows).
  std::vector<std::optional<std::size_t>> previous(ofPoint.size());
  std::map<std::string_view, std::size_t> latestOfDay;
  std::unordered_map<std::string, std::map<std::string_view, std::size_t>> latestAtVoltage;
  const auto latestBefore = [](const std::map<std::string_view, std::size_t>& days,
                               std::string_view day) {
    std::optional<std::size_t> latest;
    for (auto d = days.begin(); d != days.end() && d->first < day; ++d)
      if (!latest || d->second > *latest) latest = d->second;
    return latest;
  };
  for (std::size_t at = 0; at < ofPoint.size(); ++at) {
    const std::size_t i = ofPoint[at];
    if (i >= rows.size()) continue;
    const std::string_view day = DayOf(rows[i]);
    std::map<std::string_view, std::size_t>& atVoltage =
        latestAtVoltage[VoltageKey(rows[i].context.voltage)];
    previous[at] = latestBefore(atVoltage, day);
    if (!previous[at]) previous[at] = latestBefore(latestOfDay, day);
    std::size_t& ofDay = latestOfDay[day];
    ofDay = std::max(ofDay, i);
    std::size_t& ofVoltage = atVoltage[day];
    ofVoltage = std::max(ofVoltage, i);
  }
  return previous;
}

std::vector<PointFigures> PointFiguresOf(const std::vector<Row>& rows,
                                         const std::vector<ObjectPassport>& passports) {
  std::vector<PointFigures> figures(rows.size());
  // The rows of each test point in the record's order, and within each point, each day's.
  std::unordered_map<std::string, std::vector<std::size_t>> points;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string key = MatchKey(rows[i].context.object);
    key += '\n';  // no name holds a line break once matched
    key += MatchKey(rows[i].context.connection);
    points[std::move(key)].push_back(i);
  }
  std::unordered_map<std::string, const ObjectPassport*> passportOf;
  for (const ObjectPassport& p : passports) passportOf.emplace(MatchKey(p.name), &p);
  for (const auto& [key, ofPoint] : points) {
    std::string reference;
    if (const auto known = passportOf.find(key.substr(0, key.find('\n')));
        known != passportOf.end()) {
      if (const PointPassport* point =
              PointOf(*known->second, rows[ofPoint.front()].context.connection))
        reference = point->cref;
    }
    std::unordered_map<std::string_view, std::vector<std::size_t>> days;
    for (const std::size_t i : ofPoint) days[DayOf(rows[i])].push_back(i);
    std::unordered_map<std::string_view, std::string> tipUps;
    for (const auto& [day, ofDay] : days) tipUps.emplace(day, TipUp(rows, ofDay.front(), ofDay));
    const std::vector<std::optional<std::size_t>> previous = PreviousTests(rows, ofPoint);
    for (std::size_t at = 0; at < ofPoint.size(); ++at) {
      const std::size_t i = ofPoint[at];
      PointFigures& f = figures[i];
      if (previous[at]) f.previous = ChangeAgainst(rows[i], rows[*previous[at]]);
      f.deltaCPassport = DeltaCAgainst(rows[i], reference);
      f.tipUp = tipUps[DayOf(rows[i])];
    }
  }
  return figures;
}

}  // namespace tgdelta::record
