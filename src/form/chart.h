// The charts of a test point as data: the trend (tg δ and C against the date) and the tip-up
// (tg δ against the test voltage of one day), with their points, the axes' ranges and "nice"
// ticks, the labels in the program's language, the empty state, and the same points as a table
// for screen readers. Each face only draws this.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "record/record.h"

namespace tgdelta::form {

// Ticks covering [lo, hi] at a step of 1, 2 or 5 × 10^n, at most `most` of them (at least 2),
// the range's ends on ticks. A range of one value is widened around it, so an axis never
// collapses; values that are not finite give the range 0 to 1.
struct Ticks {
  double min = 0;
  double max = 1;
  double step = 1;
  int decimals = 0;  // the places a tick's label needs
  std::vector<double> values;
};
Ticks NiceTicks(double lo, double hi, int most = 6);

// A value as a tick shows it: `decimals` places, a decimal point, no exponent ("0.25", "-3",
// "1200").
std::string TickLabel(double value, int decimals);

struct ChartPoint {
  double x = 0;
  double y = 0;
  std::string xText;  // as the table for screen readers says it: the date, the voltage
  std::string yText;  // the figure exactly as the row holds it
  std::size_t row = 0;
};

struct ChartSeries {
  std::string name;  // "tg δ, %"
  int axis = 0;      // 0 the left axis, 1 the right one
  std::vector<ChartPoint> points;
};

struct ChartAxis {
  std::string title;
  Ticks ticks;
  std::vector<std::string> labels;  // one a tick
};

struct Chart {
  std::string name;  // the accessible name: «Тренд точки», «tg δ от напряжения»
  ChartAxis x;
  ChartAxis y;
  ChartAxis y2;  // no title: the chart has one value axis
  std::vector<ChartSeries> series;
  // Not empty: the chart has too few points to draw, and this says why in place of the axes.
  std::string empty;
  // The points as a table: its headings and one row a point.
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> table;
};

// The trend of the selected row's test point: every row of that object and test point, tg δ
// (left axis) and C (right axis) against the date.
Chart TrendChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected);
// tg δ against the test voltage for the rows of the selected row's point on its day.
Chart TipUpChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected);
// The same, `ofPoint` every row of the selected row's point in the record's order (as
// record::RowsOfPoint gives them), so that one look through a long record serves the history
// table and both charts.
Chart TrendChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                 const std::vector<std::size_t>& ofPoint);
Chart TipUpChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                 const std::vector<std::size_t>& ofPoint);

// The chart as one JSON object, for the web page.
std::string ChartJson(const Chart& chart);

// The chart's points as a screen reader reads them, from its table: each point its place on
// the date or voltage axis, then its figures with their units, points apart by "; "
// ("2024-05-10: tg δ 0.40 %, C 1000.5 pF; ..."); a figure the row lacks is left out. An empty
// chart says its empty state.
std::string ChartTableText(const Chart& chart);

}  // namespace tgdelta::form
