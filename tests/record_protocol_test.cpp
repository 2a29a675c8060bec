// The protocol of the measurement: its settings kept beside the record, its rows' part read
// back as written, the audit of its visible table, the conclusions, and operator texts that
// must never make the document invalid.
#include <gtest/gtest.h>

#include <filesystem>

#include "record/docx.h"
#include "record/protocol.h"
#include "record/zip.h"
#include "record_testing.h"

namespace tgdelta::record {
namespace {

using testing::ReadBytes;
using testing::SampleRow;
using testing::TempFolder;

Row PointRow(std::string when, std::string object, std::string connection, std::string voltage,
             std::string tg, std::string cx, std::string limit) {
  Row row = SampleRow(0);
  row.when = std::move(when);
  row.context.object = std::move(object);
  row.context.connection = std::move(connection);
  row.context.voltage = std::move(voltage);
  row.measurement.tg = std::move(tg);
  row.measurement.cx = std::move(cx);
  row.assessment = {};
  row.assessment.limit = std::move(limit);
  return row;
}

std::string Written(const ProtocolInput& input) {
  std::string bytes;
  EXPECT_EQ(WriteProtocol(input,
                          [&](std::string_view piece) {
                            bytes.append(piece);
                            return std::string();
                          }),
            "");
  return bytes;
}

TEST(Protocol, SettingsKeptBesideTheRecordAsTyped) {
  TempFolder folder;
  const std::string path = SettingsPath(folder / "sub/record.journal");
  EXPECT_EQ(path, folder / "sub/protocol.settings");
  ProtocolSettings none;
  none.number = "left as it was";
  EXPECT_EQ(LoadSettings(path, none), "");  // no file yet: empty settings
  EXPECT_EQ(none, ProtocolSettings{});

  ProtocolSettings typed;
  typed.number = "П-7/2027";
  typed.organisation = "ООО «Лаборатория»\\n = not a break\nsecond line\r";
  typed.customer = "key=value; \\ backslash";
  typed.testedBy = "Иванов И. И.";
  ASSERT_EQ(SaveSettings(path, typed), "");  // its folder made
  ProtocolSettings back;
  ASSERT_EQ(LoadSettings(path, back), "");
  EXPECT_EQ(back, typed);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  // Unknown keys and lines of a later version are passed over.
  EXPECT_EQ(SettingsFromText(SettingsText(typed) + "colour=blue\nnonsense\n"), typed);
}

TEST(Protocol, NothingIsLeftWhereTheDocumentCannotBeWritten) {
  TempFolder folder;
  const std::vector<Row> rows = {SampleRow(0)};
  ProtocolInput input;
  input.record = &rows;
  input.chosen = {0};
  const std::string path = folder / "missing/p.docx";
  EXPECT_NE(WriteProtocolFile(input, path).find("missing"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
  // A document already there is replaced only by a whole one.
  const std::string there = folder / "p.docx";
  testing::WriteBytes(there, "old");
  ASSERT_EQ(WriteProtocolFile(input, there), "");
  EXPECT_TRUE(ReadBytes(there).starts_with("PK\x03\x04"));
  EXPECT_FALSE(std::filesystem::exists(there + ".part"));
}

// The rows' part gives back every row as the record holds it, and the table as it was written;
// a figure changed in the table afterwards is named with its row.
TEST(Protocol, RowsPartAndTableAgreeUntilEdited) {
  std::vector<Row> rows;
  for (int n = 0; n < 6; ++n) rows.push_back(SampleRow(n));
  rows[2].measurement.cx = " 1.3E+0036";
  rows[3].context.object = rows[1].context.object;
  rows[3].measurement.cx = "1234.5";
  ProtocolInput input;
  input.record = &rows;
  input.chosen = {1, 3, 4};
  input.date = "2027-01-01";
  input.language = texts::Language::Russian;
  const std::string bytes = Written(input);
  const ProtocolRows back = ReadProtocolRows(bytes);
  ASSERT_EQ(back.error, "");
  ASSERT_EQ(back.rows.size(), 3u);
  EXPECT_EQ(back.numbers, (std::vector<std::string>{"2", "4", "5"}));
  for (std::size_t i = 0; i < back.rows.size(); ++i) {
    Row expected = rows[input.chosen[i]];
    expected.saved = false;
    EXPECT_EQ(back.rows[i], expected) << "row " << back.numbers[i];
  }
  EXPECT_EQ(TableDifferences(bytes, back), std::vector<std::string>{});

  // The same document with one figure of its table changed, as a word processor would save it.
  std::string document = docx::ReadEntry(bytes, "word/document.xml").data;
  const std::string figure = ">" + Trimmed(rows[3].measurement.cx) + "<";
  ASSERT_NE(document.find(figure), std::string::npos);
  document.replace(document.find(figure), figure.size(), ">999.9<");
  // ... and without the table's caption, as one word processor saves it again.
  const std::string caption = "<w:tblCaption w:val=\"tgdelta rows\"/>";
  ASSERT_NE(document.find(caption), std::string::npos);
  document.erase(document.find(caption), caption.size());
  std::string edited;
  zip::Writer rezipped([&](std::string_view piece) {
    edited.append(piece);
    return std::string();
  });
  rezipped.Add("word/document.xml", document, true);
  rezipped.Add(kRowsPart, docx::ReadEntry(bytes, kRowsPart).data, false);
  ASSERT_EQ(rezipped.Finish(), "");
  EXPECT_EQ(TableDifferences(edited, ReadProtocolRows(edited)),
            (std::vector<std::string>{"row 4: Cx, пФ in the table 999.9, in the record " +
                                      Trimmed(rows[3].measurement.cx)}));
}

TEST(Protocol, ConclusionPerObject) {
  const std::vector<Row> rows = {
      PointRow("2026-05-01T10:00:00+03:00", "Т-1", "CH", "10", "0.30", "1000.0", "0.5"),
      PointRow("2026-05-01T10:05:00+03:00", "Т-1", "CL", "10", "0.70", "900.0", "0.5"),
      PointRow("2026-05-01T10:10:00+03:00", "т-1 ", "C1", "10", "0.90", "400.0", "0.5"),
      PointRow("2026-05-01T10:15:00+03:00", "Т-2", "CH", "10", "0.30", "1000.0", "0.5"),
      PointRow("2026-05-01T10:20:00+03:00", "Т-3", "CH", "10", "0.30", "1000.0", ""),
  };
  ProtocolInput input;
  input.record = &rows;
  input.chosen = {0, 1, 2, 3, 4};
  input.date = "2026-05-01";
  for (const auto& [language, over, within] :
       {std::tuple{texts::Language::Russian, "Т-1: не соответствует нормам: CL, C1.",
                   "Т-2: соответствует нормам."},
        std::tuple{texts::Language::English, "Т-1: does not comply with the norms: CL, C1.",
                   "Т-2: complies with the norms."}}) {
    input.language = language;
    const std::string html = ProtocolHtml(input);
    EXPECT_NE(html.find(over), std::string::npos) << html;
    EXPECT_NE(html.find(within), std::string::npos);
    EXPECT_EQ(html.find("Т-3: "), std::string::npos);  // no limit given: no conclusion
  }
}

// Hostile operator texts in every field give a document every part of which is well-formed
// XML, and the texts come back from the rows' part as typed (characters XML cannot hold shown
// as U+FFFD).
TEST(Protocol, HostileTextsKeepTheDocumentValid) {
  const std::string kHostile[] = {
      "<b>&amp;</b> ]]> \"quoted\" 'single'",
      std::string("control \x01\x08\x0b\x1b end", 16),
      "\xE2\x80\x8F\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x80\xAE reversed",
      std::string(10000, 'x') + "Ж",
      "bad utf-8 \xC3\x28 \xFF",
  };
  std::vector<Row> rows;
  for (const std::string& text : kHostile) {
    Row row = SampleRow(static_cast<int>(rows.size()));
    row.context.object = text;
    row.context.connection = text;
    row.context.note = text;
    row.assessment.kTable = text;
    rows.push_back(row);
  }
  ProtocolInput input;
  input.record = &rows;
  for (std::size_t i = 0; i < rows.size(); ++i) input.chosen.push_back(i);
  input.settings.organisation = kHostile[0];
  input.settings.testedBy = kHostile[1];
  input.settings.number = kHostile[2];
  input.date = "2027-01-01";
  const std::string bytes = Written(input);
  for (const char* part : {"word/document.xml", "customXml/item1.xml", "docProps/core.xml"}) {
    const docx::Entry entry = docx::ReadEntry(bytes, part);
    ASSERT_EQ(entry.error, "") << part;
    // No character XML 1.0 forbids, no markup of the operator's.
    for (const char c : entry.data)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t')
          << part;
    EXPECT_EQ(entry.data.find("<b>"), std::string::npos) << part;
    EXPECT_EQ(entry.data.find("]]>"), std::string::npos) << part;
  }
  const ProtocolRows back = ReadProtocolRows(bytes);
  ASSERT_EQ(back.error, "");
  ASSERT_EQ(back.rows.size(), rows.size());
  EXPECT_EQ(back.rows[0].context.object, kHostile[0]);
  EXPECT_EQ(back.rows[1].context.object,
            "control \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end");
  EXPECT_EQ(back.rows[2].context.object, kHostile[2]);
  EXPECT_EQ(back.rows[3].context.object, kHostile[3]);
  EXPECT_EQ(TableDifferences(bytes, back), std::vector<std::string>{});
}

TEST(Protocol, WhatIsNotAProtocol) {
  EXPECT_NE(ReadProtocolRows("").error, "");
  EXPECT_NE(ReadProtocolRows("PK\x03\x04 not really a zip").error, "");
  EXPECT_NE(ReadProtocolRows(std::string(100, '\0')).error, "");
}

}  // namespace
}  // namespace tgdelta::record
