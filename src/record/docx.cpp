// The document as WordprocessingML parts in a zip (ECMA-376 transitional). The body
// (word/document.xml) is deflated as it is written, so a table of any length costs only its
// compressed size in memory; the small parts are written at the end, [Content_Types].xml first.
//
// Texts: a tab is a w:tab; a line break (LF, CR LF or CR) is a w:br in a paragraph and starts a
// new paragraph in a table cell. Everything else goes through Escaped.
#include "record/docx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "record/crc32.h"
#include "record/utf16.h"
#include "record/zip.h"

namespace tgdelta::record::docx {

namespace {

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// This URI and the relationship bases below are compared as plain text by readers of the format,
// so a changed character makes the elements unknown to them.
constexpr std::string_view kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kR =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// A4 in twentieths of a point, margins of 2 cm.
constexpr int kPageShort = 11906;
// Portrait is 11906 wide by 16838 high; landscape uses the same two figures the other way round,
// see AppendSectionProperties.
constexpr int kPageLong = 16838;
// Margins on both sides leave 11906 - 2 × 1134 = 9638 twentieths of a point for text on a portrait
// page and 16838 - 2268 = 14570 on a landscape one. Column widths given to BeginTable are in the
// same unit and are not checked against this.
constexpr int kMargin = 1134;
// The chart: 16 cm by 8 cm (EMU), within the text width of a portrait page (17 cm).
constexpr long kChartWidth = 5760000;
// An inch is 914400 EMU and a centimetre 360000, so 2880000 / 360000 = 8 cm.
constexpr long kChartHeight = 2880000;
// The font for every script the protocol writes (Latin, Cyrillic, Greek).
constexpr std::string_view kFont = "Times New Roman";

// U+FFFD in UTF-8. It stands in for bytes that are no UTF-8 and for characters XML cannot hold, so
// that bad input costs a character and not the whole document.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The characters XML 1.0 allows: tab, LF and CR are the only controls below U+0020, and
// surrogates, U+FFFE and U+FFFF are out. Even a numeric reference may not name the others, so both
// the writing and the reading side ask here.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence at `at` (1 to 4) and its code point; 0 and the
// length of its longest valid beginning (at least 1) when it is none.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, std::uint32_t& c, std::size_t& skip) {
  // The caller must pass `at` within the text: the first byte is read without a check, the later
  // ones are checked in the loop.
  const auto lead = static_cast<unsigned char>(text[at]);
  skip = 1;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  std::size_t length = 0;
  // The range allowed for the second byte only. It is narrowed for four lead bytes: E0 and F0
  // would otherwise admit overlong forms, ED surrogates, and F4 code points above U+10FFFF. Later
  // bytes have the full range 80 to BF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // Bytes 80 to C1 and F5 to FF begin no sequence; `skip` is still 1, so the caller moves on by
    // one byte.
    return 0;
  }
  // The shift keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
  // bytes. For E2 82 AC the lead gives 2, then 2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C =
  // 0x20AC, the euro sign.
  c = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return 0;
    const auto b = static_cast<unsigned char>(text[at + k]);
    if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return 0;
    c = c << 6 | (b & 0x3F);
    // Counts the bytes found good so far. A sequence cut off after E2 82 thus reports 2, and the
    // two bytes become one replacement character, not two.
    skip = k + 1;
  }
  return length;
}

// Appends `text` so that it can stand both between tags and inside a quoted attribute value, which
// is why both kinds of quotes are escaped. Printable ASCII takes the short way through the switch;
// controls and multibyte characters go through DecodeUtf8.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    const auto u = static_cast<unsigned char>(ch);
    if (u >= 0x20 && u < 0x80) {
      switch (ch) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          out += ch;
      }
      ++i;
      continue;
    }
    std::uint32_t c = 0;
    std::size_t skip = 1;
    const std::size_t length = DecodeUtf8(text, i, c, skip);
    // Two cases share the replacement: malformed bytes advance by `skip`, a well-formed character
    // that XML forbids (U+0001, U+FFFE) by its whole length. Both are at least 1, so the loop
    // moves on.
    if (length == 0 || !IsXmlChar(c)) {
      out += kReplacement;
      i += length == 0 ? skip : length;
    } else if (c < 0x20) {
      // Tab, LF and CR as references: kept as they are in attribute values too.
      out += c == 0x9 ? "&#9;" : c == 0xA ? "&#10;" : "&#13;";
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
}

// The content of one run: w:t pieces, tabs as w:tab, line breaks as w:br.
void AppendRunContent(std::string& out, std::string_view text) {
  std::size_t start = 0;
  // The loop runs one step past the last character, so that the piece after the last tab or break
  // is written by the same code as the others.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    if (!end && text[i] != '\t' && text[i] != '\n' && text[i] != '\r') continue;
    // Nothing is written for an empty piece, as between two tabs in a row. The xml:space attribute
    // keeps blanks at the ends of a piece, which a word processor would otherwise drop.
    if (i > start) {
      out += "<w:t xml:space=\"preserve\">";
      AppendEscaped(out, text.substr(start, i - start));
      out += "</w:t>";
    }
    if (end) break;
    if (text[i] == '\t') {
      out += "<w:tab/>";
    } else {
      out += "<w:br/>";
      // CR LF is one break: stepping onto the LF here makes the next piece start after it.
      // "a\r\nb" gives the text a, one w:br and the text b.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    start = i + 1;
  }
}

void AppendRun(std::string& out, std::string_view text, bool bold) {
  // No run at all for an empty text, so Paragraph can pass its bold and its plain part without
  // asking whether there are any.
  if (text.empty()) return;
  out += bold ? "<w:r><w:rPr><w:b/><w:bCs/></w:rPr>" : "<w:r>";
  AppendRunContent(out, text);
  out += "</w:r>";
}

// The ids must be those StylesXml defines; a paragraph naming an unknown style is shown as Normal.
// Heading is written as Heading1, the id that carries the outline level.
std::string_view StyleId(Style style) {
  switch (style) {
    case Style::Title:
      return "Title";
    case Style::Heading:
      return "Heading1";
    case Style::Small:
      return "Small";
    case Style::Normal:
      break;
  }
  return "Normal";
}

std::string_view AlignValue(Align align) {
  switch (align) {
    case Align::Right:
      return "right";
    case Align::Center:
      return "center";
    case Align::Left:
      break;
  }
  return "left";
}

void AppendSectionProperties(std::string& out, Orientation orientation) {
  // Width and height are swapped as well as the orientation named: w:orient alone does not turn
  // the page.
  const bool landscape = orientation == Orientation::Landscape;
  out += "<w:sectPr><w:pgSz w:w=\"";
  out += std::to_string(landscape ? kPageLong : kPageShort);
  out += "\" w:h=\"";
  out += std::to_string(landscape ? kPageShort : kPageLong);
  out += landscape ? "\" w:orient=\"landscape\"/>" : "\"/>";
  const std::string margin = std::to_string(kMargin);
  out += "<w:pgMar w:top=\"" + margin + "\" w:right=\"" + margin + "\" w:bottom=\"" + margin +
         "\" w:left=\"" + margin + "\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/>";
  out += "</w:sectPr>";
}

// A number as the chart's cache holds it: the C locale's form whatever the process's locale.
std::string NumberText(double v) {
  char text[32];
  // 15 significant digits hide the binary tail of a double, so 0.1 is written as 0.1. The longest
  // result, with sign, point and a three-digit exponent, is 22 characters and fits the buffer.
  std::snprintf(text, sizeof text, "%.15g", v);
  // Whatever is no digit, sign or exponent letter is taken for the decimal mark: under a locale
  // with a comma 0,38 becomes 0.38. Infinities and NaN would be spoiled by this, so the caller has
  // to leave them out.
  std::string out = text;
  for (char& c : out)
    if (c != '-' && c != '+' && c != 'e' && c != 'E' && (c < '0' || c > '9')) c = '.';
  return out;
}

// The spreadsheet column of a chart's data (A the categories, B the first series...).
std::string ColumnName(std::size_t index) {
  std::string name;
  // Letters are base 26 without a zero, hence the increment first and the (index - 1) inside.
  // Index 25 becomes 26 and gives Z; index 26 becomes 27, gives A, leaves 26 / 26 = 1, and that
  // gives another A: AA.
  for (++index; index > 0; index = (index - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (index - 1) % 26));
  return name;
}

// Serves the chart's title and those of the axes alike, as they have the same element. With
// overlay 0 the title takes room of its own and does not cover the plot.
void AppendChartTitle(std::string& out, std::string_view title) {
  out += "<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>";
  AppendEscaped(out, title);
  out += "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
}

void AppendAxes(std::string& out, int category, int value, bool right, std::string_view xTitle,
                std::string_view yTitle) {
  // One category axis and one value axis that cross each other, each naming the other's id in
  // c:crossAx. The elements come in the order the chart schema prescribes, so a new one has to go
  // to its place in that order and not to the end.
  const std::string cat = std::to_string(category), val = std::to_string(value);
  out += "<c:catAx><c:axId val=\"" + cat +
         "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>";
  // The second pair needs a category axis too, since its value axis must cross one, but showing it
  // would print the categories twice: it is written as deleted and without a title.
  out += right ? "<c:delete val=\"1\"/>" : "<c:delete val=\"0\"/>";
  out += "<c:axPos val=\"b\"/>";
  if (!right && !xTitle.empty()) AppendChartTitle(out, xTitle);
  out += "<c:numFmt formatCode=\"General\" sourceLinked=\"0\"/><c:tickLblPos val=\"nextTo\"/>";
  out += "<c:crossAx val=\"" + val + "\"/><c:crosses val=\"autoZero\"/><c:auto val=\"1\"/>";
  out += "<c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/><c:noMultiLvlLbl val=\"0\"/>";
  out += "</c:catAx>";
  out += "<c:valAx><c:axId val=\"" + val +
         "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>";
  out += "<c:delete val=\"0\"/>";
  // Gridlines come from the left axis only; a second set at the steps of the right scale would run
  // between them.
  out += right ? "<c:axPos val=\"r\"/>" : "<c:axPos val=\"l\"/><c:majorGridlines/>";
  if (!yTitle.empty()) AppendChartTitle(out, yTitle);
  out += "<c:numFmt formatCode=\"General\" sourceLinked=\"0\"/><c:tickLblPos val=\"nextTo\"/>";
  out += "<c:crossAx val=\"" + cat + "\"/>";
  // Crossing the hidden category axis at its maximum is what puts the second value axis at the
  // right edge of the plot.
  out += right ? "<c:crosses val=\"max\"/>" : "<c:crosses val=\"autoZero\"/>";
  out += "<c:crossBetween val=\"between\"/></c:valAx>";
}

// The formulas name cells of a Sheet1, but Finish puts no workbook in the package: what is drawn
// comes from the cached points written beside each formula.
std::string ChartXml(const LineChart& chart) {
  std::string out(kXmlDeclaration);
  out +=
      "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"";
  out += kR;
  out += "\"><c:roundedCorners val=\"0\"/><c:chart>";
  if (!chart.title.empty()) AppendChartTitle(out, chart.title);
  // The value 1 for an untitled chart keeps word processors from making up a title out of the name
  // of a single series.
  out += "<c:autoTitleDeleted val=\"";
  out += chart.title.empty() ? "1" : "0";
  out += "\"/><c:plotArea><c:layout/>";
  const std::size_t count = chart.categories.size();
  // Row 1 of the sheet holds the series' names, so the data begin in row 2: three categories lie
  // in $A$2:$A$4.
  const std::string last = std::to_string(count + 1);
  // The title of the second axis is what switches that axis on. Without it every series is drawn
  // on the left axis, whatever its own `axis` says.
  const bool twoAxes = !chart.y2Title.empty();
  for (int axis = 0; axis < (twoAxes ? 2 : 1); ++axis) {
    out += "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>";
    for (std::size_t s = 0; s < chart.series.size(); ++s) {
      const LineSeries& series = chart.series[s];
      // Each pass takes the series of its own axis. An `axis` other than 1 counts as the left one,
      // so no series falls between the two passes.
      if ((twoAxes && series.axis == 1) != (axis == 1)) continue;
      // Column and index come from the place among all series, not among those of this axis: both
      // line charts share one numbering, and idx and order stay unique in the plot. Column A holds
      // the categories, hence s + 1: the first series is in B.
      const std::string column = ColumnName(s + 1), index = std::to_string(s);
      out += "<c:ser><c:idx val=\"" + index + "\"/><c:order val=\"" + index + "\"/>";
      out += "<c:tx><c:strRef><c:f>Sheet1!$" + column +
             "$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>";
      AppendEscaped(out, series.name);
      out += "</c:v></c:pt></c:strCache></c:strRef></c:tx>";
      // Each series its own colour, drawn as a line through its points.
      static constexpr std::string_view kColours[] = {"1F77B4", "D62728", "2CA02C",
                                                      "FF7F0E", "9467BD", "8C564B"};
      // Colours repeat after six: the seventh series has s = 6, 6 % 6 = 0, and takes the first
      // colour again.
      const std::string fill = "<a:solidFill><a:srgbClr val=\"" +
                               std::string(kColours[s % std::size(kColours)]) +
                               "\"/></a:solidFill>";
      out += "<c:spPr><a:ln w=\"22225\" cap=\"rnd\">" + fill + "<a:round/></a:ln></c:spPr>";
      out += "<c:marker><c:symbol val=\"circle\"/><c:size val=\"5\"/><c:spPr>" + fill + "<a:ln>" +
             fill + "</a:ln></c:spPr></c:marker>";
      out += "<c:cat><c:strRef><c:f>Sheet1!$A$2:$A$" + last + "</c:f><c:strCache><c:ptCount val=\"";
      out += std::to_string(count) + "\"/>";
      for (std::size_t i = 0; i < count; ++i) {
        out += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>";
        AppendEscaped(out, chart.categories[i]);
        out += "</c:v></c:pt>";
      }
      out += "</c:strCache></c:strRef></c:cat>";
      out += "<c:val><c:numRef><c:f>Sheet1!$" + column + "$2:$" + column + "$" + last +
             "</c:f><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"" +
             std::to_string(count) + "\"/>";
      // A value that is no number is left out: a gap in the line.
      for (std::size_t i = 0; i < std::min(count, series.values.size()); ++i) {
        // The point's index is still its category's and ptCount still counts all categories, so
        // the values after a gap stay above their own labels. Values beyond the last category are
        // dropped, and missing ones at the end are gaps as well.
        if (!std::isfinite(series.values[i])) continue;
        out += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + NumberText(series.values[i]) +
               "</c:v></c:pt>";
      }
      out += "</c:numCache></c:numRef></c:val><c:smooth val=\"0\"/></c:ser>";
    }
    out += "<c:marker val=\"1\"/>";
    // The ids must be those handed to AppendAxes below: 1001 with 1002 on the left, 1003 with 1004
    // on the right.
    out += axis == 0 ? "<c:axId val=\"1001\"/><c:axId val=\"1002\"/>"
                     : "<c:axId val=\"1003\"/><c:axId val=\"1004\"/>";
    out += "</c:lineChart>";
  }
  AppendAxes(out, 1001, 1002, false, chart.xTitle, chart.yTitle);
  if (twoAxes) AppendAxes(out, 1003, 1004, true, {}, chart.y2Title);
  out += "</c:plotArea><c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>";
  // The "gap" setting is what makes the points left out above break the line; other settings would
  // draw them as zero or bridge them.
  out += "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
  return out;
}

std::string Relationship(std::string_view id, std::string_view type, std::string_view target) {
  // The three texts go in unescaped, so they must hold nothing that needs escaping in an
  // attribute. The callers here pass constants and numbers only.
  std::string out = "<Relationship Id=\"";
  out += id;
  out += "\" Type=\"";
  out += type;
  out += "\" Target=\"";
  out += target;
  out += "\"/>";
  return out;
}

std::string Override(std::string_view part, std::string_view type) {
  // `type` is the tail of the content type, after the prefix common to all parts listed here;
  // `part` is an absolute name beginning with a slash, unlike the names given to the zip.
  std::string out = "<Override PartName=\"";
  out += part;
  out += "\" ContentType=\"application/vnd.openxmlformats-";
  out += type;
  out += "\"/>";
  return out;
}

// Thin single lines around a table and between its cells.
void AppendBorders(std::string& out) {
  // Written into the table style and into each table itself. The order of the sides is that of the
  // schema.
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    out += std::string("<w:") + side +
           " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
}

// A table cell of the given width: each line of the text a paragraph of its own.
void AppendCell(std::string& out, int width, std::string_view text, std::string_view paragraph,
                bool bold) {
  // `paragraph` is put in as ready XML, not escaped. The cell properties are closed with a literal
  // </w:tcPr>, which SpanRow searches for.
  out += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(width) + "\" w:type=\"dxa\"/></w:tcPr>";
  // The body runs at least once, because a cell must hold a paragraph: an empty text gives one
  // empty paragraph. A break at the end counts too, so "a\n" gives two paragraphs, the second one
  // empty.
  for (;;) {
    const std::size_t br = text.find_first_of("\r\n");
    out += "<w:p><w:pPr>";
    out += paragraph;
    out += "</w:pPr>";
    AppendRun(out, text.substr(0, br), bold);
    out += "</w:p>";
    if (br == std::string_view::npos) break;
    // Cuts off the line just written with its break, two characters for CR LF and one for a lone
    // CR or LF. "a\r\n\r\nb" thus gives a, an empty paragraph and b.
    text.remove_prefix(br + (text.substr(br, 2) == "\r\n" ? 2 : 1));
  }
  out += "</w:tc>";
}

std::string StylesXml(std::string_view language) {
  // The language comes from the caller and goes into attribute values, hence the escaping.
  std::string lang;
  AppendEscaped(lang, language);
  std::string font;
  AppendEscaped(font, kFont);
  std::string out(kXmlDeclaration);
  out += "<w:styles xmlns:w=\"";
  out += kW;
  out += "\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" +
         font + "\" w:eastAsia=\"" + font + "\" w:cs=\"" + font + "\"/>";
  // Font sizes here are in half points and spacings in twentieths of a point: 24 is 12 pt, the 20
  // of tables and small text is 10 pt, and a spacing of 120 is 6 pt.
  out += "<w:sz w:val=\"24\"/><w:szCs w:val=\"24\"/><w:lang w:val=\"" + lang + "\" w:eastAsia=\"" +
         lang + "\" w:bidi=\"" + lang + "\"/></w:rPr></w:rPrDefault>";
  out += "<w:pPrDefault><w:pPr><w:spacing w:after=\"120\" w:line=\"240\" w:lineRule=\"auto\"/>";
  out += "</w:pPr></w:pPrDefault></w:docDefaults>";
  out +=
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/>"
      "<w:qFormat/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
      "<w:pPr><w:keepNext/><w:spacing w:after=\"240\"/><w:jc w:val=\"center\"/></w:pPr>"
      "<w:rPr><w:b/><w:bCs/><w:sz w:val=\"32\"/><w:szCs w:val=\"32\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
      "<w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/><w:outlineLvl w:val=\"0\"/>"
      "</w:pPr><w:rPr><w:b/><w:bCs/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Small\"><w:name w:val=\"Small\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:qFormat/><w:pPr><w:spacing w:after=\"0\"/></w:pPr>"
      "<w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr></w:style>"
      "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\">"
      "<w:name w:val=\"Normal Table\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/>"
      "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar>"
      "<w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"85\" w:type=\"dxa\"/>"
      "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"85\" w:type=\"dxa\"/>"
      "</w:tblCellMar></w:tblPr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
      "<w:basedOn w:val=\"TableNormal\"/><w:pPr><w:spacing w:after=\"0\"/></w:pPr>"
      "<w:rPr><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr><w:tblPr><w:tblBorders>";
  // The borders go inside the w:tblBorders element that the text above leaves open and the next
  // line closes.
  AppendBorders(out);
  out += "</w:tblBorders></w:tblPr></w:style></w:styles>";
  return out;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text);
  return out;
}

struct Writer::State {
  State(Sink s, std::string l, bool d)
      : sink(std::move(s)), language(std::move(l)), deflate(d), document(d) {}

  // Every piece of the body passes here. After Finish it is dropped, since the part is closed by
  // then and its XML complete.
  void Write(std::string_view xml) {
    if (!finished) document.Write(xml);
  }
  bool Open() const { return !finished; }

  Sink sink;
  std::string language;
  bool deflate;
  zip::Part document;
  // Null until BeginCustomXml; Finish takes null as "no custom data" and then leaves out its
  // parts, content type and relationships together.
  std::unique_ptr<zip::Part> custom;
  // The finished XML of each chart, in the order of the calls. The chart at place i is chart i + 1
  // in its part's name, its content type and its relationship id, so nothing may be removed or
  // reordered here.
  std::vector<std::string> charts;
  // A copy of the columns of the open table, because BeginTable gets only a view of the caller's
  // and Row needs them later.
  std::vector<Column> columns;
  std::vector<std::string> cellParagraphs;  // the paragraph properties of each column's cells
  bool inTable = false;
  // True while the last thing in the body is a table; Finish asks it. Each method that writes a
  // paragraph has to clear it.
  bool afterTable = false;
  bool finished = false;
  std::string result;  // what Finish returned
  std::string title, created;
  std::string scratch;  // one row's XML, its memory kept from row to row
};

Writer::Writer(Sink sink, std::string language, bool deflate)
    : state_(std::make_unique<State>(std::move(sink), std::move(language), deflate)) {
  // Opens the document and its body, which stay open until Finish. The prefixes declared here are
  // those used in the body: r for a chart's relationship id, wp, a and c for its drawing.
  std::string out(kXmlDeclaration);
  out += "<w:document xmlns:w=\"";
  out += kW;
  out += "\" xmlns:r=\"";
  out += kR;
  out +=
      "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><w:body>";
  state_->Write(out);
}

// Defined where State is complete, as deleting it requires. It does not call Finish: the sink is
// used there alone, so a writer dropped before it has put nothing into the sink.
Writer::~Writer() = default;

void Writer::Paragraph(std::string_view text, Style style, std::string_view bold) {
  State& s = *state_;
  if (!s.Open()) return;
  // A paragraph cannot stand between the rows of a table, so an open table is ended first.
  // Section, Chart, BeginTable and Finish do the same, and a caller need not call EndTable before
  // them.
  if (s.inTable) EndTable();
  std::string& out = s.scratch;
  out = "<w:p>";
  if (style != Style::Normal) {
    out += "<w:pPr><w:pStyle w:val=\"";
    out += StyleId(style);
    out += "\"/></w:pPr>";
  }
  // The bold part comes first although it is the last parameter: it is a lead-in such as a label
  // before its value. Any blank between the two must be in one of the texts.
  AppendRun(out, bold, true);
  AppendRun(out, text, false);
  out += "</w:p>";
  s.Write(out);
  s.afterTable = false;
}

void Writer::Section(Orientation current) {
  State& s = *state_;
  if (!s.Open()) return;
  if (s.inTable) EndTable();
  // Section properties inside a paragraph end the section made up of everything before it.
  // `current` is therefore the orientation of the pages already written, not of those to come; the
  // last section gets its own from Finish.
  std::string out = "<w:p><w:pPr>";
  AppendSectionProperties(out, current);
  out += "</w:pPr></w:p>";
  s.Write(out);
  s.afterTable = false;
}

void Writer::BeginTable(std::span<const Column> columns, std::string_view caption) {
  State& s = *state_;
  if (!s.Open()) return;
  if (s.inTable) EndTable();
  // The table before has been ended already and `inTable` stays false, so rows sent after this are
  // dropped until the next table begins.
  if (columns.empty()) return;  // a table needs a column: nothing to write
  s.columns.assign(columns.begin(), columns.end());
  s.cellParagraphs.clear();
  for (const Column& c : columns)
    s.cellParagraphs.push_back("<w:jc w:val=\"" + std::string(AlignValue(c.align)) + "\"/>");
  s.inTable = true;
  // With the fixed layout the widths are taken as given and not fitted to the contents, so the
  // table's width has to be the sum of its columns'.
  int total = 0;
  for (const Column& c : columns) total += c.width;
  std::string out = "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"";
  out += std::to_string(total);
  out += "\" w:type=\"dxa\"/><w:tblBorders>";
  AppendBorders(out);
  out +=
      "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblLook w:val=\"04A0\" w:firstRow=\"1\" "
      "w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" w:noHBand=\"1\" w:noVBand=\"1\"/>";
  // The caption is not printed in the page; it is the name by which TableTexts finds the table
  // again.
  out += "<w:tblCaption w:val=\"";
  AppendEscaped(out, caption);
  out += "\"/></w:tblPr><w:tblGrid>";
  for (const Column& c : columns) out += "<w:gridCol w:w=\"" + std::to_string(c.width) + "\"/>";
  out += "</w:tblGrid>";
  s.Write(out);
  // The heading row, repeated at the top of every page.
  std::string& row = s.scratch;
  row = "<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>";
  // The keepNext of the heading's paragraphs holds the heading on the page of the first row, so
  // that it does not stay alone at the foot of a page.
  for (const Column& c : columns)
    AppendCell(row, c.width, c.heading, "<w:keepNext/><w:jc w:val=\"center\"/>", true);
  row += "</w:tr>";
  s.Write(row);
}

void Writer::Row(std::span<const std::string> cells, bool bold) {
  State& s = *state_;
  // A row outside a table is dropped without a word, which also covers the rows of a table that
  // had no columns.
  if (!s.Open() || !s.inTable) return;
  std::string& row = s.scratch;
  row = "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
  // As many cells as the table has columns: missing ones empty.
  for (std::size_t i = 0; i < s.columns.size(); ++i) {
    // The loop goes by the table's columns, so cells beyond them are ignored and each row fits the
    // grid.
    AppendCell(row, s.columns[i].width,
               i < cells.size() ? std::string_view(cells[i]) : std::string_view(),
               s.cellParagraphs[i], bold);
  }
  row += "</w:tr>";
  s.Write(row);
}

void Writer::SpanRow(std::string_view text, bool bold) {
  State& s = *state_;
  if (!s.Open() || !s.inTable || s.columns.empty()) return;
  int width = 0;
  // A cell that spans columns states the width of all of them together.
  for (const Column& c : s.columns) width += c.width;
  std::string& row = s.scratch;
  row = "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
  std::string cell;
  AppendCell(cell, width, text, "<w:jc w:val=\"left\"/>", bold);
  // The one cell spans every column of the table's grid.
  const std::string span = "<w:gridSpan w:val=\"" + std::to_string(s.columns.size()) + "\"/>";
  // Inserted at the end of the cell's properties, after the width, as the schema orders them. The
  // first </w:tcPr> is the right one: it comes before the text, and in the text every '<' is
  // escaped. Changing how AppendCell writes that tag would break this search.
  cell.insert(cell.find("</w:tcPr>"), span);
  row += cell;
  row += "</w:tr>";
  s.Write(row);
}

void Writer::EndTable() {
  State& s = *state_;
  if (!s.Open() || !s.inTable) return;
  s.Write("</w:tbl>");
  s.inTable = false;
  // Remembered because the body may not simply end here; see Finish.
  s.afterTable = true;
}

void Writer::Chart(const LineChart& chart) {
  State& s = *state_;
  if (!s.Open()) return;
  if (s.inTable) EndTable();
  // Only a reference goes into the body; the chart's own XML waits in memory for Finish, as the
  // document part is still being written.
  s.charts.push_back(ChartXml(chart));
  // Taken after the chart is added, so the first is 1. The number serves as the drawing's id,
  // which must be unique in the document, and in rIdChart1, which Finish ties to
  // charts/chart1.xml.
  const std::string n = std::to_string(s.charts.size());
  std::string out = "<w:p><w:pPr><w:keepLines/></w:pPr><w:r><w:drawing>";
  out += "<wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"" +
         std::to_string(kChartWidth) + "\" cy=\"" + std::to_string(kChartHeight) + "\"/>";
  out += "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"" + n +
         "\" name=\"Chart " + n + "\" descr=\"";
  // The title is also the description of the picture, which screen readers read out.
  AppendEscaped(out, chart.title);
  out +=
      "\"/><wp:cNvGraphicFramePr/><a:graphic><a:graphicData "
      "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart r:id=\"rIdChart" +
      n + "\"/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
  s.Write(out);
  s.afterTable = false;
}

void Writer::Properties(std::string_view title, std::string_view createdUtc) {
  // Only kept for Finish, so the order relative to the body does not matter; a later call replaces
  // both values, and one after Finish has no effect. The time is written as W3CDTF without a
  // check, so it must come in a form like 2000-01-31T12:00:00Z.
  state_->title = title;
  state_->created = createdUtc;
}

void Writer::BeginCustomXml() {
  State& s = *state_;
  // A second call keeps the data begun by the first instead of starting anew.
  if (!s.Open() || s.custom) return;
  s.custom = std::make_unique<zip::Part>(s.deflate);
}

void Writer::CustomXml(std::string_view xml) {
  State& s = *state_;
  // Passed on as it is, unescaped: the caller's pieces together must make one well-formed
  // document. As it has a part of its own, it can be written in turns with the body.
  if (s.Open() && s.custom) s.custom->Write(xml);
}

std::string Writer::Finish(Orientation last) {
  State& s = *state_;
  // A second call writes nothing more and gives the outcome of the first, be it an error or not.
  if (s.finished) return s.result;
  if (s.inTable) EndTable();
  std::string out;
  // A table is followed by a paragraph, as word processors expect at the end of a body.
  if (s.afterTable) out += "<w:p/>";
  AppendSectionProperties(out, last);
  out += "</w:body></w:document>";
  s.Write(out);
  // Set only after the body's last piece, which Write would otherwise drop, and before anything
  // can fail, so that a failed document takes no more content either.
  s.finished = true;
  std::string error = s.document.Close();
  if (s.custom && error.empty()) error = s.custom->Close();
  // Both parts are closed before the zip is begun, so an error here leaves the sink untouched.
  if (!error.empty()) return s.result = error;

  // The common base of the relationship types below; the core properties are the exception and use
  // the package's own base.
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string types(kXmlDeclaration);
  types +=
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  types += Override("/word/document.xml", "officedocument.wordprocessingml.document.main+xml");
  types += Override("/word/styles.xml", "officedocument.wordprocessingml.styles+xml");
  types += Override("/word/settings.xml", "officedocument.wordprocessingml.settings+xml");
  for (std::size_t i = 1; i <= s.charts.size(); ++i)
    types += Override("/word/charts/chart" + std::to_string(i) + ".xml",
                      "officedocument.drawingml.chart+xml");
  // Only the properties need an entry: item1.xml itself is covered by the default for the
  // extension xml.
  if (s.custom)
    types += Override("/customXml/itemProps1.xml", "officedocument.customXmlProperties+xml");
  types += Override("/docProps/core.xml", "package.core-properties+xml");
  types += Override("/docProps/app.xml", "officedocument.extended-properties+xml");
  types += "</Types>";

  std::string rels(kXmlDeclaration);
  rels += "<Relationships xmlns=\"";
  rels += kPackageRelationships;
  rels += "\">";
  // Targets are relative to the folder of the part they belong to. These belong to the package, so
  // they start at its root.
  rels += Relationship("rId1", ns + "officeDocument", "word/document.xml");
  rels += Relationship("rId2", std::string(kPackageRelationships) + "/metadata/core-properties",
                       "docProps/core.xml");
  rels += Relationship("rId3", ns + "extended-properties", "docProps/app.xml");
  rels += "</Relationships>";

  std::string documentRels(kXmlDeclaration);
  documentRels += "<Relationships xmlns=\"";
  documentRels += kPackageRelationships;
  documentRels += "\">";
  // These belong to word/document.xml, so targets are relative to word/: plain names for its
  // neighbours, and "../" to reach customXml.
  documentRels += Relationship("rIdStyles", ns + "styles", "styles.xml");
  documentRels += Relationship("rIdSettings", ns + "settings", "settings.xml");
  for (std::size_t i = 1; i <= s.charts.size(); ++i)
    documentRels += Relationship("rIdChart" + std::to_string(i), ns + "chart",
                                 "charts/chart" + std::to_string(i) + ".xml");
  if (s.custom)
    documentRels += Relationship("rIdCustom1", ns + "customXml", "../customXml/item1.xml");
  documentRels += "</Relationships>";

  std::string lang;
  AppendEscaped(lang, s.language);
  std::string settings(kXmlDeclaration);
  settings += "<w:settings xmlns:w=\"";
  settings += kW;
  settings +=
      "\"><w:defaultTabStop w:val=\"709\"/><w:characterSpacingControl w:val=\"doNotCompress\"/>";
  // Without this setting Word takes the file for one of an old version and opens it in
  // compatibility mode.
  settings +=
      "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
      "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>";
  settings += "<w:themeFontLang w:val=\"" + lang + "\"/></w:settings>";

  std::string core(kXmlDeclaration);
  core +=
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  // An empty title or time is left out, not written as an empty element; an empty date would not
  // be a valid W3CDTF value.
  if (!s.title.empty()) core += "<dc:title>" + Escaped(s.title) + "</dc:title>";
  core += "<dc:creator>tgdelta</dc:creator><dc:language>" + lang + "</dc:language>";
  if (!s.created.empty())
    core +=
        "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + Escaped(s.created) + "</dcterms:created>";
  core += "</cp:coreProperties>";

  std::string app(kXmlDeclaration);
  app +=
      "<Properties "
      "xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
      "<Application>tgdelta</Application></Properties>";

  zip::Writer zip(s.sink);
  zip.Add("[Content_Types].xml", types, s.deflate);
  zip.Add("_rels/.rels", rels, s.deflate);
  // The body is already compressed, so its part is handed over as it is; the overloads with a text
  // take the small parts. Each name must match its relationships and content types above.
  zip.Add("word/document.xml", s.document);
  zip.Add("word/styles.xml", StylesXml(s.language), s.deflate);
  zip.Add("word/settings.xml", settings, s.deflate);
  zip.Add("word/_rels/document.xml.rels", documentRels, s.deflate);
  for (std::size_t i = 0; i < s.charts.size(); ++i)
    zip.Add("word/charts/chart" + std::to_string(i + 1) + ".xml", s.charts[i], s.deflate);
  if (s.custom) {
    // The item's identity (a GUID) from its bytes: the same data, the same identity.
    const std::uint32_t a = s.custom->crc(), b = Crc32("b", a), c = Crc32("c", b),
                        d = Crc32("d", c);
    char id[40];
    // The four 32-bit values fill the 128 bits of the form 8-4-4-4-12: a, the two halves of b, the
    // two halves of c, and d at the end. With braces and hyphens that is 38 characters, 39 with
    // the closing zero, within the 40 of the buffer.
    std::snprintf(id, sizeof id, "{%08X-%04X-%04X-%04X-%04X%08X}", static_cast<unsigned>(a),
                  static_cast<unsigned>(b >> 16), static_cast<unsigned>(b & 0xFFFF),
                  static_cast<unsigned>(c >> 16), static_cast<unsigned>(c & 0xFFFF),
                  static_cast<unsigned>(d));
    zip.Add("customXml/item1.xml", *s.custom);
    std::string props(kXmlDeclaration);
    props += "<ds:datastoreItem ds:itemID=\"";
    props += id;
    props +=
        "\" xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\">"
        "<ds:schemaRefs/></ds:datastoreItem>";
    zip.Add("customXml/itemProps1.xml", props, s.deflate);
    std::string itemRels(kXmlDeclaration);
    itemRels += "<Relationships xmlns=\"";
    itemRels += kPackageRelationships;
    itemRels += "\">";
    // Ties the item to its properties, where the identity is. The target is relative to
    // customXml/.
    itemRels += Relationship("rId1", ns + "customXmlProps", "itemProps1.xml");
    itemRels += "</Relationships>";
    zip.Add("customXml/_rels/item1.xml.rels", itemRels, s.deflate);
  }
  zip.Add("docProps/core.xml", core, s.deflate);
  zip.Add("docProps/app.xml", app, s.deflate);
  return s.result = zip.Finish();
}

Entry ReadEntry(std::string_view zip, std::string_view name) {
  zip::Read read = zip::ReadEntry(zip, name);
  return Entry{std::move(read.data), std::move(read.error)};
}

// Character data or an attribute value with its references replaced.
std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      const std::size_t next = text.find('&', i);
      // Text without references is copied in whole stretches up to the next '&' or the end.
      const std::size_t end = next == std::string_view::npos ? text.size() : next;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const std::size_t semicolon = text.find(';', i);
    // A '&' with no semicolon within 12 characters is no reference and stays as it is, and reading
    // goes on right behind it. The limit leaves room for the longest usual references: in
    // &#1114111; the semicolon is 9 away.
    if (semicolon == std::string_view::npos || semicolon - i > 12) {
      out += '&';
      ++i;
      continue;
    }
    const std::string_view ref = text.substr(i + 1, semicolon - i - 1);
    if (ref == "amp") {
      out += '&';
    } else if (ref == "lt") {
      out += '<';
    } else if (ref == "gt") {
      out += '>';
    } else if (ref == "quot") {
      out += '"';
    } else if (ref == "apos") {
      out += '\'';
    } else if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      std::uint32_t c = 0;
      // At least one digit is needed: for "#x" alone the size is 2, not above 2, and the result is
      // the replacement character.
      bool ok = ref.size() > (hex ? 2u : 1u);
      for (const char d : ref.substr(hex ? 2 : 1)) {
        int v = d >= '0' && d <= '9'          ? d - '0'
                : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                              : -1;
        // Checked before the multiplication: c is then at most 0x10FFFF, and 16 times that plus 15
        // still fits 32 bits. A value that passes the limit with its last digit is refused by
        // IsXmlChar below. &#x394; runs through 3, 57 and 916, which is U+0394, Δ.
        if (v < 0 || c > 0x10FFFF) {
          ok = false;
          break;
        }
        c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
      }
      if (ok && IsXmlChar(c))
        AppendUtf8(out, c);
      else
        out += kReplacement;
    } else {
      out.append(text.substr(i, semicolon - i + 1));  // an entity of its own: left as written
    }
    i = semicolon + 1;
  }
  return out;
}

// The value of the attribute `name` of a tag ("" when it has none), attributes in any order.
std::string Attribute(std::string_view attributes, std::string_view name) {
  std::size_t i = 0;
  while (i < attributes.size()) {
    // The slash is skipped as well, in case one is left over from an empty tag.
    while (i < attributes.size() &&
           std::string_view(" \t\r\n/").find(attributes[i]) != std::string_view::npos)
      ++i;
    const std::size_t eq = attributes.find('=', i);
    if (eq == std::string_view::npos) break;
    std::string_view key = attributes.substr(i, eq - i);
    while (!key.empty() && std::string_view(" \t\r\n").find(key.back()) != std::string_view::npos)
      key.remove_suffix(1);
    std::size_t q = eq + 1;
    while (q < attributes.size() &&
           std::string_view(" \t\r\n").find(attributes[q]) != std::string_view::npos)
      ++q;
    // A value without quotes ends the search, and the result is the same "" as for a missing
    // attribute.
    if (q >= attributes.size() || (attributes[q] != '"' && attributes[q] != '\'')) break;
    const std::size_t close = attributes.find(attributes[q], q + 1);
    if (close == std::string_view::npos) break;
    // The whole name is compared, prefix included, so "w:val" is not found in "w:value". Each
    // value is stepped over to its closing quote, so an '=' or a name inside a value does not
    // mislead.
    if (key == name) return Unescaped(attributes.substr(q + 1, close - q - 1));
    i = close + 1;
  }
  return {};
}

namespace {

// One tag of the document: its name, attributes (as written), whether it closes or is empty.
struct Tag {
  // Both views point into the XML being read and hold no copy, so a tag must not outlive it.
  std::string_view name;
  std::string_view attributes;
  bool closing = false;
  bool empty = false;
};

// A table being read: its caption, its rows so far and where in them the reading is.
struct TableReading {
  std::string caption;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::vector<std::string> paragraphs;  // of the cell being read
  std::string paragraph;
  bool inProperties = false;
  bool inRow = false;
  bool inCell = false;
  bool inParagraph = false;
  // How many w:r are open. Tabs and breaks count only inside a run, as the same tag names have
  // other uses outside one.
  int runs = 0;
  bool inText = false;

  // Each End method does nothing when its level is not open and first ends the levels inside it. A
  // missing closing tag thus loses no text, and the callers need not check.
  void EndParagraph() {
    if (!inParagraph) return;
    paragraphs.push_back(std::move(paragraph));
    paragraph.clear();
    inParagraph = false;
    inText = false;
    runs = 0;
  }
  void EndCell() {
    if (!inCell) return;
    EndParagraph();
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
      // The reverse of AppendCell: the paragraphs of a cell become the lines of its text, joined
      // by LF whatever break was written.
      if (i > 0) text += '\n';
      text += paragraphs[i];
    }
    row.push_back(std::move(text));
    paragraphs.clear();
    inCell = false;
  }
  void EndRow() {
    if (!inRow) return;
    EndCell();
    rows.push_back(std::move(row));
    row.clear();
    inRow = false;
  }
};

}  // namespace

namespace {

// The rows of the first table `wanted` takes (by its caption and its rows), none when no table
// is taken.
template <class Wanted>
std::vector<std::vector<std::string>> FindTable(std::string_view xml, Wanted wanted) {
  // The open tables, the innermost last. Tags and text go to that one, so a table nested in a cell
  // adds nothing to the cell's text. A nested table also ends first and is offered to `wanted`
  // before the one around it.
  std::vector<TableReading> tables;
  std::size_t i = 0;
  while (i < xml.size()) {
    const std::size_t lt = xml.find('<', i);
    const std::size_t textEnd = lt == std::string_view::npos ? xml.size() : lt;
    // Only text within w:t counts; the line breaks and indents between tags, which an editor may
    // add, are passed over.
    if (!tables.empty() && tables.back().inText && textEnd > i)
      tables.back().paragraph += Unescaped(xml.substr(i, textEnd - i));
    if (lt == std::string_view::npos) break;
    const std::string_view rest = xml.substr(lt);
    if (rest.starts_with("<!--")) {
      const std::size_t end = xml.find("-->", lt + 4);
      i = end == std::string_view::npos ? xml.size() : end + 3;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      const std::size_t end = xml.find("]]>", lt + 9);
      const std::size_t stop = end == std::string_view::npos ? xml.size() : end;
      // Character data in CDATA is literal, so it is appended without replacing references.
      if (!tables.empty() && tables.back().inText)
        tables.back().paragraph.append(xml.substr(lt + 9, stop - lt - 9));
      i = end == std::string_view::npos ? xml.size() : end + 3;
      continue;
    }
    if (rest.starts_with("<?") || rest.starts_with("<!")) {
      const std::size_t end = xml.find('>', lt);
      i = end == std::string_view::npos ? xml.size() : end + 1;
      continue;
    }
    // The tag's end: the first '>' outside a quoted attribute value.
    std::size_t end = lt + 1;
    // The quote that is open, or 0. A '>' may stand unescaped in an attribute value, such as a
    // caption, and must not end the tag there.
    char quote = 0;
    for (; end < xml.size(); ++end) {
      const char c = xml[end];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    // A tag cut off by the end of the text stops the reading; a table still open then is not
    // returned.
    if (end >= xml.size()) break;
    Tag tag;
    std::string_view inside = xml.substr(lt + 1, end - lt - 1);
    i = end + 1;
    if (!inside.empty() && inside.front() == '/') {
      tag.closing = true;
      inside.remove_prefix(1);
    }
    if (!inside.empty() && inside.back() == '/') {
      tag.empty = true;
      inside.remove_suffix(1);
    }
    const std::size_t nameEnd = inside.find_first_of(" \t\r\n");
    tag.name = inside.substr(0, nameEnd);
    if (nameEnd != std::string_view::npos) tag.attributes = inside.substr(nameEnd);
    const bool opening = !tag.closing;
    // An empty tag both opens and closes. So <w:p/> in a cell runs through both steps below and
    // adds an empty paragraph, and <w:tc/> adds an empty cell.
    const bool closes = tag.closing || tag.empty;

    if (tag.name == "w:tbl") {
      if (opening && !tag.empty) {
        tables.emplace_back();
      } else if (tag.closing && !tables.empty()) {
        TableReading& t = tables.back();
        t.EndRow();
        // Asked only when the table is complete, since a caller may judge by its rows. The first
        // one taken ends the reading, and the rest of the document is not looked at.
        if (wanted(t.caption, t.rows)) return std::move(t.rows);
        tables.pop_back();
      }
      continue;
    }
    if (tables.empty()) continue;
    TableReading& t = tables.back();
    if (tag.name == "w:tblPr" && !t.inRow) {
      if (opening) t.inProperties = true;
      if (closes) t.inProperties = false;
    } else if (tag.name == "w:tblCaption" && t.inProperties && opening) {
      t.caption = Attribute(tag.attributes, "w:val");
    } else if (tag.name == "w:tr") {
      if (opening) {
        // A new row ends one left open, and the same goes for cells and paragraphs below.
        t.EndRow();
        t.inRow = true;
      }
      if (closes) t.EndRow();
    } else if (tag.name == "w:tc" && t.inRow) {
      if (opening) {
        t.EndCell();
        t.inCell = true;
      }
      if (closes) t.EndCell();
    } else if (tag.name == "w:p" && t.inCell) {
      if (opening) {
        t.EndParagraph();
        t.inParagraph = true;
      }
      if (closes) t.EndParagraph();
    } else if (!t.inParagraph) {
      // The tags below matter only within a paragraph of a cell.
      continue;
    } else if (tag.name == "w:r") {
      if (opening && !tag.empty) ++t.runs;
      if (tag.closing && t.runs > 0) --t.runs;
    } else if (tag.name == "w:t") {
      t.inText = opening && !tag.empty;
    } else if (t.runs > 0 && opening && tag.name == "w:tab") {
      // The condition on runs keeps out the w:tab elements in a paragraph's properties, which
      // define tab stops and are no characters of the text.
      t.paragraph += '\t';
    } else if (t.runs > 0 && opening && (tag.name == "w:br" || tag.name == "w:cr")) {
      const std::string type = Attribute(tag.attributes, "w:type");
      // Breaks of a page or a column have another type and are no part of the text; a w:br without
      // a type is a line break.
      if (type.empty() || type == "textWrapping") t.paragraph += '\n';
    }
  }
  return {};
}

}  // namespace

std::vector<std::vector<std::string>> TableTexts(std::string_view xml, std::string_view caption) {
  // The caption takes the way through the file: bytes that are no UTF-8, or characters XML
  // forbids, become the same replacement characters the writer put there, and the comparison still
  // holds.
  const std::string name = Unescaped(Escaped(caption));
  return FindTable(xml, [&](const std::string& c, const std::vector<std::vector<std::string>>&) {
    return c == name;
  });
}

std::vector<std::vector<std::string>> TableWithHeading(std::string_view xml,
                                                       std::span<const std::string> heading) {
  return FindTable(xml, [&](const std::string&, const std::vector<std::vector<std::string>>& rows) {
    // The first row must equal the heading in number and text of its cells, not merely begin with
    // it. The test for no rows has to come first, as front() needs one. The rows returned include
    // the heading.
    return !rows.empty() &&
           std::equal(rows.front().begin(), rows.front().end(), heading.begin(), heading.end());
  });
}

}  // namespace tgdelta::record::docx
