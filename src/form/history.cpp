/*
 * Builds the table of one test point's history, turns it into JSON with the two charts, and
 * gathers the names a field can complete from. ViewOfPoint looks up the rows of the point once and
 * hands that list to the history and both charts. HistoryOf walks the list backwards from the
 * selected row and fills each row's cells in the order of kColumns, which HistoryJson writes out
 * as the headings. KnownNames stands apart: it reads passports and rows without a selection.
 */
#include "form/history.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "record/history.h"
#include "record/texts.h"

namespace tgdelta::form {

namespace {

using record::Trimmed;

using texts::Text;

// clang-format off
constexpr HistoryColumn kColumns[] = {
  {Text::ColumnNumber, Text::TipNumber, 44, Align::Right, false},
  {Text::ColumnWhen, Text::TipWhen, 150, Align::Left, false},
  {Text::ColumnVoltage, Text::TipVoltage, 96, Align::Right, false},
  {Text::ColumnTg, Text::TipTg, 60, Align::Right, false},
  {Text::ColumnCx, Text::TipCx, 70, Align::Right, false},
  {Text::ColumnDeltaCPrevious, Text::TipDeltaCPrevious, 150, Align::Right, true},
  {Text::ColumnDeltaTgPrevious, Text::TipDeltaTgPrevious, 150, Align::Right, true},
  {Text::ColumnDeltaCReference, Text::TipDeltaCReference, 150, Align::Right, true},
  {Text::ColumnTipUp, Text::TipTipUp, 150, Align::Right, true},
};
// clang-format on

}  // namespace

// The span views a table with static lifetime, so it can be kept. Its order is a contract with the
// cells that HistoryOf builds.
std::span<const HistoryColumn> HistoryColumns() {
  return kColumns;
}

// For a caller that has no list of the point's rows yet: it looks the list up and passes it on.
// With nothing selected the list is empty and the longer overload answers with the no-row text.
History HistoryOf(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                  const record::ObjectPassport* passport) {
  return HistoryOf(rows, selected, passport,
                   selected ? record::RowsOfPoint(rows, *selected) : std::vector<std::size_t>{});
}

PointView ViewOfPoint(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                      const record::ObjectPassport* passport) {
  const std::vector<std::size_t> ofPoint =
      selected ? record::RowsOfPoint(rows, *selected) : std::vector<std::size_t>{};
  // All three parts get the same ofPoint, so table and charts agree on which rows belong to the
  // point.
  return {HistoryOf(rows, selected, passport, ofPoint), TrendChart(rows, selected, ofPoint),
          TipUpChart(rows, selected, ofPoint)};
}

History HistoryOf(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                  const record::ObjectPassport* passport, const std::vector<std::size_t>& ofPoint) {
  History history;
  history.name = texts::Get(Text::HistoryName);
  // A selection past the end of `rows` is treated like no selection: the name and the reason are
  // set, and the rows stay empty.
  if (!selected || *selected >= rows.size()) {
    history.empty = texts::Get(Text::ChartNoRow);
    return history;
  }
  // Stays empty without a passport, or when the passport has no point matching the selected row's
  // connection; DeltaCAgainst then gets the empty text.
  std::string reference;
  if (passport != nullptr) {
    if (const record::PointPassport* point =
            record::PointOf(*passport, rows[*selected].context.connection))
      reference = point->cref;
  }
  // The tip-up of a day is the same for each of its rows: worked out once a day.
  std::unordered_map<std::string_view, std::string> tipUps;
  // try_emplace leaves an existing entry alone and reports `added` only for a new day, so TipUp
  // runs once per day even when its result is empty. The reference handed back stays good while
  // other days are added, because unordered_map does not move its elements.
  const auto tipUpOf = [&](std::size_t i) -> const std::string& {
    const auto [known, added] = tipUps.try_emplace(record::DayOf(rows[i]));
    if (added) known->second = record::TipUp(rows, i, ofPoint);
    return known->second;
  };
  // The selected row and the earlier ones, newest first, each with its previous test.
  const std::vector<std::optional<std::size_t>> previousTests =
      record::PreviousTests(rows, ofPoint);
  // Searching from the back finds the selected row and leaves the later ones behind. With ofPoint
  // {0, 3, 5, 8} and row 5 selected, the loop gives 5, 3, 0. If the selected row is not in the
  // list, the loop does not run.
  for (auto at = std::find(ofPoint.rbegin(), ofPoint.rend(), *selected); at != ofPoint.rend();
       ++at) {
    const std::size_t i = *at;
    const record::Row& row = rows[i];
    // previousTests runs parallel to ofPoint, so the reverse iterator is turned back into a
    // forward index. In {0, 3, 5, 8}, `at` on 5 is three steps from rend(), and 3 - 1 = 2 is the
    // index of 5.
    const std::optional<std::size_t>& previous =
        previousTests[static_cast<std::size_t>(ofPoint.rend() - at) - 1];
    // Without a previous test the default Comparison supplies both change cells.
    record::Comparison change;
    if (previous) change = record::ChangeAgainst(row, rows[*previous]);
    std::string when = row.when;
    // Only the shown copy changes: "2027-01-01T10:30" becomes "2027-01-01 10:30". The size test
    // keeps index 10 within the text.
    if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
    // Nine cells for the nine entries of kColumns, in the same order; a column added there needs
    // its cell at the same place here. The index i is kept beside them so that a table row leads
    // back to its record row.
    history.rows.push_back(
        {i,
         {std::to_string(i + 1), when, Trimmed(row.context.voltage), Trimmed(row.measurement.tg),
          Trimmed(row.measurement.cx), change.deltaC, change.deltaTg,
          record::DeltaCAgainst(row, reference), tipUpOf(i)}});
  }
  // A single row has nothing earlier to compare with, so the text is set although that row stays
  // in `rows`. A non-empty `empty` therefore does not mean that there are no rows.
  if (history.rows.size() < 2) history.empty = texts::Get(Text::HistoryNone);
  return history;
}

std::string HistoryJson(const History& history) {
  std::string out = "{\"name\":";
  texts::AppendJsonString(out, history.name);
  out += ",\"empty\":";
  texts::AppendJsonString(out, history.empty);
  out += ",\"columns\":[";
  for (const HistoryColumn& c : HistoryColumns()) {
    // The opening bracket is still the last character only before the first element, so this puts
    // commas between elements and none in front. It relies on each element ending in a brace.
    if (out.back() != '[') out += ',';
    out += "{\"heading\":";
    texts::AppendJsonString(out, texts::Get(c.heading));
    out += ",\"toolTip\":";
    texts::AppendJsonString(out, texts::Get(c.toolTip));
    out += ",\"width\":" + std::to_string(c.width);
    out += ",\"right\":";
    out += c.align == Align::Right ? "true" : "false";
    out += ",\"derived\":";
    out += c.derived ? "true" : "false";
    out += '}';
  }
  out += "],\"rows\":[";
  for (const HistoryRow& r : history.rows) {
    if (out.back() != '[') out += ',';
    out += "{\"row\":" + std::to_string(r.row) + ",\"cells\":[";
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      if (i != 0) out += ',';
      texts::AppendJsonString(out, r.cells[i]);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

std::string PointViewJson(const PointView& view) {
  return "{\"history\":" + HistoryJson(view.history) + ",\"trend\":" + ChartJson(view.trend) +
         ",\"tipUp\":" + ChartJson(view.tipUp) + '}';
}

}  // namespace tgdelta::form

namespace tgdelta::form {

// Passports are read before the rows, so where both hold a name, the passport's spelling is the
// one offered. `ofObject` matters only for test points.
std::vector<std::string> KnownNames(const std::vector<record::Row>& rows,
                                    const std::vector<record::ObjectPassport>& passports,
                                    bool object, std::string_view ofObject) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  // An empty key means no filter: the test points of all objects are then taken.
  const std::string owner = record::MatchKey(ofObject);
  const auto add = [&](std::string_view name) {
    std::string key = record::MatchKey(name);
    // Names count as the same when their match keys are equal, and the first spelling stays. The
    // empty test has to come before the insert, which moves the key away.
    if (key.empty() || !seen.insert(std::move(key)).second) return;
    names.push_back(Trimmed(name));
  };
  for (const record::ObjectPassport& p : passports) {
    if (object) {
      add(p.name);
    } else if (owner.empty() || record::HasKey(p.name, owner)) {
      for (const record::PointPassport& point : p.points) add(point.name);
    }
  }
  for (const record::Row& row : rows) {
    if (object) {
      add(row.context.object);
    } else if (owner.empty() || record::HasKey(row.context.object, owner)) {
      add(row.context.connection);
    }
  }
  return names;
}

}  // namespace tgdelta::form
