/*
 * Builds the test protocol from chosen rows of the record and their objects' passports, and checks
 * a written one against its own data. ContentsOf turns a ProtocolInput into a Contents, which
 * WriteProtocol (docx, through a sink) and HtmlOf (HTML, whole or in parts for printing) both walk
 * with ForEachLine, so they show the same table lines. WriteProtocol also stores the rows as XML
 * inside the docx; ReadProtocolRows reads that part back and works out the cells again with the
 * same LineCells, and TableDifferences compares them with the visible table. The protocol's
 * settings live in a small key=value file beside the rows' file. Failures travel as message
 * strings, empty for success.
 */
#include "record/protocol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "record/decimal.h"
#include "record/file.h"
#include "record/history.h"

namespace tgdelta::record {

namespace {

using texts::Text;

// ---------------------------------------------------------------------------------------------
// The settings' file.

constexpr std::string_view kSettingsHeader = "tgdelta protocol settings 1";

// Ties a key of the settings' file to the member it fills. SettingsText and SettingsFromText both
// walk the table below, so a setting added there is saved and loaded without further code.
// Renaming a key loses that value from files already written, since unknown keys are passed over.
struct SettingsKey {
  std::string_view key;
  std::string ProtocolSettings::*field;
};
constexpr SettingsKey kSettingsKeys[] = {
    {"number", &ProtocolSettings::number},
    {"organisation", &ProtocolSettings::organisation},
    {"customer", &ProtocolSettings::customer},
    {"bridge-type", &ProtocolSettings::bridgeType},
    {"bridge-serial", &ProtocolSettings::bridgeSerial},
    {"verified", &ProtocolSettings::verified},
    {"ambient", &ProtocolSettings::ambient},
    {"tested-by", &ProtocolSettings::testedBy},
    {"checked-by", &ProtocolSettings::checkedBy},
};

// ---------------------------------------------------------------------------------------------
// Reading our own XML back: the elements of a row of the machine-readable part.

// The text of the child element `name` of a row's XML ("" for <name/> or none).
std::string Child(std::string_view xml, std::string_view name) {
  // One name can begin another, so a hit has to be checked by the character after it: looking for
  // "k" also finds "<k-table", where that character is '-', and the search goes on.
  const std::string open = "<" + std::string(name);
  for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
    const std::size_t after = at + open.size();
    if (after >= xml.size()) return {};
    if (xml[after] == '/') return {};
    if (xml[after] != '>' && xml[after] != ' ') continue;
    const std::size_t start = xml.find('>', after);
    if (start == std::string_view::npos) return {};
    // An element with attributes can still close itself, as in <k a="1"/>, and then has no text to
    // cut out.
    if (xml[start - 1] == '/') return {};
    const std::size_t end = xml.find("</" + std::string(name) + ">", start);
    if (end == std::string_view::npos) return {};
    // For "<tg>0.45</tg>" start is 3 and end is 8, so four characters from 4 on are cut out:
    // "0.45". Unescaping undoes what WriteRowsPart did to the text.
    return docx::Unescaped(xml.substr(start + 1, end - start - 1));
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// The contents of the protocol.

// The row's fields in the machine-readable part, in its order.
struct RowField {
  std::string_view name;
  // An entry sets one of the members from here on, and that tells which part of the row holds the
  // field. FieldOf tests them in this order and falls back to `result`, so an entry with none set
  // would go through a null member pointer.
  std::string Row::*text = nullptr;
  std::string Context::*context = nullptr;
  std::string Assessment::*assessment = nullptr;
  // An index into the measurement's readings; -1 stands for "not a reading" because 0 is a real
  // index.
  int reading = -1;
  std::string Measurement::*result = nullptr;
};
// These are the element names written into the docx and looked up on reading, so a renamed one
// reads back empty from protocols already written. Readings 0 and 1 are C4 and R3 of the first
// phase, 2 and 3 the same two of the inverted one, an order LineCells relies on.
const RowField kRowFields[] = {
    {"when", &Row::when},
    {"object", nullptr, &Context::object},
    {"connection", nullptr, &Context::connection},
    {"voltage", nullptr, &Context::voltage},
    {"temperature", nullptr, &Context::temperature},
    {"humidity", nullptr, &Context::humidity},
    {"note", nullptr, &Context::note},
    {"c4-0", nullptr, nullptr, nullptr, 0},
    {"r3-0", nullptr, nullptr, nullptr, 1},
    {"c4-180", nullptr, nullptr, nullptr, 2},
    {"r3-180", nullptr, nullptr, nullptr, 3},
    {"tg", nullptr, nullptr, nullptr, -1, &Measurement::tg},
    {"cx", nullptr, nullptr, nullptr, -1, &Measurement::cx},
    {"cref", nullptr, nullptr, &Assessment::cref},
    {"k", nullptr, nullptr, &Assessment::k},
    {"k-table", nullptr, nullptr, &Assessment::kTable},
    {"limit", nullptr, nullptr, &Assessment::limit},
};

// Returns a reference so that one table serves both directions: ReadProtocolRows assigns through
// it, WriteRowsPart reads through it.
std::string& FieldOf(Row& row, const RowField& f) {
  if (f.text != nullptr) return row.*f.text;
  if (f.context != nullptr) return row.context.*f.context;
  if (f.assessment != nullptr) return row.assessment.*f.assessment;
  if (f.reading >= 0) return row.measurement.readings[static_cast<std::size_t>(f.reading)];
  return row.measurement.*f.result;
}

// The columns of the table of rows.
struct TableColumn {
  Text heading;
  int width;  // twentieths of a point; the landscape page holds 14,570 inside its margins
  docx::Align align;
};
// The order is shared with the list LineCells returns: cell k belongs to column k in the docx, the
// HTML and TableDifferences, so a column is added or moved in both places together. The widths add
// up to 14,150, which leaves 420 of the page's 14,570.
constexpr TableColumn kColumns[] = {
    {Text::ProtocolColumnNumber, 500, docx::Align::Right},
    {Text::ProtocolColumnPoint, 1000, docx::Align::Left},
    {Text::ProtocolColumnVoltage, 600, docx::Align::Right},
    {Text::ProtocolColumnC4, 1250, docx::Align::Right},
    {Text::ProtocolColumnR3, 1250, docx::Align::Right},
    {Text::ProtocolColumnTg, 750, docx::Align::Right},
    {Text::ProtocolColumnCx, 1250, docx::Align::Right},
    {Text::ProtocolColumnTemperature, 600, docx::Align::Right},
    {Text::ProtocolColumnK, 950, docx::Align::Left},
    {Text::ProtocolColumnTg20, 850, docx::Align::Right},
    {Text::ProtocolColumnCref, 1350, docx::Align::Left},
    {Text::ProtocolColumnDeltaC, 700, docx::Align::Right},
    {Text::ProtocolColumnPrevious, 1300, docx::Align::Right},
    {Text::ProtocolColumnLimit, 700, docx::Align::Right},
    {Text::ProtocolColumnVerdict, 1100, docx::Align::Left},
};
constexpr std::size_t kColumnTotal = std::size(kColumns);

// None gives an empty text, which LineCells takes as a sign to leave the parentheses out.
std::string SourceName(ReferenceSource source, texts::Language language) {
  switch (source) {
    case ReferenceSource::Nameplate:
      return std::string(texts::Get(Text::SourceNameplate, language));
    case ReferenceSource::FactoryProtocol:
      return std::string(texts::Get(Text::SourceFactory, language));
    case ReferenceSource::Commissioning:
      return std::string(texts::Get(Text::SourceCommissioning, language));
    case ReferenceSource::None:
      break;
  }
  return {};
}

// One line of the table: what the row holds as the window showed it, its derived figures, the
// change against its previous test (`previous`, as the history gave it) and where its Cref
// came from (`source`, a code of CodeOf).
std::vector<std::string> LineCells(const Row& row, std::string_view number,
                                   std::string_view previous, std::string_view source,
                                   texts::Language language) {
  // The same function runs when a protocol is written and when its XML is read back, so the result
  // must follow from the arguments alone. `previous` and `source` rest on other rows and on the
  // passport, which a reader of the docx does not have; that is why they are passed in.
  const Measurement& m = row.measurement;
  const Assessment& a = row.assessment;
  const Derived derived = Derive(row, language);
  // `zero` is 0 for C4 and 1 for R3, and the inverted phase's reading lies two places further: C4
  // takes readings 0 and 2, R3 takes 1 and 3. A two-phase row shows both in one cell on separate
  // lines.
  const auto phases = [&](int zero) {
    if (!m.twoPhase) return Trimmed(m.readings[static_cast<std::size_t>(zero)]);
    return texts::Format(Text::ProtocolPhaseZero, language,
                         {Trimmed(m.readings[static_cast<std::size_t>(zero)])}) +
           "\n" +
           texts::Format(Text::ProtocolPhaseInverted, language,
                         {Trimmed(m.readings[static_cast<std::size_t>(zero) + 2])});
  };
  std::string k = Trimmed(a.k);
  // The table's coefficient goes in parentheses after the one entered: "1.05" and "1.03" give
  // "1.05 (1.03)", and "1.03" alone gives "(1.03)".
  if (!Trimmed(a.kTable).empty()) k += (k.empty() ? "(" : " (") + Trimmed(a.kTable) + ")";
  std::string cref = Trimmed(a.cref);
  // The source is named just beside a figure: an unknown code, None or an empty Cref leaves the
  // cell without one.
  if (const std::optional<ReferenceSource> s = SourceOf(source); s && !cref.empty()) {
    if (const std::string name = SourceName(*s, language); !name.empty()) cref += " (" + name + ")";
  }
  return {std::string(number),
          Trimmed(row.context.connection),
          Trimmed(row.context.voltage),
          phases(0),
          phases(1),
          Trimmed(m.tg),
          Trimmed(m.cx),
          Trimmed(row.context.temperature),
          k,
          derived.tg20,
          cref,
          derived.deltaC,
          std::string(previous),
          Trimmed(a.limit),
          derived.verdict};
}

std::string PreviousText(const Comparison& change) {
  // A dash holds the place of a missing half so the two cannot be confused: a change of C of "1.2"
  // with none of tg δ gives "1.2; -". With both missing the cell stays empty.
  if (change.deltaC.empty() && change.deltaTg.empty()) return {};
  return (change.deltaC.empty() ? "-" : change.deltaC) + "; " +
         (change.deltaTg.empty() ? "-" : change.deltaTg);
}

// A number for a chart, NaN when the text is not one.
double ChartValue(std::string_view text) {
  const std::string trimmed = Trimmed(text);
  // ParseDecimal decides what counts as a number, because strtod by itself would accept the
  // beginning of a text and make 12 of "12 abc".
  if (!ParseDecimal(trimmed)) return std::numeric_limits<double>::quiet_NaN();
  std::string point = trimmed;
  std::replace(point.begin(), point.end(), ',', '.');
  char* end = nullptr;
  const double value = std::strtod(point.c_str(), &end);
  // Digits beyond a double's range come back from strtod as infinity; they become NaN like a text
  // that is no number, so an infinite value never reaches the chart.
  return std::isfinite(value) ? value : std::numeric_limits<double>::quiet_NaN();
}

// The distinct texts of `values` (blanks around them taken off, empty ones left out), in their
// first order, joined.
std::string Distinct(const std::vector<std::string>& values, std::string_view separator) {
  // Compares the trimmed texts, not their values: " 60", "45", "60" joined with ", " give "60,
  // 45", while "60" and "60.0" would both stay.
  std::vector<std::string> seen;
  for (const std::string& v : values) {
    std::string t = Trimmed(v);
    if (!t.empty() && std::find(seen.begin(), seen.end(), t) == seen.end())
      seen.push_back(std::move(t));
  }
  std::string out;
  for (const std::string& t : seen) {
    if (!out.empty()) out += separator;
    out += t;
  }
  return out;
}

// `passport` points into the input's passports and is nullptr for an object without one. Rows are
// kept as places in the record because `previous` and `figures` are indexed by the same places.
struct ObjectGroup {
  std::string name;
  const ObjectPassport* passport = nullptr;
  std::vector<std::size_t> rows;  // places in the record
};

// Everything the protocol shows, worked out once for the document and for the print.
struct Contents {
  // Borrowed, not copied: the input with its record and passports has to outlive the Contents.
  const ProtocolInput* input = nullptr;
  texts::Language language = texts::Language::English;
  std::vector<ObjectGroup> objects;
  std::vector<PointFigures> figures;  // of every row of the record
  std::vector<std::string> previous;  // the table's text of it, a row of the record each
  // Indexed by the running number ForEachLine hands out, unlike `previous`, which is indexed by
  // place in the record. Mixing the two would put a source beside another row's Cref.
  std::vector<std::string> sources;   // where each chosen row's Cref came from (CodeOf)

  std::string Get(Text text) const { return std::string(texts::Get(text, language)); }

  // The lines "label: value" of the header, the conditions and the instrument, empty values
  // left out.
  std::vector<std::pair<Text, std::string>> Header() const {
    // Several objects may stand in the same place, so the places are gathered from the passports
    // and each is named once.
    std::vector<std::string> places;
    for (const ObjectGroup& o : objects)
      if (o.passport != nullptr) places.push_back(o.passport->place);
    return {{Text::ProtocolOrganisation, input->settings.organisation},
            {Text::ProtocolPlace, Distinct(places, "; ")},
            {Text::ProtocolCustomer, input->settings.customer}};
  }
  std::vector<std::pair<Text, std::string>> Conditions() const {
    std::vector<std::string> days, humidity, temperature;
    for (const std::size_t i : input->chosen) {
      const Row& row = (*input->record)[i];
      days.emplace_back(DayOf(row));
      humidity.push_back(row.context.humidity);
      temperature.push_back(row.context.temperature);
    }
    // The chosen rows may come in any order; sorting puts the days in the order of their text
    // before repeats are dropped. Humidity and temperature keep the order of the rows.
    std::sort(days.begin(), days.end());
    return {{Text::ProtocolDates, Distinct(days, ", ")},
            {Text::ProtocolAmbient, Trimmed(input->settings.ambient)},
            {Text::ProtocolHumidity, Distinct(humidity, ", ")},
            {Text::ProtocolInsulation, Distinct(temperature, ", ")}};
  }
  std::vector<std::pair<Text, std::string>> Instrument() const {
    // Rows may have been measured with different settings of the bridge, so each combination in
    // use is listed once, for example "49.71 / 3183; 50.7 / 318.3".
    std::vector<std::string> used;
    for (const std::size_t i : input->chosen) {
      const Measurement& m = (*input->record)[i].measurement;
      used.push_back(std::string(m.co50_7 ? "50.7" : "49.71") + " / " +
                     (m.r4_3183 ? "3183" : "318.3"));
    }
    return {{Text::ProtocolBridge, Trimmed(input->settings.bridgeType)},
            {Text::ProtocolBridgeSerial, Trimmed(input->settings.bridgeSerial)},
            {Text::ProtocolVerified, Trimmed(input->settings.verified)},
            {Text::ProtocolCoR4, Distinct(used, "; ")}};
  }
  std::vector<std::pair<Text, std::string>> PassportLines(const ObjectGroup& o) const {
    if (o.passport == nullptr) return {};
    return {{Text::ProtocolType, Trimmed(o.passport->type)},
            {Text::ProtocolSerial, Trimmed(o.passport->serial)},
            {Text::ProtocolYear, Trimmed(o.passport->year)},
            {Text::ProtocolRated, Trimmed(o.passport->ratedVoltage)}};
  }

  // `n` is the line's running number in the protocol, `place` the row's place in the record. The
  // number shown is place + 1, so the row at place 4 is No. 5 however few rows were chosen; the
  // XML carries the same number, and TableDifferences pairs the two by it.
  std::vector<std::string> Cells(std::size_t n, std::size_t place) const {
    return LineCells((*input->record)[place], std::to_string(place + 1), previous[place],
                     sources[n], language);
  }

  // The object's conclusion: none when no row of it has a limit.
  std::string Conclusion(const ObjectGroup& o) const {
    // The verdict is recognised by its text, which works because Derive is asked for the same
    // language as this one.
    const std::string over = Get(Text::OverLimit);
    bool limited = false;
    std::vector<std::string> points;
    for (const std::size_t i : o.rows) {
      const Row& row = (*input->record)[i];
      const Derived d = Derive(row, language);
      // An empty verdict leaves the row out of the conclusion. With three rows, one without a
      // verdict, one within its limit and one over it, the object does not comply and just the
      // last one's connection is named.
      if (d.verdict.empty()) continue;
      limited = true;
      if (d.verdict == over) points.push_back(row.context.connection);
    }
    if (!limited) return {};
    if (points.empty()) return texts::Format(Text::ProtocolComplies, language, {o.name});
    return texts::Format(Text::ProtocolDoesNotComply, language, {o.name, Distinct(points, ", ")});
  }

  // The object's trend over the record's days up to the protocol's last one, one series of
  // tg δ and one of C a test point; none when the object was tested on one day only.
  std::optional<docx::LineChart> Trend(const ObjectGroup& o) const {
    const std::vector<Row>& record = *input->record;
    std::string last;
    // Days are compared as texts here and below, so the order of the texts is taken as the order
    // of time.
    for (const std::size_t i : o.rows) last = std::max(last, std::string(DayOf(record[i])));
    const std::string key = MatchKey(o.name);
    std::set<std::string> days;
    std::vector<std::string> points;  // match keys, in their first order
    std::vector<std::string> names;
    std::map<std::pair<std::string, std::string>, std::size_t> latest;  // (point, day) -> row
    // Goes through the whole record, not just the chosen rows: earlier tests of the object are
    // what make a trend. Objects and points are matched by key, so differing spellings that share
    // a key fall into one series, named after the first spelling met.
    for (std::size_t i = 0; i < record.size(); ++i) {
      const Row& row = record[i];
      if (!HasKey(row.context.object, key)) continue;
      const std::string day(DayOf(row));
      if (day > last) continue;
      days.insert(day);
      const std::string point = MatchKey(row.context.connection);
      if (std::find(points.begin(), points.end(), point) == points.end()) {
        points.push_back(point);
        names.push_back(Trimmed(row.context.connection));
      }
      // A point tested twice on one day keeps the row that stands later in the record, since the
      // assignment overwrites the earlier one.
      latest[{point, day}] = i;
    }
    if (days.size() < 2) return std::nullopt;
    docx::LineChart chart;
    chart.title = texts::Format(Text::ProtocolTrend, language, {o.name});
    chart.xTitle = Get(Text::AxisDate);
    chart.yTitle = Get(Text::AxisTg);
    chart.y2Title = Get(Text::AxisC);
    chart.categories.assign(days.begin(), days.end());
    for (std::size_t p = 0; p < points.size(); ++p) {
      docx::LineSeries tg{names[p] + ": " + Get(Text::AxisTg), 0, {}};
      docx::LineSeries c{names[p] + ": " + Get(Text::AxisC), 1, {}};
      // Every series gets one value for each day, in the order of the categories. A day on which
      // this point was not tested gets NaN; skipping it would shift the later values onto the
      // wrong days.
      for (const std::string& day : chart.categories) {
        const auto found = latest.find({points[p], day});
        if (found == latest.end()) {
          tg.values.push_back(std::numeric_limits<double>::quiet_NaN());
          c.values.push_back(std::numeric_limits<double>::quiet_NaN());
        } else {
          tg.values.push_back(ChartValue(record[found->second].measurement.tg));
          c.values.push_back(ChartValue(record[found->second].measurement.cx));
        }
      }
      chart.series.push_back(std::move(tg));
      chart.series.push_back(std::move(c));
    }
    return chart;
  }
};

Contents ContentsOf(const ProtocolInput& input) {
  Contents c;
  c.input = &input;
  c.language = input.language;
  // Stands in for a missing record. It is static because `record` is a reference and needs
  // something that lives through the whole function.
  static const std::vector<Row> kNone;
  const std::vector<Row>& record = input.record != nullptr ? *input.record : kNone;
  // Worked out over the whole record, because a row's previous test need not be among the chosen
  // ones.
  c.figures = PointFiguresOf(record, input.passports);
  c.previous.reserve(record.size());
  for (const PointFigures& f : c.figures) c.previous.push_back(PreviousText(f.previous));
  std::unordered_map<std::string, std::size_t> groupOf;
  for (const std::size_t i : input.chosen) {
    if (i >= record.size()) continue;
    const Row& row = record[i];
    const std::string key = MatchKey(row.context.object);
    // The map keeps an index rather than a pointer, as adding a group may move the others in
    // memory. Objects appear in the order of their first chosen row, and that row's spelling
    // becomes the heading.
    auto [at, added] = groupOf.emplace(key, c.objects.size());
    if (added) {
      ObjectGroup group;
      group.name = Trimmed(row.context.object);
      if (group.name.empty()) group.name = std::string(texts::Get(Text::SourceNone, c.language));
      // The loop runs to the end, so of two passports with the same name the later one is used.
      for (const ObjectPassport& p : input.passports)
        if (SameName(p.name, row.context.object)) group.passport = &p;
      c.objects.push_back(std::move(group));
    }
    c.objects[at->second].rows.push_back(i);
  }
  // Where each row's Cref came from: its passport's source when the row holds the passport's
  // figure.
  for (const ObjectGroup& o : c.objects) {
    // Runs over the groups in the same order as ForEachLine, and adds an entry for every row,
    // empty ones included; this is what keeps sources[n] in step with line n.
    for (const std::size_t i : o.rows) {
      std::string source;
      if (o.passport != nullptr) {
        // The figures are compared as trimmed texts, so a Cref edited by hand in the row, or just
        // written differently ("100" against "100.0"), is shown without a source.
        if (const PointPassport* point = PointOf(*o.passport, record[i].context.connection);
            point != nullptr && !Trimmed(point->cref).empty() &&
            Trimmed(point->cref) == Trimmed(record[i].assessment.cref))
          source = CodeOf(point->crefSource);
      }
      c.sources.push_back(std::move(source));
    }
  }
  return c;
}

// The places of the chosen rows in the order the table shows them (grouped by object), each
// with its place among `sources`.
template <class Each>
void ForEachLine(const Contents& c, Each each) {
  // `n` runs on across the objects. If places 0, 1 and 2 are chosen and belong to A, B and A, the
  // calls get (n, i) = (0, 0), (1, 2), (2, 1).
  std::size_t n = 0;
  for (const ObjectGroup& o : c.objects) {
    for (const std::size_t i : o.rows) each(o, n++, i);
  }
}

std::string Xml(std::string_view text) {
  return docx::Escaped(text);
}

// The machine-readable part: every row of the protocol with its mode, choices, readings, shown
// figures, context and assessment, and the texts of the table that come from other rows.
void WriteRowsPart(const Contents& c, docx::Writer& writer) {
  writer.BeginCustomXml();
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<protocol xmlns=\"urn:tgdelta:protocol:1\" version=\"1\" language=\"";
  out += c.language == texts::Language::Russian ? "ru" : "en";
  out += "\">\n";
  writer.CustomXml(out);
  ForEachLine(c, [&](const ObjectGroup&, std::size_t n, std::size_t i) {
    const Row& row = (*c.input->record)[i];
    // FieldOf needs a row it may change, and the record is const.
    Row copy = row;
    std::string line = "<row number=\"" + std::to_string(i + 1) + "\" id=\"" + Xml(row.id) +
                       "\" mode=\"" + (row.measurement.twoPhase ? "two-phase" : "one-phase") +
                       "\" co=\"" + (row.measurement.co50_7 ? "50.7" : "49.71") + "\" r4=\"" +
                       (row.measurement.r4_3183 ? "3183" : "318.3") + "\">";
    for (const RowField& f : kRowFields) {
      // The fields go out as they are held, blanks included; LineCells trims them on both sides,
      // so the cells still agree.
      const std::string& text = FieldOf(copy, f);
      line += "<" + std::string(f.name);
      line += text.empty() ? "/>" : ">" + Xml(text) + "</" + std::string(f.name) + ">";
    }
    const auto extra = [&](std::string_view name, const std::string& text) {
      line += "<" + std::string(name);
      line += text.empty() ? "/>" : ">" + Xml(text) + "</" + std::string(name) + ">";
    };
    // These two cannot be worked out from the row alone, so they are stored as they were shown and
    // handed back to LineCells on reading.
    extra("cref-source", c.sources[n]);
    extra("previous", c.previous[i]);
    line += "</row>\n";
    writer.CustomXml(line);
  });
  writer.CustomXml("</protocol>\n");
}

void LabelLines(docx::Writer& writer, const Contents& c,
                const std::vector<std::pair<Text, std::string>>& lines) {
  for (const auto& [label, value] : lines) {
    if (!value.empty()) writer.Paragraph(value, docx::Style::Normal, c.Get(label));
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string SettingsPath(const std::string& rowsPath) {
  // Either kind of slash ends the folder, and it is kept: "data/rows.txt" gives
  // "data/protocol.settings", and a bare file name gives "protocol.settings".
  const std::size_t slash = rowsPath.find_last_of("/\\");
  return (slash == std::string::npos ? std::string() : rowsPath.substr(0, slash + 1)) +
         "protocol.settings";
}

std::string SettingsText(const ProtocolSettings& settings) {
  std::string out(kSettingsHeader);
  out += '\n';
  for (const SettingsKey& k : kSettingsKeys) {
    out += k.key;
    out += '=';
    for (const char c : settings.*k.field) {
      // A setting takes one line, so line breaks inside a value are written as \n and \r. The
      // backslash is doubled so that a value holding a real backslash followed by n does not come
      // back as a line break.
      if (c == '\\') {
        out += "\\\\";
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else {
        out += c;
      }
    }
    out += '\n';
  }
  return out;
}

ProtocolSettings SettingsFromText(std::string_view text) {
  ProtocolSettings settings;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t equals = line.find('=');
    // Passes over lines without '=', the header among them. Only the first '=' divides, so a value
    // may contain more of them.
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    for (const SettingsKey& k : kSettingsKeys) {
      if (k.key != key) continue;
      std::string value;
      const std::string_view raw = line.substr(equals + 1);
      for (std::size_t i = 0; i < raw.size(); ++i) {
        // Undoes the escapes of SettingsText: \n and \r become line breaks, and any other escaped
        // character stands for itself. A lone backslash at the end of the line is kept.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
          const char next = raw[++i];
          value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
          value += raw[i];
        }
      }
      settings.*k.field = std::move(value);
    }
  }
  return settings;
}

std::string LoadSettings(const std::string& path, ProtocolSettings& settings) {
  const file::ReadResult read = file::ReadFrom(path, 0);
  // On a failed read the caller's settings stay as they were. A file that does not exist is no
  // failure: it gives the defaults.
  if (!read.error.empty()) return read.error;
  settings = read.exists ? SettingsFromText(read.data) : ProtocolSettings{};
  return {};
}

namespace {

// Writes a file whole: under a temporary name beside it, flushed, then put in its place.
template <class Write>
std::string WriteWhole(const std::string& path, bool makeFolders, Write write) {
  // `path` is not touched until the last step, so a failure while writing leaves the former file
  // whole. The temporary name lies in the same folder, which lets it take the final name without a
  // copy between disks.
  const std::string temporary = path + ".part";
  std::string error;
  {
    // The inner scope destroys the Appender before Replace runs, since some systems refuse to
    // rename a file that is still open. Each step runs only if the ones before it succeeded, so
    // the first error is the one returned.
    file::Appender out;
    error = out.OpenFresh(temporary, makeFolders);
    if (error.empty()) error = write([&out](std::string_view bytes) { return out.Write(bytes); });
    if (error.empty()) error = out.Sync();
  }
  if (error.empty()) error = file::Replace(temporary, path);
  if (!error.empty()) file::Remove(temporary);
  return error;
}

}  // namespace

std::string SaveSettings(const std::string& path, const ProtocolSettings& settings) {
  return WriteWhole(path, true,
                    [&](const docx::Sink& sink) { return sink(SettingsText(settings)); });
}

std::string WriteProtocol(const ProtocolInput& input, const docx::Sink& sink, bool deflate) {
  const Contents c = ContentsOf(input);
  docx::Writer writer(sink, c.language == texts::Language::Russian ? "ru-RU" : "en-US", deflate);
  writer.Paragraph(c.Get(Text::ProtocolTitle), docx::Style::Title);
  const std::string number = Trimmed(input.settings.number);
  writer.Paragraph(number.empty()
                       ? texts::Format(Text::ProtocolDate, c.language, {input.date})
                       : texts::Format(Text::ProtocolNumberDate, c.language, {number, input.date}),
                   docx::Style::Normal);
  LabelLines(writer, c, c.Header());
  for (const ObjectGroup& o : c.objects) {
    writer.Paragraph(o.name, docx::Style::Heading, c.Get(Text::ProtocolObject));
    LabelLines(writer, c, c.PassportLines(o));
  }
  writer.Paragraph(c.Get(Text::ProtocolConditions), docx::Style::Heading);
  LabelLines(writer, c, c.Conditions());
  writer.Paragraph(c.Get(Text::ProtocolInstrument), docx::Style::Heading);
  LabelLines(writer, c, c.Instrument());
  // Section closes what has been written so far, so the orientation is named after its contents:
  // portrait for the header here, landscape after the table and the charts, and portrait again in
  // Finish for the rest.
  writer.Section(docx::Orientation::Portrait);

  // The table of rows on landscape pages, grouped by object, then the objects' trends.
  writer.Paragraph(c.Get(Text::ProtocolResults), docx::Style::Heading);
  std::vector<docx::Column> columns;
  for (const TableColumn& t : kColumns) columns.push_back({c.Get(t.heading), t.width, t.align});
  writer.BeginTable(columns, kRowsTable);
  const ObjectGroup* current = nullptr;
  ForEachLine(c, [&](const ObjectGroup& o, std::size_t n, std::size_t i) {
    // Groups are told apart by address, which holds because the list of objects no longer changes.
    // The object's line is a single cell, and TableDifferences leaves it out by that.
    if (current != &o) {
      current = &o;
      writer.SpanRow(o.name);
    }
    writer.Row(c.Cells(n, i));
  });
  writer.EndTable();
  for (const ObjectGroup& o : c.objects) {
    if (const std::optional<docx::LineChart> chart = c.Trend(o)) writer.Chart(*chart);
  }
  writer.Section(docx::Orientation::Landscape);

  // The conclusion and the signatures.
  std::vector<std::string> conclusions;
  // Objects without a conclusion give no line, and if none has one the heading is dropped too.
  for (const ObjectGroup& o : c.objects) {
    if (std::string line = c.Conclusion(o); !line.empty()) conclusions.push_back(std::move(line));
  }
  if (!conclusions.empty()) {
    writer.Paragraph(c.Get(Text::ProtocolConclusion), docx::Style::Heading);
    for (const std::string& line : conclusions) writer.Paragraph(line);
  }
  for (const auto& [label, name] :
       {std::pair{Text::ProtocolTestedBy, Trimmed(input.settings.testedBy)},
        std::pair{Text::ProtocolCheckedBy, Trimmed(input.settings.checkedBy)}}) {
    // Written directly and not through LabelLines, which would drop an empty value: the signature
    // line has to be there even when no name was entered.
    writer.Paragraph(texts::Format(Text::ProtocolSignature, c.language, {name}),
                     docx::Style::Normal, c.Get(label));
  }
  // Has to come before Finish, which completes the document and returns its outcome.
  WriteRowsPart(c, writer);
  return writer.Finish(docx::Orientation::Portrait);
}

std::string WriteProtocolFile(const ProtocolInput& input, const std::string& path) {
  return WriteWhole(path, false,
                    [&](const docx::Sink& sink) { return WriteProtocol(input, sink); });
}

namespace {

// The protocol as HTML in its three stretches: the header (portrait pages), the table of rows
// (landscape pages) and the conclusion with the signatures (portrait again); each begins a new
// page when `breaks`, as one document printed by a browser does.
struct HtmlStretches {
  std::string prologue;  // up to <body>
  std::string head;
  std::string results;
  std::string end;
};

// Follows the same order as WriteProtocol, but the trends' charts are not part of the HTML.
// Without `breaks` the page-break classes are left off, as each stretch is then a document that
// starts on its own page.
HtmlStretches HtmlOf(const ProtocolInput& input, bool breaks) {
  const Contents c = ContentsOf(input);
  const auto h = [](std::string_view text) {
    // Escaping comes first: done after the line breaks were turned into <br>, it would turn those
    // tags into visible text.
    std::string out = docx::Escaped(text);
    std::string lines;
    for (const char ch : out) {
      if (ch == '\n') {
        lines += "<br>";
      } else {
        lines += ch;
      }
    }
    return lines;
  };
  HtmlStretches html;
  std::string& prologue = html.prologue;
  prologue = "<!DOCTYPE html>\n<html lang=\"";
  prologue += c.language == texts::Language::Russian ? "ru" : "en";
  prologue +=
      "\"><head><meta charset=\"utf-8\"><title>" + h(c.Get(Text::ProtocolTitle)) +
      "</title><style>body{font-family:'Liberation Serif','Times New Roman',serif;font-size:11pt}"
      "h1{font-size:14pt;text-align:center}h2{font-size:12pt}"
      "table{border-collapse:collapse;font-size:9pt}th,td{border:1px solid #000;padding:2px 4px;"
      "vertical-align:top}td.r{text-align:right}tr.g td{font-weight:bold}"
      ".results{page-break-before:always;break-before:page}"
      ".end{page-break-before:always;break-before:page}</style></head><body>\n";
  // The stretch being written. `lines` captures this pointer by reference, so pointing it
  // elsewhere redirects the helper as well.
  std::string* out = &html.head;
  *out += "<h1>" + h(c.Get(Text::ProtocolTitle)) + "</h1>\n";
  const std::string number = Trimmed(input.settings.number);
  *out += "<p>" +
          h(number.empty()
                ? texts::Format(Text::ProtocolDate, c.language, {input.date})
                : texts::Format(Text::ProtocolNumberDate, c.language, {number, input.date})) +
          "</p>\n";
  const auto lines = [&](const std::vector<std::pair<Text, std::string>>& pairs) {
    for (const auto& [label, value] : pairs) {
      if (!value.empty()) *out += "<p><b>" + h(c.Get(label)) + "</b>" + h(value) + "</p>\n";
    }
  };
  lines(c.Header());
  for (const ObjectGroup& o : c.objects) {
    *out += "<h2>" + h(c.Get(Text::ProtocolObject)) + h(o.name) + "</h2>\n";
    lines(c.PassportLines(o));
  }
  *out += "<h2>" + h(c.Get(Text::ProtocolConditions)) + "</h2>\n";
  lines(c.Conditions());
  *out += "<h2>" + h(c.Get(Text::ProtocolInstrument)) + "</h2>\n";
  lines(c.Instrument());

  out = &html.results;
  *out += std::string(breaks ? "<h2 class=\"results\">" : "<h2>") +
          h(c.Get(Text::ProtocolResults)) + "</h2>\n<table><thead><tr>";
  for (const TableColumn& t : kColumns) *out += "<th>" + h(c.Get(t.heading)) + "</th>";
  *out += "</tr></thead><tbody>\n";
  const ObjectGroup* current = nullptr;
  ForEachLine(c, [&](const ObjectGroup& o, std::size_t n, std::size_t i) {
    if (current != &o) {
      current = &o;
      *out += "<tr class=\"g\"><td colspan=\"" + std::to_string(kColumnTotal) + "\">" + h(o.name) +
              "</td></tr>\n";
    }
    const std::vector<std::string> cells = c.Cells(n, i);
    *out += "<tr>";
    // Takes the alignment from the column with the same index, which needs LineCells to return no
    // more cells than there are columns.
    for (std::size_t k = 0; k < cells.size(); ++k) {
      *out += kColumns[k].align == docx::Align::Right ? "<td class=\"r\">" : "<td>";
      *out += h(cells[k]) + "</td>";
    }
    *out += "</tr>\n";
  });
  *out += "</tbody></table>\n";

  out = &html.end;
  *out += breaks ? "<div class=\"end\">\n" : "<div>\n";
  std::vector<std::string> conclusions;
  for (const ObjectGroup& o : c.objects) {
    if (std::string line = c.Conclusion(o); !line.empty()) conclusions.push_back(std::move(line));
  }
  if (!conclusions.empty()) {
    *out += "<h2>" + h(c.Get(Text::ProtocolConclusion)) + "</h2>\n";
    for (const std::string& line : conclusions) *out += "<p>" + h(line) + "</p>\n";
  }
  for (const auto& [label, name] :
       {std::pair{Text::ProtocolTestedBy, Trimmed(input.settings.testedBy)},
        std::pair{Text::ProtocolCheckedBy, Trimmed(input.settings.checkedBy)}}) {
    *out += "<p><b>" + h(c.Get(label)) + "</b>" +
            h(texts::Format(Text::ProtocolSignature, c.language, {name})) + "</p>\n";
  }
  *out += "</div>";
  return html;
}

constexpr std::string_view kHtmlEnd = "</body></html>\n";

}  // namespace

std::string ProtocolHtml(const ProtocolInput& input) {
  const HtmlStretches html = HtmlOf(input, true);
  return html.prologue + html.head + html.results + html.end + std::string(kHtmlEnd);
}

// Each part is a complete HTML document with the same prologue, hence the same styles. The flag is
// true for the table of rows alone, the stretch meant for landscape pages.
std::vector<PrintedPart> ProtocolPrintParts(const ProtocolInput& input) {
  HtmlStretches html = HtmlOf(input, false);
  const std::string end(kHtmlEnd);
  return {{html.prologue + html.head + end, false},
          {html.prologue + html.results + end, true},
          {html.prologue + html.end + end, false}};
}

ProtocolRows ReadProtocolRows(std::string_view docxBytes) {
  ProtocolRows result;
  const docx::Entry part = docx::ReadEntry(docxBytes, kRowsPart);
  if (!part.error.empty()) {
    result.error = part.error;
    return result;
  }
  const std::string_view xml = part.data;
  const std::size_t root = xml.find("<protocol");
  if (root == std::string_view::npos ||
      xml.find("urn:tgdelta:protocol:1") == std::string_view::npos) {
    result.error = "its rows' part is not the one tgdelta writes";
    return result;
  }
  const std::size_t rootEnd = xml.find('>', root);
  // The root's attributes: its tag's text after "<protocol".
  const std::size_t attributes = root + std::string_view("<protocol").size();
  // The search is held to the root's own tag, so an attribute of a row is not taken for it. A root
  // tag without an end gives an empty text, which counts as English below.
  const std::string language = docx::Attribute(
      xml.substr(attributes, rootEnd == std::string_view::npos ? 0 : rootEnd - attributes),
      "language");
  const texts::Language lang =
      language == "ru" ? texts::Language::Russian : texts::Language::English;
  for (std::size_t at = xml.find("<row"); at != std::string_view::npos;
       at = xml.find("<row", at + 1)) {
    const std::size_t tagEnd = xml.find('>', at);
    const std::size_t end = xml.find("</row>", at);
    if (tagEnd == std::string_view::npos || end == std::string_view::npos || end < tagEnd) {
      result.error = "a row of its rows' part is cut short";
      return result;
    }
    // The row's attributes: its tag's text after "<row".
    const std::string_view tag = xml.substr(at + 4, tagEnd - at - 4);
    const std::string_view body = xml.substr(tagEnd + 1, end - tagEnd - 1);
    Row row;
    const std::string number = docx::Attribute(tag, "number");
    const std::string mode = docx::Attribute(tag, "mode");
    const std::string co = docx::Attribute(tag, "co");
    const std::string r4 = docx::Attribute(tag, "r4");
    // Each of these three attributes becomes a bool, so an unknown value has to be refused here;
    // otherwise it would silently read as false, that is one-phase, 49.71 or 318.3. Rows read
    // before the faulty one stay in the result beside the error.
    if (number.empty() || (mode != "one-phase" && mode != "two-phase") ||
        (co != "50.7" && co != "49.71") || (r4 != "3183" && r4 != "318.3")) {
      result.error = "a row of its rows' part has no number or an unknown mode, Co or R4";
      return result;
    }
    row.id = docx::Attribute(tag, "id");
    row.measurement.twoPhase = mode == "two-phase";
    row.measurement.co50_7 = co == "50.7";
    row.measurement.r4_3183 = r4 == "3183";
    // An element that is missing reads as an empty field, the same as one written empty, and is
    // not an error.
    for (const RowField& f : kRowFields) FieldOf(row, f) = Child(body, f.name);
    // The derived figures are worked out anew from the fields, in the language the protocol was
    // written in; in another language the verdicts would differ from the table's. `cells`, `rows`
    // and `numbers` grow together and share an index, which TableDifferences relies on.
    result.cells.push_back(
        LineCells(row, number, Child(body, "previous"), Child(body, "cref-source"), lang));
    result.rows.push_back(std::move(row));
    result.numbers.push_back(number);
    at = end;
  }
  return result;
}

std::vector<std::string> TableDifferences(std::string_view docxBytes, const ProtocolRows& rows) {
  std::vector<std::string> differences;
  const docx::Entry document = docx::ReadEntry(docxBytes, "word/document.xml");
  if (!document.error.empty()) return {"the document's text: " + document.error};
  // The table by its caption, or, where a word processor dropped the caption when it saved the
  // document again, by its heading row.
  std::vector<std::vector<std::string>> table = docx::TableTexts(document.data, kRowsTable);
  // The heading row is in the protocol's language, so both are tried until one finds a table.
  for (const texts::Language language : {texts::Language::Russian, texts::Language::English}) {
    if (!table.empty()) break;
    std::vector<std::string> heading;
    for (const TableColumn& t : kColumns) heading.emplace_back(texts::Get(t.heading, language));
    table = docx::TableWithHeading(document.data, heading);
  }
  if (table.empty()) return {"the table of rows is not in the document"};
  // The table's lines by their No.; an object's line (one cell across the table) has none.
  std::unordered_map<std::string, const std::vector<std::string>*> lines;
  for (std::size_t r = 1; r < table.size(); ++r) {
    if (table[r].size() == kColumnTotal) lines[Trimmed(table[r][0])] = &table[r];
  }
  const std::vector<std::string>& headings = table.front();
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    const std::string prefix = "row " + rows.numbers[i] + ": ";
    const auto found = lines.find(rows.numbers[i]);
    if (found == lines.end()) {
      differences.push_back(prefix + "not in the table");
      continue;
    }
    const std::vector<std::string>& shown = *found->second;
    const std::vector<std::string>& expected = rows.cells[i];
    for (std::size_t k = 0; k < expected.size(); ++k) {
      // Cells are compared exactly. A changed one gives, for a No. of 5, "row 5: " with the
      // column's heading, what the table holds and what the record holds.
      const std::string in = k < shown.size() ? shown[k] : std::string();
      if (in == expected[k]) continue;
      const std::string heading = k < headings.size() ? headings[k] : std::to_string(k + 1);
      differences.push_back(prefix + heading + " in the table " +
                            (in.empty() ? std::string("(empty)") : in) + ", in the record " +
                            (expected[k].empty() ? std::string("(empty)") : expected[k]));
    }
    // A line answers for one row: a second row with the same number is then reported as not in the
    // table. `shown` refers to the table and not to the map, so it is not affected.
    lines.erase(found);
  }
  return differences;
}

}  // namespace tgdelta::record
