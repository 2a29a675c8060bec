// Each test point's history in the record: which rows are the same object and test point, the
// previous test of a row, its changes against that test, and the tip-up of a day's series of
// test voltages. The figures are derived in the record's exact decimal arithmetic, the same on
// every processor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/passport.h"
#include "record/record.h"

namespace tgdelta::record {

// A name of an object or a test point as it is matched: without regard to case (Latin and
// Cyrillic letters), blanks around it and doubled blanks inside it ("  Т-1   ввод " and "т-1
// ВВОД" are one object).
std::string MatchKey(std::string_view name);
bool SameName(std::string_view a, std::string_view b);
// Whether `name`'s match key is `key` (a MatchKey), without making it: for scanning many rows.
bool HasKey(std::string_view name, std::string_view key);

// Whether two rows are of the same object and test point.
bool SamePoint(const Row& a, const Row& b);

// The local date of a row ("2026-12-15"): the tests of one day.
std::string_view DayOf(const Row& row);

// The rows of the same object and test point as rows[index] on earlier days or earlier the same
// day, newest first (by their place in the record: rows are kept in the order they were added).
std::vector<std::size_t> EarlierOfPoint(const std::vector<Row>& rows, std::size_t index);

// The previous test of rows[index]: the latest row of the same point on an earlier day at the
// same test voltage; when there is none, the latest row of that point on an earlier day.
std::optional<std::size_t> PreviousTest(const std::vector<Row>& rows, std::size_t index);
// The same among `earlier`, the rows of the point before it, newest first (as EarlierOfPoint
// gives them), so that the history of a long record is read once.
std::optional<std::size_t> PreviousTest(const std::vector<Row>& rows, std::size_t index,
                                        const std::vector<std::size_t>& earlier);

// The previous test of each row of `ofPoint` (the rows of one point in the record's order), in
// one look through them: for a point tested over many days, not a look through its rows a row.
std::vector<std::optional<std::size_t>> PreviousTests(const std::vector<Row>& rows,
                                                      const std::vector<std::size_t>& ofPoint);

// A row's figures against another test: empty where an input is missing or not a number.
struct Comparison {
  std::string deltaC;   // (Cx - Cx of the other) / Cx of the other, %, 2 decimals
  std::string deltaTg;  // tg δ - tg δ of the other, points of per cent, 2 decimals

  bool operator==(const Comparison&) const = default;
};
Comparison ChangeAgainst(const Row& row, const Row& earlier);

// ΔC against a reference capacitance (pF, as typed): (Cx - Cref) / Cref, %, 2 decimals.
std::string DeltaCAgainst(const Row& row, std::string_view reference);

// The tip-up of rows[index]'s day: for the rows of its point measured that day at different
// test voltages, the rise of tg δ from the lowest to the highest voltage (at a voltage measured
// more than once, its latest row), points of per cent, 2 decimals. Empty with fewer than two
// voltages.
std::string TipUp(const std::vector<Row>& rows, std::size_t index);
// The same among `ofPoint`, every row of the point (rows[index] among them), in the record's
// order.
std::string TipUp(const std::vector<Row>& rows, std::size_t index,
                  const std::vector<std::size_t>& ofPoint);

// Every row of the same object and test point as rows[index], itself among them, in the
// record's order.
std::vector<std::size_t> RowsOfPoint(const std::vector<Row>& rows, std::size_t index);

// The history's figures of one row: its changes against its previous test, its ΔC against its
// passport's reference capacitance and the tip-up of its day.
struct PointFigures {
  Comparison previous;
  std::string deltaCPassport;
  std::string tipUp;

  bool operator==(const PointFigures&) const = default;
};
// The figures of every row of `rows`, one look through the record grouped by test point (a
// record of 100,000 rows is not read once a row). `passports`: the object passports the ΔC
// against the passport is taken from (none: empty).
std::vector<PointFigures> PointFiguresOf(const std::vector<Row>& rows,
                                         const std::vector<ObjectPassport>& passports);

}  // namespace tgdelta::record
