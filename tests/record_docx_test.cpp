// The word-processing document: texts escaped so that no typed text breaks the XML, the zip
// read back part by part (also as other programs write zips, and damaged), the tables found by
// caption as a word processor may rewrite them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "record/crc32.h"
#include "record/docx.h"
#include "record/texts.h"
#include "record/zip.h"

namespace {

using namespace tgdelta::record;
using namespace tgdelta::record::docx;

// U+FFFD in UTF-8: three bytes that stand for one replacement in the expected texts.
const std::string kFffd = "\xEF\xBF\xBD";

// --- A strict check of XML 1.0 well-formedness, enough for the parts written here. -----------

bool IsNameChar(char c) {
  // isalnum is undefined for negative values, hence the cast. Bytes from 0x80 up pass without a
  // closer look, because WellFormed has checked the UTF-8 before it reads names.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '_' || c == '-' ||
         c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// The characters of XML 1.0 (its production Char).
bool IsXmlChar(unsigned long c) {
  // The gaps between the ranges shut out the control characters below 0x20 other than tab, LF and
  // CR, the surrogates D800 to DFFF, and FFFE and FFFF.
  return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// "" when `xml` is well-formed, else where and why not.
std::string WellFormed(std::string_view xml) {
  // Every character a UTF-8 one XML allows.
  for (std::size_t i = 0; i < xml.size();) {
    // A first pass decodes the whole text, so that the second one below can work on bytes without
    // meeting a broken sequence.
    const auto b = static_cast<unsigned char>(xml[i]);
    std::uint32_t c = b;
    // The lead byte gives the length. 0 refuses stray continuation bytes (80 to BF), the leads C0
    // and C1, which could start nothing but overlong forms, and F5 upwards, which lies beyond
    // U+10FFFF.
    std::size_t n = b < 0x80                ? 1
                    : b >= 0xC2 && b < 0xE0 ? 2
                    : b >= 0xE0 && b < 0xF0 ? 3
                    : b >= 0xF0 && b < 0xF5 ? 4
                                            : 0;
    if (n == 0 || i + n > xml.size()) return "bad UTF-8 at " + std::to_string(i);
    // The mask keeps the payload bits of the lead byte. For "№", E2 84 96, n is 3 and the mask 0F:
    // c starts as 2, becomes 84 and ends as 2116 (hex).
    if (n > 1) c = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(xml[i + k]);
      if ((t & 0xC0) != 0x80) return "bad UTF-8 at " + std::to_string(i);
      c = c << 6 | (t & 0x3F);
    }
    // Two-byte forms need no test here, since C0 and C1 were refused above. E0 80 AF decodes to
    // 2F, below 800, and is refused as overlong.
    const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
    if (overlong || !IsXmlChar(c)) return "character not allowed at " + std::to_string(i);
    i += n;
  }
  // The length counts both '&' and ';', so a caller adds it to its position to land behind the
  // reference: "&lt;" gives 4.
  const auto reference = [&](std::size_t at) {  // at the '&': its length, or 0
    const std::size_t semicolon = xml.find(';', at);
    // The next ';' may lie far behind a bare '&'; the text between is then neither a known name
    // nor a number, and the result is 0.
    if (semicolon == std::string_view::npos) return std::size_t{0};
    const std::string_view ref = xml.substr(at + 1, semicolon - at - 1);
    static const std::set<std::string_view> kNamed = {"amp", "lt", "gt", "quot", "apos"};
    if (kNamed.count(ref) != 0) return semicolon - at + 1;
    if (ref.size() < 2 || ref[0] != '#') return std::size_t{0};
    const bool hex = ref[1] == 'x';
    const std::string digits(ref.substr(hex ? 2 : 1));
    if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                              std::string::npos)
      return std::size_t{0};
    const unsigned long c = std::stoul(digits, nullptr, hex ? 16 : 10);
    // A numeric reference must name a character XML allows: "&#9;" gives 4, "&#1;" gives 0,
    // although its digits are in order.
    return IsXmlChar(c) ? semicolon - at + 1 : std::size_t{0};
  };
  // The names of the elements not yet closed, innermost last. They are views into xml, so nothing
  // is copied.
  std::vector<std::string_view> open;
  int roots = 0;
  std::size_t i = 0;
  // The declaration is accepted at the very start alone. Later "<!" or "<?" ends as "bad tag",
  // since no name follows the '<': comments, CDATA and processing instructions are outside what
  // this check takes.
  if (xml.starts_with("<?xml")) {
    const std::size_t end = xml.find("?>");
    if (end == std::string_view::npos) return "unended declaration";
    i = end + 2;
  }
  while (i < xml.size()) {
    if (xml[i] != '<') {
      if (xml[i] == '&') {
        const std::size_t n = reference(i);
        if (n == 0) return "bad reference at " + std::to_string(i);
        i += n;
        continue;
      }
      // XML forbids this sequence in text even though a lone '>' is allowed, which is why Escaped
      // is expected to turn "]]>" into "]]&gt;".
      if (xml.substr(i, 3) == "]]>") return "]]> in text at " + std::to_string(i);
      // With no element open, before or after the root, plain text may consist of blanks and line
      // ends but nothing else.
      if (open.empty() && std::string_view(" \t\r\n").find(xml[i]) == std::string_view::npos)
        return "text outside the root at " + std::to_string(i);
      ++i;
      continue;
    }
    const bool closing = i + 1 < xml.size() && xml[i + 1] == '/';
    std::size_t p = i + (closing ? 2 : 1);
    const std::size_t nameStart = p;
    while (p < xml.size() && IsNameChar(xml[p])) ++p;
    const std::string_view name = xml.substr(nameStart, p - nameStart);
    if (name.empty()) return "bad tag at " + std::to_string(i);
    if (closing) {
      // An end tag must match the innermost open element, so both "<a></b>" and crossed tags like
      // "<a><b></a>" stop here.
      if (open.empty() || open.back() != name) return "mismatched </" + std::string(name) + ">";
      open.pop_back();
      while (p < xml.size() && xml[p] == ' ') ++p;
      if (p >= xml.size() || xml[p] != '>') return "bad end tag at " + std::to_string(i);
      i = p + 1;
      continue;
    }
    // Filled afresh for each start tag; a failed insert below reveals an attribute given twice.
    std::set<std::string_view> attributes;
    // Each round skips blanks, then either stops at the end of the tag or reads one key with its
    // quoted value. On leaving, p stands on '>' or on the '/' of "/>", which the code after the
    // loop tells apart.
    for (;;) {
      const std::size_t before = p;
      while (p < xml.size() && std::string_view(" \t\r\n").find(xml[p]) != std::string_view::npos)
        ++p;
      if (p >= xml.size()) return "unended tag";
      if (xml[p] == '>' || xml.substr(p, 2) == "/>") break;
      // p has not moved, so the attribute touches what precedes it, as in a="1"b="2".
      if (p == before) return "no blank before an attribute at " + std::to_string(p);
      const std::size_t keyStart = p;
      while (p < xml.size() && IsNameChar(xml[p])) ++p;
      const std::string_view key = xml.substr(keyStart, p - keyStart);
      // The order of the tests matters: the key is inserted once it is known not to be empty, and
      // the bound on p + 1 is checked before xml[p + 1] is read.
      if (key.empty() || !attributes.insert(key).second || p + 1 >= xml.size() || xml[p] != '=' ||
          (xml[p + 1] != '"' && xml[p + 1] != '\''))
        return "bad attribute at " + std::to_string(keyStart);
      const char quote = xml[p + 1];
      p += 2;
      // The value ends at the same kind of quote that opened it, so the other kind may stand
      // inside. A reference is stepped over as a whole.
      while (p < xml.size() && xml[p] != quote) {
        if (xml[p] == '<') return "< in an attribute at " + std::to_string(p);
        if (xml[p] == '&') {
          const std::size_t n = reference(p);
          if (n == 0) return "bad reference at " + std::to_string(p);
          p += n;
        } else {
          ++p;
        }
      }
      if (p >= xml.size()) return "unended attribute";
      ++p;
    }
    // Counted before the push, while open still shows the depth outside this element. "<a/><b/>"
    // counts two roots and fails at the end.
    if (open.empty()) ++roots;
    if (xml[p] == '>') {
      open.push_back(name);
      i = p + 1;
    } else {
      // An empty element closes itself, so it is not pushed; no end tag will come to pop it.
      i = p + 2;
    }
  }
  if (!open.empty()) return "unclosed <" + std::string(open.back()) + ">";
  // Empty input also fails here, with no root at all.
  return roots == 1 ? "" : "not one root element";
}

// The tests below trust WellFormed with the real parts, so it has to prove first that it can
// refuse. Apart from the first text, which must pass, each input breaks a rule of XML.
TEST(DocxWellFormedCheck, RefusesWhatXmlForbids) {
  EXPECT_EQ(WellFormed("<a b=\"1\">x &amp; y<c/></a>"), "");
  for (const char* bad : {"<a>", "<a></b>", "<a>&</a>", "<a>]]></a>", "<a>\x01</a>", "<a b='<'/>",
                          "<a b=\"1\" b=\"2\"/>", "<a/><b/>", "<a>&#1;</a>", "<a>\xff</a>"})
    EXPECT_NE(WellFormed(bad), "") << bad;
}

// --- Texts ----------------------------------------------------------------------------------

TEST(DocxEscaped, MarkupIsEscapedAndWhatXmlCannotHoldBecomesReplacement) {
  // An explicit length of 7 keeps the nul inside its string, where a plain literal would end. The
  // number of replacements follows the bytes: E2 82 is a proper start cut short and gives one,
  // while in ED A0 80 no byte continues the one before it, which gives three.
  const struct {
    std::string typed, escaped;
  } kCases[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"]]>", "]]&gt;"},
      {"tab\tlf\ncr\r", "tab&#9;lf&#10;cr&#13;"},
      {"\x01\x1b\x1f", kFffd + kFffd + kFffd},
      {std::string("nul\0end", 7), "nul" + kFffd + "end"},
      {"\x7f\xc2\x85", "\x7f\xc2\x85"},              // DEL and C1 controls are XML characters
      {"\u200f\u202e\u202c", "\u200f\u202e\u202c"},  // direction marks are kept
      {"Ж ёЁ δ 😀", "Ж ёЁ δ 😀"},
      {"\xef\xbf\xbe\xef\xbf\xbf", kFffd + kFffd},          // U+FFFE, U+FFFF
      {"\xed\xa0\x80", kFffd + kFffd + kFffd},              // a surrogate encoded
      {"\xc0\xaf", kFffd + kFffd},                          // overlong
      {"\xe2\x82 x", kFffd + " x"},                         // a sequence cut short: one replacement
      {"\xf4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // beyond U+10FFFF
      {"end \xc3", "end " + kFffd},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Escaped(c.typed), c.escaped) << c.typed;
    // The same escaped text goes into an attribute and into element content, because the two
    // places forbid different things: quotes in the first, "]]>" in the second.
    EXPECT_EQ(WellFormed("<a b=\"" + Escaped(c.typed) + "\">" + Escaped(c.typed) + "</a>"), "")
        << c.typed;
  }
}

// --- A written document --------------------------------------------------------------------

// The names of a zip's entries in the order of its central directory (as this writer writes:
// no comment after the end record).
std::vector<std::string> EntryNames(std::string_view zip) {
  // Zip numbers are little-endian, low byte first. The casts keep bytes above 7f from being
  // extended with sign bits.
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(zip[at]) |
                                    static_cast<unsigned char>(zip[at + 1]) << 8);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // The end record is 22 bytes long when no comment follows. Its count of entries stands at offset
  // 10 and the start of the directory at 16.
  const std::size_t end = zip.size() - 22;
  std::vector<std::string> names;
  for (std::size_t at = u32(end + 16), i = 0; i < u16(end + 10); ++i) {
    // A directory header has 46 fixed bytes, then name, extra field and comment, whose lengths
    // stand at 28, 30 and 32. A 17-byte name such as "word/document.xml" with neither of the
    // others puts the next header 63 bytes on.
    names.emplace_back(zip.substr(at + 46, u16(at + 28)));
    at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
  }
  return names;
}

const std::vector<std::string>& HostileTexts() {
  // Static, so the reference stays valid and the loops that call this repeatedly do not build the
  // texts again. The last text needs its length of 4 to keep its final nul.
  static const std::vector<std::string> kTexts = {"<",
                                                  "&",
                                                  "]]>",
                                                  "\"double\" 'single'",
                                                  "a\x01"
                                                  "b",
                                                  "esc\x1b[0m",
                                                  "\u200fRTL \u202eoverride",
                                                  "bad \xff bytes \xc3",
                                                  std::string(10000, 'x'),
                                                  "Кириллица ёЁ — «кавычки»",
                                                  "tab\there",
                                                  "one\ntwo\r\nthree\rfour",
                                                  "&amp; written",
                                                  std::string("nul\0", 4)};
  return kTexts;
}

// What a reader sees of a typed cell: what XML cannot hold as U+FFFD, each line end one "\n".
std::string Shown(const std::string& typed) {
  // Starting from the escaped form applies the replacements by U+FFFD; the loop then undoes the
  // references in one pass. A typed "&amp;" arrives as "&amp;amp;" and comes out as "&amp;" again,
  // not as "&".
  std::string xml = Escaped(typed);
  std::string out;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    if (xml.compare(i, 5, "&#13;") == 0) {
      out += '\n';
      // This leaves i on the ';', and the loop's own ++i steps past it.
      i += 4;
      // A typed "\r\n" is "&#13;&#10;" here. Skipping the second reference makes it one line end,
      // while "\r" or "\n" alone gives one as well.
      if (xml.compare(i + 1, 5, "&#10;") == 0) i += 5;
    } else if (xml.compare(i, 5, "&#10;") == 0) {
      out += '\n';
      i += 4;
    } else if (xml.compare(i, 4, "&#9;") == 0) {
      out += '\t';
      i += 3;
    } else if (xml[i] == '&') {
      const std::size_t semicolon = xml.find(';', i);
      const std::string ref = xml.substr(i, semicolon - i + 1);
      // Only the five named references can still occur, as Escaped writes the numeric ones handled
      // above; what is none of the first four is therefore "&apos;".
      out += ref == "&amp;"    ? "&"
             : ref == "&lt;"   ? "<"
             : ref == "&gt;"   ? ">"
             : ref == "&quot;" ? "\""
                               : "'";
      i = semicolon;
    } else {
      out += xml[i];
    }
  }
  return out;
}

// The zip as the sink collected it, and what Finish returned: empty on success.
struct Written {
  std::string bytes;
  std::string error;
};

// A document with a table of every hostile text (heading row, then one row a text, the last
// bold), a landscape section with a chart, and a custom part.
Written Sample(bool deflate) {
  Written out;
  Writer w(
      [&](std::string_view b) {
        // Collecting in memory cannot report a failure, so an error in Written comes from the
        // writer itself.
        out.bytes += b;
        return std::string();
      },
      "ru-RU", deflate);
  w.Properties("Протокол & <проверка>", "2026-12-15T09:30:00Z");
  w.Paragraph("Протокол\tиспытаний\nвторая строка", Style::Title);
  w.Paragraph("ТМ-1000 <10>", Style::Normal, "Объект: ");
  // Markup, a line break and a direction mark are put in the heading and the caption too, so that
  // these are escaped like the cells.
  const Column columns[] = {{"№", 600, Align::Right}, {"Текст\nтипа", 6000, Align::Left}};
  w.BeginTable(columns, "Тексты & <знаки> \"\u200f\"");
  for (std::size_t i = 0; i < HostileTexts().size(); ++i) {
    const std::string cells[] = {std::to_string(i + 1), HostileTexts()[i]};
    w.Row(cells, i + 1 == HostileTexts().size());
  }
  w.EndTable();
  w.Section(Orientation::Portrait);
  // One value of the first series is no number, and 1e-7 calls for an exponent; the test of the
  // cached values looks for the trace of both.
  LineChart chart{"tg δ <по датам>",
                  "Дата",
                  "tg δ, %",
                  "Cx, пФ",
                  {"2026-01-05", "2026-02-05", "<3>"},
                  {{"tg δ", 0, {0.25, NAN, 0.5}}, {"Cx & Co", 1, {1000, 1001.5, 1e-7}}}};
  w.Chart(chart);
  w.Section(Orientation::Landscape);
  w.Paragraph("Итог");
  w.BeginCustomXml();
  // The root element is opened in one call and closed in the next, so the part is well-formed only
  // if the pieces are joined unchanged.
  w.CustomXml("<record xmlns=\"urn:tgdelta:record\"><row n=\"1\"/>");
  w.CustomXml("</record>");
  out.error = w.Finish(Orientation::Portrait);
  return out;
}

// The parameter is Sample's deflate flag, so the same expectations hold for compressed and for
// stored parts.
class DocxParts : public ::testing::TestWithParam<bool> {};

TEST_P(DocxParts, EveryPartIsWellFormedAndTheTableReadsBackAsTyped) {
  const Written doc = Sample(GetParam());
  ASSERT_EQ(doc.error, "");
  const std::vector<std::string> names = EntryNames(doc.bytes);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "[Content_Types].xml");
  // A local header has 30 fixed bytes before its name. The check above concerns the directory;
  // this one shows that the entry also comes first in the file itself.
  EXPECT_EQ(doc.bytes.substr(30, names.front().size()), names.front());  // the first local entry
  // Compared as a set, so a part added to the writer has to be added here, while the order behind
  // the first entry stays free.
  const std::set<std::string> expected = {
      "[Content_Types].xml",      "_rels/.rels",
      "word/document.xml",        "word/styles.xml",
      "word/settings.xml",        "word/_rels/document.xml.rels",
      "word/charts/chart1.xml",   "customXml/item1.xml",
      "customXml/itemProps1.xml", "customXml/_rels/item1.xml.rels",
      "docProps/core.xml",        "docProps/app.xml"};
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  std::map<std::string, std::string> parts;
  for (const std::string& name : names) {
    const Entry entry = ReadEntry(doc.bytes, name);
    ASSERT_EQ(entry.error, "") << name;
    EXPECT_EQ(WellFormed(entry.data), "") << name;
    parts[name] = entry.data;
  }
  // Every relationship's target is a part of the file, every part but the relationships has a
  // content type, every r:id of the body is a relationship of the body.
  const auto targets = [&](const std::string& rels, const std::string& folder) {
    std::map<std::string, std::string> byId;
    // The blank after the name keeps the enclosing "<Relationships" from matching. ++at moves off
    // the current match, or find would return it forever.
    for (std::size_t at = 0; (at = rels.find("<Relationship ", at)) != std::string::npos; ++at) {
      const auto value = [&](const std::string& key) {
        // The '=' and quote belong to the search, so v lands on the first character of the value
        // and "TargetMode" is not taken for "Target".
        const std::size_t v = rels.find(key + "=\"", at) + key.size() + 2;
        return rels.substr(v, rels.find('"', v) - v);
      };
      std::string target = folder + value("Target");
      // Targets are relative to the folder of their source. "word/../customXml/item1.xml" loses
      // its first 8 characters and becomes the entry name "customXml/item1.xml".
      if (target.starts_with("word/../")) target = target.substr(8);
      byId[value("Id")] = target;
    }
    return byId;
  };
  for (const auto& [rels, folder] :
       std::map<std::string, std::string>{{"_rels/.rels", ""},
                                          {"word/_rels/document.xml.rels", "word/"},
                                          {"customXml/_rels/item1.xml.rels", "customXml/"}})
    for (const auto& [id, target] : targets(parts.at(rels), folder))
      EXPECT_EQ(parts.count(target), 1u) << rels << " " << id << " " << target;
  for (const std::string& name : names) {
    // No PartName of their own is asked of the relationships, the list of types itself and the
    // custom part.
    if (name.ends_with(".rels") || name == "[Content_Types].xml" || name == "customXml/item1.xml")
      continue;
    EXPECT_NE(parts.at("[Content_Types].xml").find("PartName=\"/" + name + "\""), std::string::npos)
        << name;
  }
  const auto bodyRels = targets(parts.at("word/_rels/document.xml.rels"), "word/");
  const std::string& body = parts.at("word/document.xml");
  for (std::size_t at = 0; (at = body.find("r:id=\"", at)) != std::string::npos; ++at)
    EXPECT_EQ(bodyRels.count(body.substr(at + 6, body.find('"', at + 6) - at - 6)), 1u);
  EXPECT_EQ(parts.at("customXml/item1.xml"),
            "<record xmlns=\"urn:tgdelta:record\"><row n=\"1\"/></record>");

  // The expected rows go through Shown, because reading undoes the escapes but cannot bring back
  // replaced characters or the kind of line end. The heading row is returned like the others.
  std::vector<std::vector<std::string>> typed = {{"№", "Текст\nтипа"}};
  for (std::size_t i = 0; i < HostileTexts().size(); ++i)
    typed.push_back({std::to_string(i + 1), Shown(HostileTexts()[i])});
  EXPECT_EQ(TableTexts(body, "Тексты & <знаки> \"\u200f\""), typed);
  // The caption has to match as a whole: its beginning alone finds no table.
  EXPECT_EQ(TableTexts(body, "Тексты"), std::vector<std::vector<std::string>>{});
}

INSTANTIATE_TEST_SUITE_P(DeflatedAndStored, DocxParts, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "deflated" : "stored"; });

TEST(DocxDocument, SectionsHaveTheirOrientationAndTheChartItsCachedValues) {
  const Written doc = Sample(true);
  const std::string body = ReadEntry(doc.bytes, "word/document.xml").data;
  // The sizes are gathered in document order, one for each section, so the list also shows which
  // section has which orientation.
  std::vector<std::string> sizes;
  for (std::size_t at = 0; (at = body.find("<w:pgSz ", at)) != std::string::npos; ++at)
    sizes.push_back(body.substr(at, body.find("/>", at) - at));
  const std::string portrait = "<w:pgSz w:w=\"11906\" w:h=\"16838\"";
  const std::string landscape = "<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"";
  // The first comes from Section after the table, the second from Section after the chart, the
  // last from Finish. Landscape swaps width and height and names the orientation as well.
  EXPECT_EQ(sizes, (std::vector<std::string>{portrait, landscape, portrait}));
  // The first mark stands before the end of the first row, so it belongs to that row.
  EXPECT_LT(body.find("<w:tblHeader/>"), body.find("</w:tr>"));  // on the heading row

  const std::string chart = ReadEntry(doc.bytes, "word/charts/chart1.xml").data;
  EXPECT_NE(chart.find("<c:v>&lt;3&gt;</c:v>"), std::string::npos);
  // Index 2 directly follows index 0: the missing value keeps its place on the axis, and later
  // points do not move up.
  EXPECT_NE(chart.find("<c:pt idx=\"0\"><c:v>0.25</c:v></c:pt><c:pt idx=\"2\"><c:v>0.5</c:v>"),
            std::string::npos);  // the value that is no number left out
  EXPECT_NE(chart.find("<c:v>1e-07</c:v>"), std::string::npos);
  EXPECT_NE(chart.find("<c:axPos val=\"r\"/>"), std::string::npos);  // Cx on the right axis
}

TEST(DocxDocument, TheSinksFailureIsReturnedAndNothingIsWrittenAfterIt) {
  int calls = 0;
  // The sink accepts the first piece and fails on the second. The count at the end proves that it
  // was not called a third time, neither by the later paragraph nor by the second Finish.
  Writer w([&](std::string_view) { return ++calls == 2 ? std::string("disk full") : ""; }, "en-US");
  w.Paragraph("text");
  EXPECT_EQ(w.Finish(), "disk full");
  w.Paragraph("after the failure");
  // The first failure is kept and returned again rather than replaced by a success.
  EXPECT_EQ(w.Finish(), "disk full");
  EXPECT_EQ(calls, 2);
}

TEST(DocxDocument, ABodyDeflatedAsItComesKeepsOnlyItsCompressedBytes) {
  // Without zlib the part could not shrink, and the limit on its capacity below would be
  // pointless.
  if (!zip::CanDeflate()) GTEST_SKIP() << "built without zlib";
  zip::Part part(true);
  std::string row;
  for (int cell = 0; cell < 20; ++cell)
    row += "<w:tc><w:p><w:r><w:t xml:space=\"preserve\">12.345</w:t></w:r></w:p></w:tc>";
  // The checksum is carried from row to row, giving the value for the whole text without holding
  // it in one string.
  std::uint32_t crc = 0;
  for (int i = 0; i < 20000; ++i) {
    part.Write(row);
    crc = Crc32(row, crc);
  }
  ASSERT_EQ(part.Close(), "");
  EXPECT_EQ(part.size(), row.size() * 20000);
  EXPECT_EQ(part.crc(), crc);
  // A row is 20 cells of 73 bytes, 1460 in all, so 20000 rows make 29,200,000 bytes and the limit
  // is 584,000. Capacity rather than size is measured, so memory reserved but not used counts too.
  EXPECT_LT(part.data().capacity(), part.size() / 50);
}

// --- Reading zips written elsewhere, and damaged ones -------------------------------------

void Put(std::string& out, std::uint64_t v, int bytes) {
  // Low byte first: 0x04034b50 in four bytes comes out as 50 4b 03 04, which begins with the
  // letters "PK". The shift binds tighter than the '&'.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A zip as a streaming writer makes it: sizes in a data descriptor after the data (zero in the
// local header), extra fields of other lengths in the local header and the directory, a
// comment at the end.
std::string StreamedZip(const std::string& name, const std::string& content, bool deflate) {
  zip::Part part(deflate);
  part.Write(content);
  EXPECT_EQ(part.Close(), "");
  const std::string extraLocal = "\x55\x54\x05\x00\x01\x00\x00\x00\x00";  // a time stamp
  const std::string extraCentral = std::string("\x75\x78\x00\x00", 4);    // empty, other id
  // Because of these bytes the zip does not begin at position 0. The offsets below are taken from
  // zip.size() and so count from the start of the whole string.
  std::string zip = "some bytes before the zip";  // e.g. a self-extractor's program
  std::string directory;
  // A first entry of another name, then the one wanted.
  for (const std::string& entry : {std::string("other.txt"), name}) {
    const bool wanted = entry == name;
    // Taken before the header is appended; the directory needs the position where the header
    // begins.
    const std::uint32_t offset = static_cast<std::uint32_t>(zip.size());
    const std::string data = wanted ? part.data() : "other";
    const std::uint32_t crc = wanted ? part.crc() : Crc32("other");
    const std::uint32_t size = wanted ? static_cast<std::uint32_t>(part.size()) : 5;
    // Asked of the part, not of the deflate argument, so the header names the form the data really
    // has: 8 is deflated, 0 stored.
    const std::uint32_t method = wanted && part.deflated() ? 8 : 0;
    Put(zip, 0x04034b50, 4);
    Put(zip, 20, 2);
    Put(zip, 8, 2);  // sizes in the data descriptor
    Put(zip, method, 2);
    Put(zip, 0, 4);
    // With zeros here a reader has to take the checksum and both sizes from the directory, or the
    // data would seem empty.
    Put(zip, 0, 4);  // crc, sizes: zero here
    Put(zip, 0, 4);
    Put(zip, 0, 4);
    Put(zip, static_cast<std::uint32_t>(entry.size()), 2);
    Put(zip, static_cast<std::uint32_t>(extraLocal.size()), 2);
    zip += entry + extraLocal + data;
    // The descriptor follows the data: signature, checksum, compressed size, then full size.
    Put(zip, 0x08074b50, 4);
    Put(zip, crc, 4);
    Put(zip, static_cast<std::uint32_t>(data.size()), 4);
    Put(zip, size, 4);
    Put(directory, 0x02014b50, 4);
    Put(directory, 0x031e, 2);
    Put(directory, 20, 2);
    Put(directory, 8, 2);
    Put(directory, method, 2);
    Put(directory, 0, 4);
    Put(directory, crc, 4);
    Put(directory, static_cast<std::uint32_t>(data.size()), 4);
    Put(directory, size, 4);
    Put(directory, static_cast<std::uint32_t>(entry.size()), 2);
    Put(directory, static_cast<std::uint32_t>(extraCentral.size()), 2);
    // This is the length of "abc", appended behind the name and the extra field. A reader that
    // ignores it would miss the next directory header by three bytes.
    Put(directory, 3, 2);  // a comment of the entry
    Put(directory, 0, 8);
    Put(directory, offset, 4);
    directory += entry + extraCentral + "abc";
  }
  const std::uint32_t start = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  Put(zip, 0x06054b50, 4);
  Put(zip, 0, 4);
  // The number of entries is written twice, for this disk and for the whole archive.
  Put(zip, 2, 2);
  Put(zip, 2, 2);
  Put(zip, static_cast<std::uint32_t>(directory.size()), 4);
  Put(zip, start, 4);
  // The length of "comment". The end record is therefore not the last 22 bytes, and a reader has
  // to search backwards for it.
  Put(zip, 7, 2);
  zip += "comment";
  return zip;
}

TEST(DocxReadEntry, ReadsZipsWithDataDescriptorsExtraFieldsAndComments) {
  const std::string content = "<w:document>" + std::string(3000, 'z') + "Ж</w:document>";
  for (const bool deflate : {false, true}) {
    const std::string zip = StreamedZip("word/document.xml", content, deflate);
    const Entry entry = ReadEntry(zip, "word/document.xml");
    EXPECT_EQ(entry.error, "") << deflate;
    EXPECT_EQ(entry.data, content) << deflate;
    // The neighbour is stored in both rounds, so entries with different methods are read from one
    // zip.
    EXPECT_EQ(ReadEntry(zip, "other.txt").data, "other");
  }
}

TEST(DocxReadEntry, DamageIsToldNeverReadPast) {
  const Written doc = Sample(true);
  const std::string name = "word/document.xml";
  // The error is built from the program's own text table, so rewording a message does not break
  // the test.
  const std::string missing =
      tgdelta::texts::Format(tgdelta::texts::Text::DocumentPartMissing, {"word/none.xml"});
  EXPECT_EQ(ReadEntry(doc.bytes, "word/none.xml").error, missing);
  EXPECT_EQ(ReadEntry("", name).error,
            tgdelta::texts::Get(tgdelta::texts::Text::DocumentNotArchive));
  EXPECT_EQ(ReadEntry("not a zip file at all, just some text of a fair length", name).error,
            tgdelta::texts::Get(tgdelta::texts::Text::DocumentNotArchive));
  // Cut short at every length: always an error, never a crash (ASan watches the reads).
  for (std::size_t length = 0; length < doc.bytes.size(); ++length)
    EXPECT_NE(ReadEntry(std::string_view(doc.bytes).substr(0, length), name).error, "") << length;
  // Every single byte changed, in the directory and the data: an error or the intact text.
  const std::string intact = ReadEntry(doc.bytes, name).data;
  std::string changed = doc.bytes;
  int told = 0;
  for (std::size_t at = 0; at < changed.size(); ++at) {
    // XOR with a value other than zero is sure to change the byte. It is put back at the end of
    // the round, so one byte at a time is wrong.
    changed[at] = static_cast<char>(changed[at] ^ 0x5A);
    const Entry entry = ReadEntry(changed, name);
    if (!entry.error.empty()) {
      ++told;
      // With an error no partial text may be handed out, or a caller could take it for the
      // document.
      EXPECT_EQ(entry.data, "");
    } else {
      // Success is allowed where the changed byte does not matter to this entry, for instance in
      // the data of another part.
      EXPECT_EQ(entry.data, intact) << at;
    }
    changed[at] = doc.bytes[at];
  }
  // Without this the loop would also pass if no damage were ever noticed.
  EXPECT_GT(told, 0);
  // The body's compressed bytes changed: its checksum or its deflate stream says so.
  std::size_t dataStart = 0;  // walking the local headers (this writer's: sizes in them)
  for (std::size_t at = 0; dataStart == 0;) {
    const auto u16 = [&](std::size_t i) {
      return static_cast<std::size_t>(static_cast<unsigned char>(doc.bytes[i]) |
                                      static_cast<unsigned char>(doc.bytes[i + 1]) << 8);
    };
    // In a local header the compressed size stands at 18, the name's length at 26 and the extra
    // field's at 28; the data begins behind the 30 fixed bytes and those two. The next header
    // follows directly after the data.
    const std::size_t nameLength = u16(at + 26), start = at + 30 + nameLength + u16(at + 28);
    if (doc.bytes.compare(at + 30, nameLength, name) == 0) dataStart = start;
    at = start + (u16(at + 18) | u16(at + 20) << 16);
  }
  // At this point changed equals the original again, so this one bit is the whole damage. The
  // compressed body has to be longer than 40 bytes for it to fall inside.
  changed[dataStart + 40] = static_cast<char>(changed[dataStart + 40] ^ 1);
  const std::string error = ReadEntry(changed, name).error;
  // Which message appears depends on what the bit does: it may break the deflate stream, or leave
  // it readable with another text that the checksum refuses.
  EXPECT_TRUE(error == tgdelta::texts::Format(tgdelta::texts::Text::DocumentPartChecksum, {name}) ||
              error == tgdelta::texts::Format(tgdelta::texts::Text::DocumentPartDamaged, {name}))
      << error;
}

// --- Tables as a word processor writes them ---------------------------------------------------

TEST(DocxTableTexts, FindsTheCaptionedTableHoweverItIsWritten) {
  // The traps lie in the markup: a table tag inside a comment, a caption in single quotes behind
  // another attribute and with references in it ("&#x41;&#66;" is "AB"), a tab stop among
  // paragraph properties, and a table nested in a cell.
  const std::string xml = R"(<?xml version="1.0"?><w:document xmlns:w="w"><w:body>
<!-- a comment <w:tbl> -->
<w:tbl><w:tblPr><w:tblCaption w:val="Other"/></w:tblPr><w:tr><w:tc><w:p><w:r><w:t>no</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
<w:tbl>
 <w:tblPr><w:tblStyle w:val="x"/><w:tblCaption w:other='1' w:val='Изм&amp;ерения &#x41;&#66;' /></w:tblPr>
 <w:tblGrid><w:gridCol w:w="100"/></w:tblGrid>
 <w:tr w:rsidR="00AB">
  <w:tc><w:tcPr><w:tcW w:w="100" w:type="dxa"/></w:tcPr>
   <w:p><w:pPr><w:tabs><w:tab w:val="left" w:pos="100"/></w:tabs></w:pPr>
    <w:r><w:rPr><w:b/></w:rPr><w:t>Раз</w:t></w:r><w:r><w:t xml:space="preserve">би</w:t></w:r><w:proofErr w:type="spellStart"/><w:r><w:t>то &lt;x&gt;</w:t></w:r>
   </w:p>
  </w:tc>
  <w:tc><w:p/><w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br w:type="page"/></w:r></w:p></w:tc>
  <w:tc><w:p><w:r><w:t><![CDATA[<cdata & text>]]></w:t></w:r></w:p>
   <w:tbl><w:tr><w:tc><w:p><w:r><w:t>inner</w:t></w:r></w:p></w:tc></w:tr></w:tbl>
   <w:p><w:r><w:t/></w:r><w:r><w:delText>deleted</w:delText></w:r></w:p>
  </w:tc>
 </w:tr>
 <w:tr><w:tc><w:p><w:r><w:t xml:space="preserve"> blanks </w:t></w:r></w:p></w:tc></w:tr>
</w:tbl></w:body></w:document>)";
  // Runs join without a gap, so "Раз", "би" and "то <x>" make one word. Paragraphs are joined by
  // "\n", hence the leading one after an empty paragraph and the trailing one before an empty
  // last. The page break, the tab stop, the deleted text and the nested table's "inner" add
  // nothing.
  const std::vector<std::vector<std::string>> expected = {
      {"Разбито <x>", "\na\tb\nc", "<cdata & text>\n"}, {" blanks "}};
  EXPECT_EQ(TableTexts(xml, "Изм&ерения AB"), expected);
  // The other table of the same document is found by its own caption, so the choice does not hang
  // on position.
  EXPECT_EQ(TableTexts(xml, "Other"), std::vector<std::vector<std::string>>{{"no"}});
  // Hostile or cut-short input: no table, or the rows complete so far, never a crash.
  for (std::size_t length = 0; length < xml.size(); length += 7)
    TableTexts(std::string_view(xml).substr(0, length), "Изм&ерения AB");
  // The text ends inside the value of the caption attribute, with no closing quote to find.
  EXPECT_EQ(TableTexts("<w:tbl><w:tblPr><w:tblCaption w:val=\"", "x"),
            std::vector<std::vector<std::string>>{});
  // End tags without a start, a number too large for a character, a reference without digits and a
  // bare '&' at the very end must all leave the result empty.
  EXPECT_EQ(TableTexts("</w:tbl></w:tr><w:tc>&#xFFFFFFFFFF;&#;&", "x"),
            std::vector<std::vector<std::string>>{});
}

}  // namespace
