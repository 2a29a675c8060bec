// A word-processing document (Office Open XML, WordprocessingML) written as it goes: paragraphs,
// tables whose rows are handed over one by one, sections in portrait or landscape A4, line
// charts kept as the document's own charts (editable in a word processor), and one custom XML
// part of the writer's choosing. The zip around it is written by the program (CRC-32, deflate
// through zlib where it is built with it, stored entries otherwise). Every text is escaped for
// XML; bytes that are not UTF-8 and characters XML cannot hold (control characters) are shown
// as U+FFFD, so no text makes the document invalid.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tgdelta::record::docx {

// Receives the file's bytes in order; returns "" or the failure's message.
using Sink = std::function<std::string(std::string_view bytes)>;

enum class Style { Title, Heading, Normal, Small };
enum class Orientation { Portrait, Landscape };
enum class Align { Left, Right, Center };

struct Column {
  std::string heading;
  int width = 1000;  // twentieths of a point
  Align align = Align::Left;
};

// A line chart: categories along x (dates), one or two value axes.
struct LineSeries {
  std::string name;
  int axis = 0;                // 0 the left value axis, 1 the right one
  std::vector<double> values;  // one a category
};
struct LineChart {
  std::string title;
  std::string xTitle;
  std::string yTitle;
  std::string y2Title;  // empty: no right axis
  std::vector<std::string> categories;
  std::vector<LineSeries> series;
};

class Writer {
 public:
  // `deflate`: compress the entries (only where built with zlib; stored otherwise). The
  // document's language ("ru-RU", "en-US") is set on its text.
  Writer(Sink sink, std::string language, bool deflate = true);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // A paragraph of one style; `bold` prefix (a label such as "Organisation: ") then `text`.
  // A tab in a text is a tab stop of the word processor, a line end (LF, CR LF, CR) a line
  // break in the paragraph; in a table cell each line is a paragraph of its own.
  void Paragraph(std::string_view text, Style style = Style::Normal, std::string_view bold = {});
  // Ends the current section (its pages in `current`'s orientation); what follows starts on a
  // new page. The last section's orientation is given to Finish.
  void Section(Orientation current);

  // A table with a heading row repeated on every page. `caption` is the table's caption (its
  // alternative text), by which a reader may find it.
  void BeginTable(std::span<const Column> columns, std::string_view caption);
  void Row(std::span<const std::string> cells, bool bold = false);
  // A row of one cell across every column (a group's heading), aligned left.
  void SpanRow(std::string_view text, bool bold = true);
  void EndTable();

  // A chart in the flow of the text, as wide as the page allows.
  void Chart(const LineChart& chart);

  // The document's properties (docProps/core.xml): its title and when it was made, an ISO 8601
  // UTC time such as "2026-12-15T09:30:00Z" (empty: not said). Any time before Finish.
  void Properties(std::string_view title, std::string_view createdUtc);

  // The custom XML part (customXml/item1.xml), written in pieces after the document's body:
  // call after the last paragraph, before Finish. The text is written as given (it must be XML;
  // the writer adds nothing, not even a declaration) and kept deflated until Finish.
  void BeginCustomXml();
  void CustomXml(std::string_view xml);

  // Writes the rest of the file; returns "" when every byte went to the sink, else the first
  // failure's message (later calls after a failure do nothing; Finish again returns the same).
  // Nothing reaches the sink before Finish: each entry of the zip needs its sizes in its header,
  // so the body is kept deflated in memory until then.
  std::string Finish(Orientation last = Orientation::Portrait);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Text escaped for XML character data and attribute values (&, <, >, ", '), with bytes that are
// not UTF-8 and characters XML 1.0 cannot hold replaced by U+FFFD.
std::string Escaped(std::string_view text);

// Character data or an attribute value with its references replaced (a reference to a
// character XML cannot hold becomes U+FFFD; an entity of its own is left as written).
std::string Unescaped(std::string_view text);
// The value of the attribute `name` among a tag's attributes (the tag's text after its name),
// unescaped; "" when it has none.
std::string Attribute(std::string_view attributes, std::string_view name);

// Reading a document back (for the audit): the bytes of one entry of a zip file (stored or
// deflated), or an error.
struct Entry {
  std::string data;
  std::string error;  // empty when read
};
Entry ReadEntry(std::string_view zip, std::string_view name);

// The texts of the cells of every row of the table whose caption is `caption` in a
// document.xml, its heading row first; a cell's text is its paragraphs' texts joined by "\n"
// (the runs of a paragraph joined, a tab as "\t", a line break as "\n"). Elements are read by
// their names with the prefix w:, as word processors write them; a table with no caption, or
// with another one, is passed over (nested tables too). No such table: no rows.
std::vector<std::vector<std::string>> TableTexts(std::string_view documentXml,
                                                 std::string_view caption);
// The same of the first table whose heading row is `heading`: a table whose caption a word
// processor dropped when it saved the document again is still found.
std::vector<std::vector<std::string>> TableWithHeading(std::string_view documentXml,
                                                       std::span<const std::string> heading);

}  // namespace tgdelta::record::docx
