// The history of the selected row's test point as the record window shows it, in a table of its
// own: the row and the earlier rows of the same object and test point, newest first, each with
// its changes against its previous test, its ΔC against the passport's reference and the tip-up
// of its day. Toolkit-free, in the program's language.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "form/chart.h"
#include "form/record_window.h"
#include "record/passport.h"
#include "record/record.h"

namespace tgdelta::form {

struct HistoryColumn {
  texts::Text heading;
  texts::Text toolTip;
  int width;  // pixels at 96 dpi
  Align align;
  bool derived;
};
std::span<const HistoryColumn> HistoryColumns();

struct HistoryRow {
  std::size_t row = 0;             // its place in the record's rows
  std::vector<std::string> cells;  // in the order of HistoryColumns()
};

struct History {
  std::string name;  // the table's accessible name: «История точки»
  std::vector<HistoryRow> rows;
  std::string empty;  // not empty: why there is nothing to show
};

// `passport`: the selected row's object's passport, or nullptr. A row's No. is its place in
// `rows` counted from 1, as the record window numbers them.
History HistoryOf(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                  const record::ObjectPassport* passport);
History HistoryOf(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                  const record::ObjectPassport* passport, const std::vector<std::size_t>& ofPoint);

// What the record window shows of the selected row's test point: its history and both charts,
// from one look through the rows.
struct PointView {
  History history;
  Chart trend;
  Chart tipUp;
};
PointView ViewOfPoint(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                      const record::ObjectPassport* passport);

// The history as one JSON object, for the web page: its name, its empty state, the columns of
// HistoryColumns() (heading, tool tip, width, right-aligned, derived) and its rows (the place
// in the record's rows, the cells).
std::string HistoryJson(const History& history);
// The history and both charts: {"history": HistoryJson, "trend": ChartJson, "tipUp": ChartJson}.
std::string PointViewJson(const PointView& view);

}  // namespace tgdelta::form

namespace tgdelta::form {

// The names already in the record and the passports for an object or a test point field, each
// once (as first spelled), in the order of their first use: what the field completes from, so
// that a name is spelled once. `object`: the names of objects, else of test points (of that
// object when `ofObject` is given).
std::vector<std::string> KnownNames(const std::vector<record::Row>& rows,
                                    const std::vector<record::ObjectPassport>& passports,
                                    bool object, std::string_view ofObject = {});

}  // namespace tgdelta::form
