/*
 * Holds the passport editor's field tables and carries a passport between its record form and the
 * editor's texts. PassportToEdit supplies the passport to start from, PassportEditorJson writes it
 * out, PassportOfTexts builds one from the texts that come back, and CheckPassport tells whether
 * it may be saved. The same two tables drive the writing, the reading and the check, so their
 * order is the layout of the exchanged texts. PassportText and the TypedField helper tie each
 * field id to its string in the record.
 */
#include "form/passport_editor.h"

#include <algorithm>

#include "calc/errors.h"
#include "form/history.h"

namespace tgdelta::form {

namespace {

using record::Trimmed;

using record::ReferenceSource;
using texts::Text;

// clang-format off
constexpr PassportField kFields[] = {
  {PassportFieldId::Object, "PassportObjectEdit", Text::PassportObjectLabel, false, 200},
  {PassportFieldId::Type, "PassportTypeEdit", Text::PassportTypeLabel, false, 200},
  {PassportFieldId::Serial, "PassportSerialEdit", Text::PassportSerialLabel, false, 120},
  {PassportFieldId::Year, "PassportYearEdit", Text::PassportYearLabel, true, 60},
  {PassportFieldId::RatedVoltage, "PassportRatedEdit", Text::PassportRatedLabel, true, 60},
  {PassportFieldId::Place, "PassportPlaceEdit", Text::PassportPlaceLabel, false, 240},
  {PassportFieldId::Note, "PassportNoteEdit", Text::PassportNoteLabel, false, 240},
};

// PassportOfTexts reads six texts per point in this order, so moving an entry changes the layout
// for the sender too. Source is the one entry with `choice` set; it has no string of its own in
// the point.
constexpr PointField kPointFields[] = {
  {PointFieldId::Name, Text::PointColumnName, false, false, 110, Align::Left},
  {PointFieldId::Cref, Text::PointColumnCref, true, false, 80, Align::Right},
  {PointFieldId::Source, Text::PointColumnSource, false, true, 150, Align::Left},
  {PointFieldId::FactoryTg, Text::PointColumnFactoryTg, true, false, 100, Align::Right},
  {PointFieldId::FactoryTemperature, Text::PointColumnFactoryTemperature, true, false, 60,
   Align::Right},
  {PointFieldId::Limit, Text::PointColumnLimit, true, false, 90, Align::Right},
};

// Indexed by the numeric value of ReferenceSource, so the order must follow that enum. The number
// of entries also bounds the index that PassportOfTexts accepts.
constexpr Text kSources[] = {Text::SourceNone, Text::SourceNameplate, Text::SourceFactory,
                             Text::SourceCommissioning};

constexpr Text kPointActions[] = {Text::AddPointAction, Text::RemovePointAction,
                                  Text::PointUpAction, Text::PointDownAction};
// clang-format on

std::string* TypedField(record::PointPassport& point, PointFieldId id) {
  // Source has no typed text, so it leaves the switch and gives nullptr; callers have to deal with
  // that id before they use the pointer.
  switch (id) {
    case PointFieldId::Name:
      return &point.name;
    case PointFieldId::Cref:
      return &point.cref;
    case PointFieldId::FactoryTg:
      return &point.factoryTg;
    case PointFieldId::FactoryTemperature:
      return &point.factoryTemperature;
    case PointFieldId::Limit:
      return &point.limit;
    case PointFieldId::Source:
      break;
  }
  return nullptr;
}

}  // namespace

std::span<const PassportField> PassportFields() {
  return kFields;
}

// Gives a reference into the passport, used for reading and for writing, and valid only as long as
// the passport lives. Note is handled after the switch, so that there is a string to return on
// each path.
std::string& PassportText(record::ObjectPassport& passport, PassportFieldId id) {
  switch (id) {
    case PassportFieldId::Object:
      return passport.name;
    case PassportFieldId::Type:
      return passport.type;
    case PassportFieldId::Serial:
      return passport.serial;
    case PassportFieldId::Year:
      return passport.year;
    case PassportFieldId::RatedVoltage:
      return passport.ratedVoltage;
    case PassportFieldId::Place:
      return passport.place;
    case PassportFieldId::Note:
      break;
  }
  return passport.note;
}

std::span<const PointField> PointFields() {
  return kPointFields;
}

// Source is answered first because TypedField gives nullptr for it and the next line dereferences
// the result. The const_cast lets one switch serve reading and writing; here the string is only
// copied.
std::string PointText(const record::PointPassport& point, PointFieldId id) {
  if (id == PointFieldId::Source) return std::string(SourceText(point.crefSource));
  return *TypedField(const_cast<record::PointPassport&>(point), id);
}

// A call for Source changes nothing, since TypedField has no string for it; crefSource has to be
// set directly, as PassportOfTexts does.
void SetPointText(record::PointPassport& point, PointFieldId id, std::string text) {
  if (std::string* field = TypedField(point, id)) *field = std::move(text);
}

std::vector<std::string> SourceChoices() {
  std::vector<std::string> choices;
  for (const Text t : kSources) choices.emplace_back(texts::Get(t));
  return choices;
}

std::string_view SourceText(ReferenceSource source) {
  // The remainder keeps the index inside the table for a value outside the enum: with four texts,
  // 5 shows the entry at 1.
  return texts::Get(kSources[static_cast<std::size_t>(source) % std::size(kSources)]);
}

std::span<const texts::Text> PointActions() {
  return kPointActions;
}

record::ObjectPassport PassportToEdit(const record::ObjectPassport* saved, std::string_view object,
                                      const std::vector<record::Row>& rows) {
  // A saved passport is copied whole, and neither `object` nor `rows` is looked at; points that
  // only the record knows are not added to it.
  if (saved != nullptr) return *saved;
  record::ObjectPassport passport;
  passport.name = Trimmed(object);
  // Without this return KnownNames would get an empty object, which it takes as no filter, and the
  // new passport would list the test points of all objects.
  if (passport.name.empty()) return passport;  // no object: no test points of its own
  // The passport list is passed empty, so the names come from the rows alone. Each new point gets
  // its name only; its figures are blank and its source is None.
  for (const std::string& point : KnownNames(rows, {}, false, object))
    passport.points.push_back({point, "", ReferenceSource::None, "", "", ""});
  return passport;
}

// Stops at the first problem, in the order name, object fields, test points, so the user is told
// of one thing at a time.
std::string CheckPassport(const record::ObjectPassport& passport) {
  if (Trimmed(passport.name).empty()) return std::string(texts::Get(Text::PassportNoObject));
  // PassportText takes a non-const passport, so the texts are read from a copy.
  record::ObjectPassport copy = passport;
  for (const PassportField& field : kFields) {
    const std::string& text = PassportText(copy, field.id);
    // Blank figures pass: only a text that is given has to be a number.
    if (!field.number || record::IsOptionalNumber(Trimmed(text))) continue;
    std::string name = texts::WithoutMnemonic(texts::Get(field.label));
    // The label serves as the field's name inside a sentence, so its mnemonic mark and its final
    // colon are dropped.
    if (!name.empty() && name.back() == ':') name.pop_back();
    return texts::Format(Text::PassportFieldNotNumber, {name, Trimmed(text)});
  }
  // The message also names the point, because the same column occurs once per point.
  for (const record::PointPassport& point : passport.points) {
    for (const PointField& field : kPointFields) {
      if (!field.number) continue;
      // Source is skipped by the `number` test above, so this text is the one typed, never the
      // text of a choice.
      const std::string text = Trimmed(PointText(point, field.id));
      if (!record::IsOptionalNumber(text))
        return texts::Format(Text::PassportNotNumber,
                             {texts::Get(field.heading), text, Trimmed(point.name)});
    }
  }
  return {};
}

namespace {

// Writes one "key":"text" pair and no comma; the caller places the commas between pairs.
void AppendText(std::string& out, std::string_view key, std::string_view text) {
  texts::AppendJsonString(out, key);
  out += ':';
  texts::AppendJsonString(out, text);
}

void AppendFlag(std::string& out, std::string_view key, bool value) {
  texts::AppendJsonString(out, key);
  out += value ? ":true" : ":false";
}

void AppendTexts(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    texts::AppendJsonString(out, items[i]);
  }
  out += ']';
}

}  // namespace

std::string PassportEditorJson(const record::ObjectPassport& passport) {
  // A copy is needed for the same reason as in CheckPassport: PassportText takes a non-const
  // passport.
  record::ObjectPassport copy = passport;
  std::string out = "{";
  AppendText(out, "title", texts::Format(Text::PassportTitle, {passport.name}));
  out += ",\"fields\":[";
  for (const PassportField& f : kFields) {
    // A comma goes in front of each element but the first, which still sees the opening bracket.
    // The lists below use the same test.
    if (out.back() != '[') out += ',';
    out += '{';
    AppendText(out, "id", f.objectName);
    out += ',';
    AppendText(out, "label", texts::Get(f.label));
    out += ',';
    AppendFlag(out, "number", f.number);
    out += ",\"width\":" + std::to_string(f.width) + ',';
    AppendText(out, "value", PassportText(copy, f.id));
    out += '}';
  }
  out += "],";
  AppendText(out, "pointsLabel", texts::Get(Text::PassportPointsLabel));
  out += ",\"columns\":[";
  for (const PointField& c : kPointFields) {
    if (out.back() != '[') out += ',';
    out += '{';
    AppendText(out, "heading", texts::Get(c.heading));
    out += ',';
    AppendFlag(out, "number", c.number);
    out += ',';
    AppendFlag(out, "choice", c.choice);
    out += ",\"width\":" + std::to_string(c.width) + ',';
    AppendFlag(out, "right", c.align == Align::Right);
    out += '}';
  }
  out += "],\"sources\":";
  AppendTexts(out, SourceChoices());
  out += ",\"actions\":[";
  for (const Text t : kPointActions) {
    if (out.back() != '[') out += ',';
    texts::AppendJsonString(out, texts::Get(t));
  }
  out += "],\"points\":[";
  for (const record::PointPassport& point : passport.points) {
    if (out.back() != '[') out += ',';
    std::vector<std::string> cells;
    // The source travels as its number, not as its text, so the way back does not depend on the
    // program's language. The third choice is sent as "2", and PassportOfTexts reads that as index
    // 2.
    for (const PointField& c : kPointFields)
      cells.push_back(c.choice ? std::to_string(static_cast<int>(point.crefSource))
                               : PointText(point, c.id));
    AppendTexts(out, cells);
  }
  out += "],";
  AppendText(out, "ok", texts::Get(Text::OkButton));
  out += ',';
  AppendText(out, "cancel", texts::Get(Text::CancelButton));
  out += '}';
  return out;
}

// The first seven texts are the object's fields, and each six after them make one point: 19 texts
// give two points.
record::ObjectPassport PassportOfTexts(const std::vector<std::string>& texts) {
  record::ObjectPassport passport;
  std::size_t at = 0;
  // Past the end it gives an empty text and does not advance, so a short list leaves the remaining
  // fields blank instead of reading outside the vector.
  const auto next = [&] { return at < texts.size() ? Trimmed(texts[at++]) : std::string(); };
  for (const PassportField& f : kFields) PassportText(passport, f.id) = next();
  // Each pass takes at least one text, so the loop ends. With 15 texts the first point takes six
  // and the second gets the last two, its name and its reference, with the rest blank. A point
  // whose texts are all blank is still added.
  while (at < texts.size()) {
    record::PointPassport point;
    for (const PointField& c : kPointFields) {
      std::string text = next();
      if (!c.choice) {
        SetPointText(point, c.id, std::move(text));
        continue;
      }
      // Reads the digits and skips other characters. The cap of 100 keeps a long number from
      // overflowing: "250" goes 2, 25, 100 and stays there with further digits.
      std::size_t index = 0;
      for (const char ch : text)
        if (ch >= '0' && ch <= '9')
          index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(ch - '0'), 100);
      // An index beyond the four sources falls back to 0, the entry for no source, as does an
      // empty text. So "2" is kept, and "12" becomes 0.
      point.crefSource = static_cast<ReferenceSource>(index < std::size(kSources) ? index : 0);
    }
    passport.points.push_back(std::move(point));
  }
  return passport;
}

namespace status {

std::string PassportSaved(std::string_view object) {
  return texts::Format(Text::PassportSaved, {Trimmed(object)});
}

// The error passes through DisplayText, so it follows the final-period rule inside the longer
// message.
std::string PassportNotSaved(std::string_view object, std::string_view error) {
  return texts::Format(Text::PassportNotSaved, {Trimmed(object), DisplayText(std::string(error))});
}

}  // namespace status

}  // namespace tgdelta::form
