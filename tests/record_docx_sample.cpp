// A sample protocol document for the independent readers of tests/record_docx.py, and the
// tables of a document as this program reads them back.
//
//   record_docx_sample write OUT.docx [stored]   writes the sample; prints the typed cells of
//                                                its table "Измерения" (see Hex below)
//   record_docx_sample table IN.docx CAPTION     prints the cells of the table so captioned
//
// Cells are printed as the hex digits of their bytes, separated by blanks, one row a line: any
// byte (invalid UTF-8 included) travels intact to the script.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "record/docx.h"

namespace {

using namespace tgdelta::record::docx;

// Readers look the table up by this exact text, so the table command needs the same bytes.
constexpr std::string_view kCaption = "Измерения";

// The texts an operator could type or paste that the document must carry (or show as U+FFFD).
std::vector<std::string> HostileTexts() {
  // The literal holding \x01 is split because a hex escape takes in the hex digits that follow it:
  // "\x01b" would be the single byte 1b.
  return {"<",
          "&",
          "]]>",
          "\"double\" and 'single' quotes",
          "a\x01"
          "b",
          "esc\x1b[0m",
          "\u200fRTL mark \u202eoverride\u202c",
          "bad \xff\xfe bytes \xc3",
          "surrogate \xed\xa0\x80 overlong \xc0\xaf cut \xe2\x82 end",
          "not a character \xef\xbf\xbe \xef\xbf\xbf",
          std::string(5000, 'x') + std::string(5000, 'y'),
          "Кириллица: ёЁ, щ, ъ — «кавычки»",
          "tab\there",
          "line one\nline two\r\nline three",
          "&amp; &lt; written out",
          "emoji \xf0\x9f\x98\x80 and \xce\xb4"};
}

// An empty cell prints as "-", so a row split at its blanks keeps its number of cells.
std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    // Without the cast a signed char above 7f would give a negative index; the byte c3 picks
    // digits 12 and 3.
    out += kDigits[static_cast<unsigned char>(c) >> 4];
    out += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return out.empty() ? "-" : out;
}

void PrintRows(const std::vector<std::vector<std::string>>& rows) {
  for (const auto& row : rows) {
    std::string line;
    // Hex gives at least one character, so line is empty until the first cell is added and no
    // blank leads the row.
    for (const auto& cell : row) line += (line.empty() ? "" : " ") + Hex(cell);
    std::cout << line << '\n';
  }
}

int Write(const std::string& path, bool deflate) {
  std::ofstream file(path, std::ios::binary);
  Writer w(
      [&](std::string_view bytes) {
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // An empty text means success; other text is the failure that Finish returns below.
        return file ? std::string() : std::string("write failed");
      },
      "ru-RU", deflate);
  w.Properties("Протокол испытаний", "2026-12-15T09:30:00Z");
  w.Paragraph("Протокол испытаний изоляции № 17", Style::Title);
  w.Paragraph("Трансформатор ТМ-1000/10, заводской № 4711", Style::Normal, "Объект: ");
  w.Paragraph("Insulation test protocol: loss tangent and capacitance.", Style::Normal,
              "English: ");
  w.Paragraph("Результаты измерений", Style::Heading);
  const Column columns[] = {{"№", 600, Align::Right},
                            {"Объект", 2600, Align::Left},
                            {"tg δ, %", 1200, Align::Right},
                            {"Cx, пФ", 1400, Align::Center},
                            {"Примечание", 3800, Align::Left}};
  w.BeginTable(columns, kCaption);
  const std::vector<std::string> hostile = HostileTexts();
  // The heading goes in first, so typed[i] is the row numbered i, which the custom XML below
  // relies on.
  std::vector<std::vector<std::string>> typed = {
      {"№", "Объект", "tg δ, %", "Cx, пФ", "Примечание"}};
  for (int i = 1; i <= 50; ++i) {
    // Row 1 gets "0.11" and "1003,5", row 50 gets "0.60" and "1150,5"; the 16 texts repeat, so row
    // 17 carries "<" again.
    typed.push_back({std::to_string(i), "Трансформатор Т-" + std::to_string(i),
                     "0." + std::to_string(10 + i % 90), std::to_string(1000 + 3 * i) + ",5",
                     hostile[static_cast<std::size_t>(i - 1) % hostile.size()]});
    w.Row(typed.back(), i == 50);
  }
  w.EndTable();
  w.Paragraph("Табличная часть окончена.\tПодпись: ________", Style::Small);
  // The orientation applies to the content written before the call: the table is portrait here,
  // the chart landscape further down.
  w.Section(Orientation::Portrait);

  w.Paragraph("График tg δ по датам", Style::Heading);
  LineChart chart;
  chart.title = "tg δ и Cx по датам";
  chart.xTitle = "Дата";
  chart.yTitle = "tg δ, %";
  chart.y2Title = "Cx, пФ";
  LineSeries tg{"tg δ", 0, {}}, cx{"Cx", 1, {}};
  for (int d = 1; d <= 12; ++d) {
    char date[16];
    std::snprintf(date, sizeof date, "2026-%02d-05", d);
    chart.categories.push_back(date);
    tg.values.push_back(0.3 + 0.01 * d);
    // June has a date but no number, which leaves a gap in Cx while both series stay as long as
    // the categories.
    cx.values.push_back(d == 6 ? std::nan("") : 1000.0 + d);
  }
  chart.series = {tg, cx};
  w.Chart(chart);
  w.Paragraph("Landscape page: the chart of the record.", Style::Small);
  w.Section(Orientation::Landscape);
  w.Paragraph("Заключение: изоляция годна.", Style::Normal, "Итог: ");
  w.BeginCustomXml();
  w.CustomXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<record xmlns=\"urn:tgdelta:record\">");
  // CustomXml takes markup as it stands, so typed text has to pass through Escaped first.
  for (int i = 1; i <= 50; ++i)
    w.CustomXml("<row n=\"" + std::to_string(i) + "\" object=\"" +
                Escaped(typed[static_cast<std::size_t>(i)][1]) + "\"/>");
  w.CustomXml("</record>");
  const std::string failure = w.Finish(Orientation::Portrait);
  // Closing flushes the stream's buffer, so a write error may show up here first; hence file is
  // tested after it.
  file.close();
  if (!failure.empty() || !file) {
    std::cerr << "record_docx_sample: " << (failure.empty() ? "write failed" : failure) << '\n';
    return 1;
  }
  PrintRows(typed);
  return 0;
}

int Table(const std::string& path, std::string_view caption) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  // A file that cannot be opened leaves bytes empty, which ReadEntry reports as an error.
  const Entry entry = ReadEntry(bytes.str(), "word/document.xml");
  if (!entry.error.empty()) {
    std::cerr << "record_docx_sample: " << entry.error << '\n';
    return 1;
  }
  // A caption that matches no table prints nothing and still returns 0.
  PrintRows(TableTexts(entry.data, caption));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Two arguments deflate the parts, a third stores them; exit code 1 means a failure, 2 a wrong
  // call.
  if (args.size() >= 2 && args[0] == "write") return Write(args[1], args.size() < 3);
  if (args.size() == 3 && args[0] == "table") return Table(args[1], args[2]);
  std::cerr << "usage: record_docx_sample write OUT.docx [stored] | table IN.docx CAPTION\n";
  return 2;
}
