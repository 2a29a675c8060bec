/*
 * Turns the record's rows into charts as plain data, then writes a finished chart as JSON or as a
 * spoken table. TrendChart and TipUpChart take the indexes of one test point's rows, parse the
 * figures, and collect points and table rows; only then do they measure the ranges from which
 * NiceTicks makes the axes, so the series must be complete before an axis is built. A chart with
 * too little to show gives its reason in `empty`. Drawing uses the parsed numbers, while the table
 * keeps the rows' own trimmed texts.
 */
#include "form/chart.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "record/decimal.h"
#include "record/history.h"
#include "record/texts.h"

namespace tgdelta::form {

namespace {

using record::Trimmed;

using texts::Text;

// A figure as a number for drawing (the row keeps its text for every other use).
std::optional<double> Value(std::string_view text) {
  // Folds the digits into one whole number, then shifts it by the exponent: digits "125" with
  // exponent -1 give 125, then 12.5. Unreadable text gives none, so callers can skip the figure
  // instead of drawing a zero.
  const std::optional<record::Decimal> d = record::ParseDecimal(text);
  if (!d) return std::nullopt;
  double v = 0;
  for (const char c : d->digits) v = v * 10 + (c - '0');
  int e = d->exponent;
  if (e > 300 || e < -300) return std::nullopt;
  for (; e > 0; --e) v *= 10;
  for (; e < 0; ++e) v /= 10;
  return d->negative ? -v : v;
}

// The moment of a row in days since 1970 (its local date and time), or none.
std::optional<double> DayOfRow(const record::Row& row) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(row.when.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6 ||
      mo < 1 || mo > 12 || d < 1 || d > 31)
    return std::nullopt;
  // The time becomes a fraction of the day, so two rows of one date stay apart on the axis:
  // 12:00:00 adds 43200 / 86400 = 0.5.
  return static_cast<double>(
             record::DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) +
         (h * 3600 + mi * 60 + s) / 86400.0;
}

// The civil date of a day number ("2026-05-12").
std::string DateOf(double day) {
  // Counts days from 1 March of year 0, which puts the leap day at the end of a counted year. Day
  // 0 gives z = 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which come out as
  // 1970-01-01.
  std::int64_t z = static_cast<std::int64_t>(std::floor(day)) + 719468;
  // Integer division rounds towards zero, so a negative z is first moved down into the era below:
  // z = -1 gives era -1, not 0.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned dd = doy - (153 * mp + 2) / 5 + 1;
  const unsigned mm = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400 + (mm <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(yy), mm, dd);
  return text;
}

ChartAxis Axis(Text title, double lo, double hi) {
  ChartAxis axis;
  axis.title = texts::Get(title);
  axis.ticks = NiceTicks(lo, hi);
  for (const double v : axis.ticks.values) axis.labels.push_back(TickLabel(v, axis.ticks.decimals));
  return axis;
}

// The range of the points of the series on `axis`.
std::pair<double, double> RangeOf(const std::vector<ChartSeries>& series, int axis, bool x) {
  // Starting from infinities the wrong way round, the first point sets both ends; still inverted
  // at the end means no point counted. With `x` true the axis number is ignored, because all
  // series share one horizontal axis.
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (const ChartSeries& s : series) {
    if (!x && s.axis != axis) continue;
    for (const ChartPoint& p : s.points) {
      lo = std::min(lo, x ? p.x : p.y);
      hi = std::max(hi, x ? p.x : p.y);
    }
  }
  if (lo > hi) return {0, 1};
  return {lo, hi};
}

// A number written by the C library with a decimal point whatever the locale: a window's
// toolkit sets the user's locale, and a Russian one writes a decimal comma.
std::string WithDecimalPoint(const char* text) {
  std::string out = text;
  const char* point = std::localeconv()->decimal_point;
  if (point != nullptr && point[0] != '\0' && point[0] != '.' && point[1] == '\0')
    std::replace(out.begin(), out.end(), point[0], '.');
  return out;
}

void AppendJsonNumber(std::string& out, double v) {
  char text[40];
  // 17 significant digits let a double be read back unchanged. JSON cannot express infinity or
  // NaN, so those are written as 0.
  std::snprintf(text, sizeof text, "%.17g", std::isfinite(v) ? v : 0.0);
  out += WithDecimalPoint(text);
}

}  // namespace

Ticks NiceTicks(double lo, double hi, int most) {
  // With fewer than two ticks the division by most - 1 below could divide by zero.
  most = std::max(most, 2);
  Ticks ticks;
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0;
    hi = 1;
  }
  if (lo > hi) std::swap(lo, hi);
  // The gap is judged relative to the ends, so values equal but for rounding count as one. A lone
  // 50 becomes 45 to 55, a lone 0 becomes -1 to 1.
  if (hi - lo <= std::max(std::fabs(lo), std::fabs(hi)) * 1e-12) {
    const double around = std::fabs(lo) > 0 ? std::fabs(lo) * 0.1 : 1;
    lo -= around;
    hi += around;
  }
  // `most` ticks leave most - 1 gaps. For 0.40 to 0.55 and most 6 the rough step is 0.03, so
  // magnitude ends at 0.01 and places at 2.
  const double rough = (hi - lo) / (most - 1);
  // The power of ten at or below the rough step, by exact steps of ten.
  double magnitude = 1;
  int places = 0;
  while (magnitude > rough) {
    magnitude /= 10;
    ++places;
  }
  while (magnitude * 10 <= rough) {
    magnitude *= 10;
    --places;
  }
  // Widening both ends to whole steps can add ticks, so the list runs on past 10. In the example
  // above 0.01 would need 16 ticks and 0.02 nine, while 0.05 needs four: 0.40, 0.45, 0.50 and
  // 0.55.
  const double kNice[] = {1, 2, 5, 10, 20, 50, 100};
  for (const double nice : kNice) {
    const double step = nice * magnitude;
    // A tick a rounding away from an end counts as on it.
    const double first = std::floor(lo / step + 1e-9);
    const double last = std::ceil(hi / step - 1e-9);
    // The last candidate is accepted whatever its count, so the loop cannot end without a step.
    if (last - first + 1 > most && nice != kNice[std::size(kNice) - 1]) continue;
    ticks.step = step;
    ticks.min = first * step;
    ticks.max = last * step;
    // Multiplying from the index, rather than adding step to step, keeps rounding errors from
    // piling up.
    for (double k = first; k <= last; ++k) ticks.values.push_back(k * step);
    // From ten times the magnitude on, one place fewer is enough: magnitude 0.01 with nice 10 is a
    // step of 0.1.
    ticks.decimals = std::max(0, nice >= 10 ? places - 1 : places);
    break;
  }
  return ticks;
}

std::string TickLabel(double value, int decimals) {
  if (std::fabs(value) < 1e-300) value = 0;  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 17), value);
  std::string label = WithDecimalPoint(text);
  // A small negative value can round to zero and keep its sign: -0.001 at two places prints
  // "-0.00" and is returned as "0.00".
  if (label.find_first_not_of("-0.") == std::string::npos && label.front() == '-')
    label.erase(0, 1);
  return label;
}

Chart TrendChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected) {
  return TrendChart(rows, selected,
                    selected ? record::RowsOfPoint(rows, *selected) : std::vector<std::size_t>{});
}

Chart TrendChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                 const std::vector<std::size_t>& ofPoint) {
  // `selected` only decides whether there is a chart; the points come from `ofPoint`, whose
  // indexes must be valid for this same `rows`.
  Chart chart;
  chart.name = texts::Get(Text::TrendName);
  chart.headings = {std::string(texts::Get(Text::AxisDate)), std::string(texts::Get(Text::AxisTg)),
                    std::string(texts::Get(Text::AxisC))};
  if (!selected || *selected >= rows.size()) {
    chart.empty = texts::Get(Text::ChartNoRow);
    return chart;
  }
  ChartSeries tg{std::string(texts::Get(Text::AxisTg)), 0, {}};
  ChartSeries c{std::string(texts::Get(Text::AxisC)), 1, {}};
  for (const std::size_t i : ofPoint) {
    const std::optional<double> day = DayOfRow(rows[i]);
    if (!day) continue;
    const std::string date = rows[i].when.substr(0, 10);
    const std::string tgText = Trimmed(rows[i].measurement.tg);
    const std::string cText = Trimmed(rows[i].measurement.cx);
    // The two figures are taken separately: a row with only C adds a point to that series alone,
    // while its table row keeps both texts.
    if (const std::optional<double> v = Value(tgText))
      tg.points.push_back({*day, *v, date, tgText, i});
    if (const std::optional<double> v = Value(cText))
      c.points.push_back({*day, *v, date, cText, i});
    chart.table.push_back({date, tgText, cText});
  }
  chart.series = {tg, c};
  if (tg.points.size() < 2 && c.points.size() < 2) chart.empty = texts::Get(Text::ChartOnePoint);
  const auto [x0, x1] = RangeOf(chart.series, 0, true);
  chart.x = Axis(Text::AxisDate, x0, x1);
  // The ticks are day numbers, so dates replace the numeric labels. DateOf floors, so ticks within
  // one day, such as 100 and 100.5, carry the same date.
  chart.x.labels.clear();
  for (const double v : chart.x.ticks.values) chart.x.labels.push_back(DateOf(v));
  const auto [y0, y1] = RangeOf(chart.series, 0, false);
  chart.y = Axis(Text::AxisTg, y0, y1);
  const auto [z0, z1] = RangeOf(chart.series, 1, false);
  chart.y2 = Axis(Text::AxisC, z0, z1);
  return chart;
}

Chart TipUpChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected) {
  return TipUpChart(rows, selected,
                    selected ? record::RowsOfPoint(rows, *selected) : std::vector<std::size_t>{});
}

Chart TipUpChart(const std::vector<record::Row>& rows, std::optional<std::size_t> selected,
                 const std::vector<std::size_t>& ofPoint) {
  Chart chart;
  chart.name = texts::Get(Text::TipUpName);
  chart.headings = {std::string(texts::Get(Text::AxisVoltage)),
                    std::string(texts::Get(Text::AxisTg))};
  if (!selected || *selected >= rows.size()) {
    chart.empty = texts::Get(Text::ChartNoRow);
    return chart;
  }
  const std::string_view day = record::DayOf(rows[*selected]);
  ChartSeries tg{std::string(texts::Get(Text::AxisTg)), 0, {}};
  for (const std::size_t i : ofPoint) {
    if (record::DayOf(rows[i]) != day) continue;
    const std::string voltage = Trimmed(rows[i].context.voltage);
    const std::string tgText = Trimmed(rows[i].measurement.tg);
    const std::optional<double> v = Value(voltage);
    const std::optional<double> t = Value(tgText);
    // Voltage is the horizontal place here, so a row lacking either figure gives neither a point
    // nor a table row.
    if (!v || !t) continue;
    tg.points.push_back({*v, *t, voltage, tgText, i});
  }
  // Sorts by number, not text, and keeps the given order among equal voltages. The table is filled
  // afterwards so that it follows the same order.
  std::stable_sort(tg.points.begin(), tg.points.end(),
                   [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
  for (const ChartPoint& p : tg.points) chart.table.push_back({p.xText, p.yText});
  // Becomes true once a point differs from the first. Repeated readings at one voltage, or no
  // points, leave it false.
  bool voltages = false;
  for (const ChartPoint& p : tg.points) voltages = voltages || p.x != tg.points.front().x;
  chart.series = {tg};
  if (!voltages) chart.empty = texts::Get(Text::ChartOneVoltage);
  const auto [x0, x1] = RangeOf(chart.series, 0, true);
  chart.x = Axis(Text::AxisVoltage, x0, x1);
  const auto [y0, y1] = RangeOf(chart.series, 0, false);
  chart.y = Axis(Text::AxisTg, y0, y1);
  return chart;
}

std::string ChartJson(const Chart& chart) {
  std::string out = "{\"name\":";
  texts::AppendJsonString(out, chart.name);
  out += ",\"empty\":";
  texts::AppendJsonString(out, chart.empty);
  // Begins with a comma, so it must follow another member. The y2 member is written even for a
  // chart with one value axis, then with an empty title and no ticks.
  const auto axis = [&](const char* key, const ChartAxis& a) {
    out += ",\"";
    out += key;
    out += "\":{\"title\":";
    texts::AppendJsonString(out, a.title);
    out += ",\"min\":";
    AppendJsonNumber(out, a.ticks.min);
    out += ",\"max\":";
    AppendJsonNumber(out, a.ticks.max);
    out += ",\"ticks\":[";
    for (std::size_t i = 0; i < a.ticks.values.size(); ++i) {
      if (i != 0) out += ',';
      out += "{\"value\":";
      AppendJsonNumber(out, a.ticks.values[i]);
      out += ",\"label\":";
      texts::AppendJsonString(out, i < a.labels.size() ? a.labels[i] : std::string());
      out += '}';
    }
    out += "]}";
  };
  axis("x", chart.x);
  axis("y", chart.y);
  axis("y2", chart.y2);
  out += ",\"series\":[";
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const ChartSeries& series = chart.series[s];
    if (s != 0) out += ',';
    out += "{\"name\":";
    texts::AppendJsonString(out, series.name);
    out += ",\"axis\":" + std::to_string(series.axis) + ",\"points\":[";
    for (std::size_t i = 0; i < series.points.size(); ++i) {
      const ChartPoint& p = series.points[i];
      if (i != 0) out += ',';
      out += "{\"x\":";
      AppendJsonNumber(out, p.x);
      out += ",\"y\":";
      AppendJsonNumber(out, p.y);
      out += ",\"xText\":";
      texts::AppendJsonString(out, p.xText);
      out += ",\"yText\":";
      texts::AppendJsonString(out, p.yText);
      out += ",\"row\":" + std::to_string(p.row) + '}';
    }
    out += "]}";
  }
  out += "],\"headings\":[";
  for (std::size_t i = 0; i < chart.headings.size(); ++i) {
    if (i != 0) out += ',';
    texts::AppendJsonString(out, chart.headings[i]);
  }
  out += "],\"table\":[";
  for (std::size_t r = 0; r < chart.table.size(); ++r) {
    if (r != 0) out += ',';
    out += '[';
    for (std::size_t i = 0; i < chart.table[r].size(); ++i) {
      if (i != 0) out += ',';
      texts::AppendJsonString(out, chart.table[r][i]);
    }
    out += ']';
  }
  out += "]}";
  return out;
}

std::string ChartTableText(const Chart& chart) {
  if (!chart.empty.empty()) return chart.empty;
  // A heading "tg δ, %" names the figure, then its unit.
  const auto said = [](std::string_view heading, std::string_view value, bool named) {
    // Splits at the last ", ", so an earlier comma stays in the name: "tg δ, %" with "0.40" gives
    // "tg δ 0.40 %". Without a comma the whole heading is the name.
    const std::size_t comma = heading.rfind(", ");
    const std::string_view name = heading.substr(0, comma);
    const std::string_view unit =
        comma == std::string_view::npos ? std::string_view() : heading.substr(comma + 2);
    std::string out = named ? std::string(name) + " " : std::string();
    out += value;
    if (!unit.empty()) out += " " + std::string(unit);
    return out;
  };
  std::string out;
  for (const std::vector<std::string>& row : chart.table) {
    if (row.empty()) continue;
    if (!out.empty()) out += "; ";
    out += said(chart.headings.empty() ? std::string_view() : chart.headings[0], row[0], false);
    // The colon goes to the first figure present, not to column 1: with tg δ blank, C follows it
    // directly.
    bool first = true;
    for (std::size_t i = 1; i < row.size() && i < chart.headings.size(); ++i) {
      if (row[i].empty()) continue;
      out += first ? ": " : ", ";
      out += said(chart.headings[i], row[i], true);
      first = false;
    }
  }
  return out;
}

}  // namespace tgdelta::form
