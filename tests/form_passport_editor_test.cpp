// The passport editor as data: its checks before saving, its keys and its source choices in
// both languages.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "form/passport_editor.h"

namespace tgdelta::form {
namespace {

using texts::Language;

// A passport that passes the checks, used as the starting point of the tests below. Its Cref is
// written with a decimal comma on purpose: that counts as a number.
record::ObjectPassport Passport() {
  record::ObjectPassport p;
  p.name = "Т-1";
  p.year = "1987";
  p.ratedVoltage = "110";
  p.points = {{"CH", "1000,5", record::ReferenceSource::FactoryProtocol, "0.3", "20", "0.7"}};
  return p;
}

TEST(PassportEditor, ChecksTheObjectsNameAndEveryFigure) {
  // The unchanged passport gives no message, so a message in the cases below comes from the one
  // change made there.
  EXPECT_EQ(CheckPassport(Passport()), "");
  // Each change is a lambda without captures, which converts to a plain function pointer. The last
  // case expects no message: a tab inside a point's name is allowed.
  const struct {
    void (*change)(record::ObjectPassport&);
    const char* message;
  } kCases[] = {
      {[](record::ObjectPassport& p) { p.name = "  "; },
       "Not saved: a passport needs the object's name."},
      {[](record::ObjectPassport& p) { p.year = "1987 г."; },
       "Not saved: the Year of manufacture “1987 г.” is not a number."},
      {[](record::ObjectPassport& p) { p.points[0].cref = "около 1000"; },
       "Not saved: the Cref pF “около 1000” of test point CH is not a number."},
      {[](record::ObjectPassport& p) { p.points[0].limit = "0..7"; },
       "Not saved: the tg δ limit % “0..7” of test point CH is not a number."},
      {[](record::ObjectPassport& p) { p.points[0].name = "ввод\tC1"; }, ""},
  };
  for (const auto& c : kCases) {
    // A fresh copy for each case keeps one bad figure from hiding the next.
    record::ObjectPassport p = Passport();
    c.change(p);
    EXPECT_EQ(CheckPassport(p), c.message);
  }
}

// The web page's editor: its texts, as the page sends them back, give the passport again; the
// description it is drawn from holds the passport's figures and the source's place in the list.
TEST(PassportEditor, TheEditorsTextsGiveThePassportBack) {
  texts::SetCurrent(Language::English);
  record::ObjectPassport expected = Passport();
  expected.points.push_back({"CL", "", record::ReferenceSource::None, "", "", ""});
  // Seven texts of the object come first, then six for a point: name, Cref, source, tg δ,
  // temperature, limit. CL has five, and its absent limit reads as blank. Its source "9" is no
  // place in the list and becomes None, and the blanks around the names and the voltage are
  // dropped.
  const std::vector<std::string> typed = {" Т-1 ", "",     "",       "1987", "110 ", "",
                                          "",      "CH",   "1000,5", "2",    "0.3",  "20",
                                          "0.7",   "CL\t", "",       "9",    "",     ""};
  EXPECT_EQ(PassportOfTexts(typed), expected);
  const std::string json = PassportEditorJson(Passport());
  // The "2" is the place of the factory protocol in the source list, the same text that the page
  // sends back above.
  EXPECT_NE(json.find(R"("points":[["CH","1000,5","2","0.3","20","0.7"]])"), std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("title":"Passport of Т-1")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("value":"1987")"), std::string::npos) << json;
  const std::vector<std::string> none = {""};
  // One blank text is an empty name and no points, which equals a default passport.
  EXPECT_EQ(PassportOfTexts(none), record::ObjectPassport{});
}

TEST(PassportEditor, KeysAreUniqueAndSourcesFollowTheirOrder) {
  for (const Language language : {Language::English, Language::Russian}) {
    texts::SetCurrent(language);
    // Declared inside the loop, so a letter may serve once in English and again in Russian.
    std::set<std::string> keys;
    std::vector<texts::Text> labels;
    for (const PassportField& f : PassportFields()) labels.push_back(f.label);
    labels.push_back(texts::Text::PassportPointsLabel);
    for (const texts::Text t : PointActions()) labels.push_back(t);
    for (const texts::Text t : labels) {
      std::string key = texts::MnemonicOf(texts::Get(t));
      // An empty key would be a label without a mnemonic; get() of the label names it in the
      // failure.
      ASSERT_FALSE(key.empty()) << texts::Get(t);
      // Alt with a letter makes no difference between small and capital. A Russian letter takes
      // two bytes in UTF-8 and is compared as it is spelled.
      if (key.size() == 1) key[0] = static_cast<char>(std::tolower(key[0]));
      EXPECT_TRUE(keys.insert(key).second) << "key used twice: " << texts::Get(t);
    }
    const std::vector<std::string> sources = SourceChoices();
    ASSERT_EQ(sources.size(), 4u);
    // The list's order is what gives a source its index, so moving an entry would change the
    // meaning of the "2" in the page's JSON.
    EXPECT_EQ(sources[2], SourceText(record::ReferenceSource::FactoryProtocol));
  }
  texts::SetCurrent(Language::English);
  record::PointPassport point = Passport().points[0];
  EXPECT_EQ(PointText(point, PointFieldId::Source), "factory protocol");
  SetPointText(point, PointFieldId::FactoryTemperature, "23");
  EXPECT_EQ(point.factoryTemperature, "23");
  // The object's name is trimmed inside the message, while the reason is put in as it came.
  EXPECT_EQ(status::PassportNotSaved(" Т-1 ", "Cannot write x: No space left on device"),
            "The passport of Т-1 is not saved: Cannot write x: No space left on device. It stays "
            "in this window only.");
}

// The editor opens with the passport saved, else with the object's test points the record has,
// each once, as first spelled (another object's and an unnamed object's none).
TEST(PassportEditor, OpensWithTheSavedPassportElseTheObjectsPointsInTheRecord) {
  const auto row = [](const char* object, const char* point) {
    record::Row r;
    r.context.object = object;
    r.context.connection = point;
    return r;
  };
  // For Т-1 this must give CH and CL: "т-1 " is the same object in spite of case and blank, and
  // "ch" repeats CH.
  const std::vector<record::Row> rows = {row("Т-1", "CH"), row("Т-2", "C1"), row("т-1 ", "CL"),
                                         row("Т-1", "ch"), row("", "C2")};
  const record::ObjectPassport fresh = PassportToEdit(nullptr, " Т-1 ", rows);
  EXPECT_EQ(fresh.name, "Т-1");
  std::vector<std::string> names;
  for (const record::PointPassport& point : fresh.points) {
    names.push_back(point.name);
    // The record supplies names alone; the reference figures are left for the user to fill in.
    EXPECT_EQ(point.cref, "");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CH", "CL"}));
  const record::ObjectPassport saved = Passport();
  // A saved passport comes back unchanged, and the rows add no points to it: CL is not appended.
  EXPECT_EQ(PassportToEdit(&saved, "Т-1", rows), saved);
  // A blank name does not match the row whose object is blank, so C2 is not offered.
  EXPECT_TRUE(PassportToEdit(nullptr, "  ", rows).points.empty());
}

}  // namespace
}  // namespace tgdelta::form
