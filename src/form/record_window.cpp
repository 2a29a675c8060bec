/*
 * Describes the record window as data: tables of its fields, columns and actions, and the
 * functions that turn rows, refusals and damage into what is shown. The field and action tables
 * are indexed by their enums, while the column table is in screen order and points into the
 * export's cells through `data`. RecordCells uses that link to reorder a row, and RecordWindowJson
 * writes the same tables out for the web page. The status and notice functions fill the texts of
 * the program's current language and keep no state.
 */
#include "form/record_window.h"

#include <algorithm>
#include <array>

#include "calc/errors.h"
#include "form/recording.h"

namespace tgdelta::form {

namespace {

using record::Trimmed;

using texts::Text;
using enum RecordFieldId;

// clang-format off
constexpr RecordField kFields[] = {
  {Object, "ObjectEdit", Text::ObjectLabel, Text::ObjectName, Text::ObjectWord, false, 160,
   record::kObject},
  {Connection, "ConnectionEdit", Text::ConnectionLabel, Text::ConnectionName, Text::ConnectionWord,
   false, 100, record::kConnection},
  {Voltage, "VoltageEdit", Text::VoltageLabel, Text::VoltageName, Text::VoltageWord, true, 70,
   record::kVoltage},
  {Temperature, "TemperatureEdit", Text::TemperatureLabel, Text::TemperatureName,
   Text::TemperatureWord, true, 70, record::kTemperature},
  {Humidity, "HumidityEdit", Text::HumidityLabel, Text::HumidityName, Text::HumidityWord, true,
   70, record::kHumidity},
  {Note, "NoteEdit", Text::NoteLabel, Text::NoteName, Text::NoteWord, false, 200, record::kNote},
  {Cref, "CrefEdit", Text::CrefLabel, Text::CrefName, Text::CrefWord, true, 90, record::kCref},
  {K, "KEdit", Text::KLabel, Text::KName, Text::KWord, true, 70, record::kK},
  {KTable, "KTableEdit", Text::KTableLabel, Text::KTableName, Text::KTableWord, false, 160,
   record::kKTable},
  {Limit, "LimitEdit", Text::LimitLabel, Text::LimitName, Text::LimitWord, true, 70,
   record::kLimit},
};

constexpr Align L = Align::Left;
constexpr Align R = Align::Right;
// An empty optional: the column has no field in the row editor. RecordWindowJson writes it as
// null.
constexpr std::optional<RecordFieldId> kFixed;

// In screen order. `data` says which of the export's cells a column shows, so columns can be moved
// here without touching the export. Each `data` value may occur only once, because RecordCells
// moves the cell out. The static_assert below checks the number of entries, not that they differ.
constexpr RecordColumn kColumns[] = {
  {record::kNumber, Text::ColumnNumber, Text::TipNumber, 44, R, false, kFixed},
  {record::kWhen, Text::ColumnWhen, Text::TipWhen, 148, L, false, kFixed},
  {record::kObject, Text::ColumnObject, Text::TipObject, 120, L, false, Object},
  {record::kConnection, Text::ColumnConnection, Text::TipConnection, 116, L, false, Connection},
  {record::kVoltage, Text::ColumnVoltage, Text::TipVoltage, 106, R, false, Voltage},
  {record::kTg, Text::ColumnTg, Text::TipTg, 60, R, false, kFixed},
  {record::kCx, Text::ColumnCx, Text::TipCx, 70, R, false, kFixed},
  {record::kVerdict, Text::ColumnVerdict, Text::TipVerdict, 140, L, true, kFixed},
  {record::kTemperature, Text::ColumnTemperature, Text::TipTemperature, 110, R, false,
   Temperature},
  {record::kHumidity, Text::ColumnHumidity, Text::TipHumidity, 80, R, false, Humidity},
  {record::kNote, Text::ColumnNote, Text::TipNote, 120, L, false, Note},
  {record::kMode, Text::ColumnMode, Text::TipMode, 80, L, false, kFixed},
  {record::kCo, Text::ColumnCo, Text::TipCo, 56, R, false, kFixed},
  {record::kR4, Text::ColumnR4, Text::TipR4, 56, R, false, kFixed},
  {record::kC4Zero, Text::ColumnC4Zero, Text::TipC4Zero, 76, R, false, kFixed},
  {record::kR3Zero, Text::ColumnR3Zero, Text::TipR3Zero, 76, R, false, kFixed},
  {record::kC4Inverted, Text::ColumnC4Inverted, Text::TipC4Inverted, 86, R, false, kFixed},
  {record::kR3Inverted, Text::ColumnR3Inverted, Text::TipR3Inverted, 86, R, false, kFixed},
  {record::kCref, Text::ColumnCref, Text::TipCref, 76, R, false, Cref},
  {record::kDeltaC, Text::ColumnDeltaC, Text::TipDeltaC, 110, R, true, kFixed},
  {record::kK, Text::ColumnK, Text::TipK, 50, R, false, K},
  {record::kKTable, Text::ColumnKTable, Text::TipKTable, 90, L, false, KTable},
  {record::kTg20, Text::ColumnTg20, Text::TipTg20, 180, R, true, kFixed},
  {record::kLimit, Text::ColumnLimit, Text::TipLimit, 96, R, false, Limit},
};

// ActionOf indexes this table with the enum's value, so the entries must stand in the order of
// RecordAction. An empty key means that the action has no shortcut; MenuItem then leaves out the
// tab.
constexpr RecordActionInfo kActions[] = {
  {RecordAction::Add, "RecordAddAction", Text::AddToRecord, "Ctrl+R"},
  {RecordAction::Open, "RecordOpenAction", Text::OpenRecord, "Ctrl+Shift+R"},
  {RecordAction::Edit, "EditButton", Text::EditAction, "F2"},
  {RecordAction::Delete, "DeleteButton", Text::DeleteAction, "Delete"},
  {RecordAction::UndoDelete, "UndoDeleteButton", Text::UndoDeleteAction, "Ctrl+Z"},
  {RecordAction::Export, "ExportButton", Text::ExportAction, ""},
  {RecordAction::ExportSelected, "ExportSelectedButton", Text::ExportSelectedAction, ""},
  {RecordAction::Close, "CloseButton", Text::CloseAction, "Ctrl+W"},
};
// clang-format on

static_assert(std::size(kColumns) == record::kColumnCount, "every column of the export shown");

// A message of the record as a sentence of its own: with its final period.
std::string Sentence(std::string_view message) {
  return DisplayText(std::string(message));
}

void AppendJson(std::string& out, std::string_view text) {
  texts::AppendJsonString(out, text);
}

void AppendField(std::string& out, std::string_view key, std::string_view value) {
  AppendJson(out, key);
  out += ':';
  AppendJson(out, value);
}

}  // namespace

// The first six entries, Object to Note, are the fields that live in the row's Context; the four
// after them belong to its Assessment. A new context field must go before Cref, and the 6 must
// change both here and in RecordWindowJson.
std::span<const RecordField> ContextFields() {
  return std::span<const RecordField>(kFields, 6);
}

// The whole table: a row under edit offers the assessment's fields as well as those of the
// context.
std::span<const RecordField> RowEditorFields() {
  return kFields;
}

// A plain index without a search, so kFields must follow the order of RecordFieldId, and `id` must
// be one of its enumerators.
const RecordField& FieldOf(RecordFieldId id) {
  return kFields[static_cast<std::size_t>(id)];
}

// The cast selects the non-const overload; without it this function would call itself without end.
// Nothing is written, and the result is const again.
const std::string& FieldText(const record::Row& row, RecordFieldId id) {
  return FieldText(const_cast<record::Row&>(row), id);
}

// The reference points into `row`, so it can be used to write the field and must not outlive the
// row. Limit leaves the switch and is returned after it, which gives the function a result on each
// path.
std::string& FieldText(record::Row& row, RecordFieldId id) {
  record::Context& c = row.context;
  record::Assessment& a = row.assessment;
  switch (id) {
    case Object:
      return c.object;
    case Connection:
      return c.connection;
    case Voltage:
      return c.voltage;
    case Temperature:
      return c.temperature;
    case Humidity:
      return c.humidity;
    case Note:
      return c.note;
    case Cref:
      return a.cref;
    case K:
      return a.k;
    case KTable:
      return a.kTable;
    case Limit:
      break;
  }
  return a.limit;
}

std::span<const RecordColumn> RecordColumns() {
  return kColumns;
}

std::string_view Heading(const RecordColumn& column) {
  return texts::Get(column.heading);
}

std::string_view ToolTip(const RecordColumn& column) {
  return texts::Get(column.toolTip);
}

// Takes the cells in the export's order and returns them in the order of kColumns. `number` is the
// row's number as the caller counts it; the function does not work it out.
std::vector<std::string> RecordCells(const record::Row& row, int number) {
  std::array<std::string, 24> cells = record::RowCells(row, number);
  std::string& when = cells[record::kWhen];
  // For display only: the T between date and time becomes a space, as in "2027-01-01 10:30". The
  // row itself keeps its text, and the size test guards index 10.
  if (when.size() > 10 && when[10] == 'T') when[10] = ' ';
  std::vector<std::string> shown;
  shown.reserve(std::size(kColumns));
  // Each cell is moved, not copied, out of the local array, which is why no two columns may name
  // the same `data`.
  for (const RecordColumn& column : kColumns)
    shown.push_back(std::move(cells[static_cast<std::size_t>(column.data)]));
  return shown;
}

// `column` is a place on the screen, not a `data` value; one past the last column gives an empty
// text. The whole row is built for the sake of one cell, so a caller that needs several does
// better with RecordCells.
std::string RecordCell(const record::Row& row, int number, std::size_t column) {
  if (column >= std::size(kColumns)) return {};
  std::vector<std::string> cells = RecordCells(row, number);
  return std::move(cells[column]);
}

std::span<const RecordActionInfo> RecordActions() {
  return kActions;
}

// Works as FieldOf does: the enum's value is the index, so the order of kActions has to match.
const RecordActionInfo& ActionOf(RecordAction id) {
  return kActions[static_cast<std::size_t>(id)];
}

std::string MenuItem(RecordAction id) {
  const RecordActionInfo& action = ActionOf(id);
  std::string item(texts::Get(action.label));
  // A tab parts the label from its key: Edit gives its label, a tab and "F2", while Export, which
  // has no key, gives the label alone.
  if (!action.key.empty()) {
    item += '\t';
    item += action.key;
  }
  return item;
}

// Nothing returned means that the measurement may be recorded. Blank is tested first, so a result
// with no tg or no Cx is reported as missing, not as one that disagrees with its readings.
std::optional<Refusal> RefusalOf(const record::Measurement& shown) {
  if (Trimmed(shown.tg).empty() || Trimmed(shown.cx).empty()) return Refusal::Blank;
  if (!ResultsOfTheReadings(shown)) return Refusal::NotTheReadings;
  return std::nullopt;
}

namespace status {

// Tells two cases apart: whatever is not Blank gets the text about the readings. A further Refusal
// value would need its own branch here and in notice::Refused.
std::string Refused(Refusal why) {
  return std::string(
      texts::Get(why == Refusal::Blank ? Text::RefusedBlank : Text::RefusedNotTheReadings));
}

std::string Recorded(int number, const record::Row& row) {
  return texts::Format(Text::Recorded, {std::to_string(number), Trimmed(row.measurement.tg),
                                        Trimmed(row.measurement.cx)});
}

// The error ends as a sentence of its own through Sentence; the other messages about a failed save
// below do the same.
std::string RowNotSaved(int number, std::string_view error) {
  return texts::Format(Text::RowNotSaved, {std::to_string(number), Sentence(error)});
}

std::string ChangeNotSaved(std::string_view error) {
  return texts::Format(Text::ChangeNotSaved, {Sentence(error)});
}

std::string RowChangeNotSaved(int number, std::string_view error) {
  return texts::Format(Text::RowChangeNotSaved, {std::to_string(number), Sentence(error)});
}

std::string ChangeSaved() {
  return std::string(texts::Get(Text::ChangeSaved));
}

std::string RowChangeSaved(int number) {
  return texts::Format(Text::RowChangeSaved, {std::to_string(number)});
}

std::string DeletionNotSaved(std::size_t rows, std::string_view error) {
  return texts::Format(Text::DeletionNotSaved, {texts::Rows(rows), Sentence(error)});
}

std::string UndoNotSaved(std::string_view error) {
  return texts::Format(Text::UndoNotSaved, {Sentence(error)});
}

// The shortcut is taken from kActions, so the message keeps naming the right key when the one for
// UndoDelete changes.
std::string Deleted(std::size_t rows) {
  return texts::Format(Text::Deleted, {texts::Rows(rows), ActionOf(RecordAction::UndoDelete).key});
}

std::string Back(std::size_t rows) {
  return texts::Format(Text::Back, {texts::Rows(rows)});
}

// Names all the faulty fields in one message, where CheckPassport stops at the first. An empty
// result means that nothing is wrong.
std::string NextNotNumber(const record::Context& next) {
  // FieldText works on a whole row, so the context is put into an otherwise blank one.
  record::Row row;
  row.context = next;
  std::string names;
  for (const RecordField& field : ContextFields()) {
    // Text fields and blank figures pass. With "abc" as the voltage, a blank temperature and "x"
    // as the humidity, the message lists the words for voltage and humidity, with a comma between
    // them.
    if (!field.number || record::IsOptionalNumber(Trimmed(FieldText(row, field.id)))) continue;
    if (!names.empty()) names += ", ";
    names += texts::Get(field.word);
  }
  return names.empty() ? std::string() : texts::Format(Text::NextNotNumber, {names});
}

// `typed` is shown just as it was entered, without trimming, and the field is named by the same
// word as in NextNotNumber.
std::string EditNotNumber(RecordFieldId field, std::string_view typed) {
  return texts::Format(Text::EditNotNumber, {texts::Get(FieldOf(field).word), typed});
}

std::string NotRead(std::string_view journal, std::string_view refusal) {
  return texts::Format(Text::NotReadKeptHere, {journal, Sentence(refusal)});
}

namespace {

// The places of the damage found, the first three named; empty with the message of a journal
// not readable at all in `unreadable`.
std::string DamagePlaces(const std::vector<record::Damage>& damage, std::string& unreadable) {
  std::string places;
  std::size_t named = 0;
  for (const record::Damage& d : damage) {
    if (d.line == 0) {
      unreadable = Sentence(d.reason);
      return {};
    }
    if (!places.empty()) places += ", ";
    // Reached only when there is a fourth entry, so the subtraction cannot go below zero. Five
    // damages give three places and then "more" with 5 - 3 = 2; exactly three give no such ending.
    if (named == 3) {
      places += texts::Format(Text::DamageMore, {std::to_string(damage.size() - 3)});
      break;
    }
    places += texts::Format(Text::DamagePlace,
                            {std::to_string(d.line), std::to_string(d.offset), d.reason});
    ++named;
  }
  return places;
}

}  // namespace

std::string Damaged(std::string_view journal, const std::vector<record::Damage>& damage) {
  std::string unreadable;
  // This call has to come before the test below, since it is what fills `unreadable`. That text is
  // already a full sentence and is returned without the journal's name around it.
  const std::string places = DamagePlaces(damage, unreadable);
  return unreadable.empty() ? texts::Format(Text::Damaged, {journal, places}) : unreadable;
}

std::string PassportsNotRead(std::string_view journal, std::string_view refusal) {
  return texts::Format(Text::PassportsNotRead, {journal, Sentence(refusal)});
}

std::string PassportsDamaged(std::string_view journal, const std::vector<record::Damage>& damage) {
  std::string unreadable;
  // The same steps as in Damaged; only the surrounding text differs.
  const std::string places = DamagePlaces(damage, unreadable);
  return unreadable.empty() ? texts::Format(Text::PassportsDamaged, {journal, places}) : unreadable;
}

std::string Exported(std::size_t rows, std::string_view file) {
  return texts::Format(Text::Exported, {texts::Rows(rows), file});
}

// The reason goes in unchanged, without Sentence, so here the text around it decides how the
// message ends.
std::string NotExported(std::string_view file, std::string_view reason) {
  return texts::Format(Text::NotExported, {file, reason});
}

}  // namespace status

namespace notice {

// The short counterpart of status::Recorded: it carries the row's number and leaves out tg and Cx.
std::string Recorded(int number) {
  return texts::Format(Text::NoticeRecorded, {std::to_string(number)});
}

std::string NotSaved(int number) {
  return texts::Format(Text::NoticeNotSaved, {std::to_string(number)});
}

// Makes the same choice between two cases as status::Refused, with the notice's own texts.
std::string Refused(Refusal why) {
  return std::string(
      texts::Get(why == Refusal::Blank ? Text::NoticeBlank : Text::NoticeNotTheReadings));
}

}  // namespace notice

// Only DecimalPoint is tested for, so a dialect other than that one is labelled as decimal comma.
std::string_view CsvFileType(record::CsvDialect dialect) {
  return texts::Get(dialect == record::CsvDialect::DecimalPoint ? Text::CsvDecimalPoint
                                                                : Text::CsvDecimalComma);
}

// The date is inserted as given: "2027-01-01" makes "tgdelta-record-2027-01-01.csv".
std::string ExportFileName(std::string_view isoDate) {
  return "tgdelta-record-" + std::string(isoDate) + ".csv";
}

// The labels, headings and texts are read in the language current at the time of the call, so the
// result has to be built again after a change of language. Numbers and flags are written bare, and
// texts pass through AppendJson, which quotes them.
std::string RecordWindowJson() {
  std::string out = "{";
  AppendField(out, "language", texts::Code(texts::Current()));
  out += ",\"width\":" + std::to_string(kRecordWindowWidth);
  out += ",\"height\":" + std::to_string(kRecordWindowHeight);
  out += ",\"noticeMs\":" + std::to_string(notice::kShownFor);
  out += ",\"notice\":{\"left\":" + std::to_string(notice::kPlace.left) +
         ",\"top\":" + std::to_string(notice::kPlace.top) +
         ",\"width\":" + std::to_string(notice::kPlace.width) +
         ",\"height\":" + std::to_string(notice::kPlace.height) + "}";
  out += ",\"fields\":[";
  for (const RecordField& f : kFields) {
    // Only the first element finds the bracket at the end of `out`, so the others get a comma in
    // front. The lists of columns and actions rely on the same test.
    if (out.back() != '[') out += ',';
    out += '{';
    AppendField(out, "id", f.objectName);
    out += ',';
    AppendField(out, "label", texts::Get(f.label));
    out += ',';
    AppendField(out, "name", texts::Get(f.accessibleName));
    out += ',';
    AppendField(out, "word", texts::Get(f.word));
    out += ",\"number\":";
    out += f.number ? "true" : "false";
    out += ",\"context\":";
    // The same six fields that ContextFields() returns, here told by their enum value: Note is the
    // last with true, and Cref the first with false.
    out += static_cast<int>(f.id) < 6 ? "true" : "false";
    out += ",\"width\":" + std::to_string(f.width) + '}';
  }
  out += "],\"columns\":[";
  for (const RecordColumn& c : kColumns) {
    if (out.back() != '[') out += ',';
    out += '{';
    AppendField(out, "heading", Heading(c));
    out += ',';
    AppendField(out, "toolTip", ToolTip(c));
    // The place of the cell in the export's order, not on the screen; the order of this list is
    // the screen order.
    out += ",\"data\":" + std::to_string(static_cast<int>(c.data));
    out += ",\"width\":" + std::to_string(c.width);
    out += ",\"right\":";
    out += c.align == Align::Right ? "true" : "false";
    out += ",\"derived\":";
    out += c.derived ? "true" : "false";
    out += ",\"field\":";
    // An editable column names its field by the same id as in the "fields" list above, so the two
    // lists can be joined; null marks a fixed column.
    if (c.field) {
      AppendJson(out, FieldOf(*c.field).objectName);
    } else {
      out += "null";
    }
    out += '}';
  }
  out += "],\"actions\":[";
  for (const RecordActionInfo& a : kActions) {
    if (out.back() != '[') out += ',';
    out += '{';
    AppendField(out, "id", a.objectName);
    out += ',';
    AppendField(out, "label", texts::Get(a.label));
    out += ',';
    AppendField(out, "key", a.key);
    out += '}';
  }
  out += "],\"texts\":";
  // Added without AppendJson because it is JSON already; quoting it would turn the object into one
  // long string.
  out += texts::Json(texts::Current());
  out += '}';
  return out;
}

}  // namespace tgdelta::form
