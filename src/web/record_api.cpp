// The page API of the measurement record: the record's core (src/record) runs in the module over
// a journal held in memory; the page keeps that journal in the browser's storage, storing the
// bytes each action appended before it shows the action as done. The record panel is drawn from
// the record window's description (src/form/record_window.h) in the language the browser
// prefers, and every text it shows comes from here. Fields cross joined by the unit separator
// U+001F; the answers are JSON.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calc/phase.h"
#include "form/history.h"
#include "form/passport_editor.h"
#include "form/record_window.h"
#include "form/recording.h"
#include "form/window_logic.h"
#include "record/csv.h"
#include "record/file_memory.h"
#include "record/history.h"
#include "record/passport_book.h"
#include "record/store.h"
#include "record/texts.h"
#include "web/Unit1.h"

namespace {

namespace form = tgdelta::form;
namespace record = tgdelta::record;
namespace texts = tgdelta::texts;

constexpr char kPath[] = "record.journal";
// The journal as the operator knows it: the page's database in the browser's storage.
constexpr char kShownName[] = "tgdelta-record";
// The passports' journal, a second store of the same database.
constexpr char kShownPassports[] = "tgdelta-record/passports";
constexpr char kSeparator = '\x1f';

const std::string& PassportsPath() {
  static const std::string path = record::Journal::PassportsPath(kPath);
  return path;
}

record::PassportBook& TheBook() {
  static record::PassportBook book{record::Journal(PassportsPath(), record::JournalOf::Passports)};
  return book;
}

// The rows take their Cref and limit from the passports, whose test plans step the next row's
// test point, as in the desktop record window.
record::Store& TheStore() {
  static record::Store store{record::Journal(kPath)};
  static const bool usesPassports = (store.UsePassports(&TheBook()), true);
  (void)usesPassports;
  return store;
}

bool g_opened = false;
std::string g_returned;

const char* Return(std::string text, int* length) {
  g_returned = std::move(text);
  *length = static_cast<int>(g_returned.size());
  return g_returned.data();
}

std::vector<std::string> Fields(const char* text, int length) {
  std::vector<std::string> fields(1);
  for (int i = 0; i < length; ++i) {
    if (text[i] == kSeparator)
      fields.emplace_back();
    else
      fields.back() += text[i];
  }
  return fields;
}

void AppendJson(std::string& out, std::string_view text) {
  texts::AppendJsonString(out, text);
}

void AppendArray(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    AppendJson(out, items[i]);
  }
  out += ']';
}

// What reading the journal found, as the status line says it ("" when all is well).
std::string TakenJson(const std::vector<record::Damage>& damage) {
  std::string status;
  if (!TheStore().Refused().empty())
    status = form::status::NotRead(kShownName, TheStore().Refused());
  else if (!damage.empty())
    status = form::status::Damaged(kShownName, damage);
  std::string out = "{\"status\":";
  AppendJson(out, status);
  out += '}';
  return out;
}

// What reading the passports found, as the status line says it ("" when all is well).
std::string PassportsTakenJson(const std::vector<record::Damage>& damage) {
  std::string status;
  if (!TheBook().Refused().empty())
    status = form::status::PassportsNotRead(kShownPassports, TheBook().Refused());
  else if (!damage.empty())
    status = form::status::PassportsDamaged(kShownPassports, damage);
  std::string out = "{\"status\":";
  AppendJson(out, status);
  out += '}';
  return out;
}

std::size_t Number(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text)
    if (c >= '0' && c <= '9') n = n * 10 + static_cast<std::size_t>(c - '0');
  return n;
}

// The sizes of the rows' and the passports' journals before an action.
struct Sizes {
  std::size_t rows;
  std::size_t passports;
};

Sizes JournalSizes() {
  return {record::file::MemoryFile(kPath).size(), record::file::MemoryFile(PassportsPath()).size()};
}

std::size_t JournalSize() {
  return JournalSizes().rows;
}

std::string_view Appended(const std::string& journal, std::size_t before) {
  return before < journal.size() ? std::string_view(journal).substr(before) : std::string_view();
}

// What an action did: its failure (empty on success) and the bytes it appended to each journal
// (a row added notes in the passports' journal which figures it took), which the page stores.
std::string Outcome(const std::string& error, Sizes before) {
  std::string out = "{\"error\":";
  AppendJson(out, error);
  out += ",\"bytes\":";
  AppendJson(out, Appended(record::file::MemoryFile(kPath), before.rows));
  out += ",\"passportBytes\":";
  AppendJson(out, Appended(record::file::MemoryFile(PassportsPath()), before.passports));
  out += '}';
  return out;
}

record::Context ContextOf(const std::vector<std::string>& f, std::size_t at) {
  record::Context c;
  c.object = f[at];
  c.connection = f[at + 1];
  c.voltage = f[at + 2];
  c.temperature = f[at + 3];
  c.humidity = f[at + 4];
  c.note = f[at + 5];
  return c;
}

// A row's cells in the order the record window shows them, then its id.
std::vector<std::string> RowTexts(const record::Row& r, std::size_t number) {
  std::vector<std::string> texts = form::RecordCells(r, static_cast<int>(number));
  texts.push_back(r.id);
  return texts;
}

// A text of the record panel: `kind` names a status or notice of the record window (lower
// case), or else a text of texts.h by its name, filled in with `args`.
std::string RecordText(std::string_view kind, const std::vector<std::string>& args) {
  const auto arg = [&](std::size_t i) -> const std::string& {
    static const std::string kNone;
    return i < args.size() ? args[i] : kNone;
  };
  const auto number = [&](std::size_t i) { return Number(arg(i)); };
  const std::vector<record::Row>& rows = TheStore().Rows();
  namespace status = form::status;
  namespace notice = form::notice;
  const int n = static_cast<int>(number(0));
  if (kind == "recorded")
    return n >= 1 && static_cast<std::size_t>(n) <= rows.size()
               ? status::Recorded(n, rows[static_cast<std::size_t>(n) - 1])
               : std::string();
  if (kind == "rowNotSaved") return status::RowNotSaved(n, arg(1));
  if (kind == "rowChangeNotSaved") return status::RowChangeNotSaved(n, arg(1));
  if (kind == "rowChangeSaved") return status::RowChangeSaved(n);
  if (kind == "deletionNotSaved") return status::DeletionNotSaved(number(0), arg(1));
  if (kind == "undoNotSaved") return status::UndoNotSaved(arg(0));
  if (kind == "deleted") return status::Deleted(number(0));
  if (kind == "back") return status::Back(number(0));
  if (kind == "exported") return status::Exported(number(0), arg(1));
  if (kind == "exportFileName") return form::ExportFileName(arg(0));
  if (kind == "noticeRecorded") return notice::Recorded(n);
  if (kind == "noticeNotSaved") return notice::NotSaved(n);
  if (kind == "rows") return texts::Rows(number(0));
  if (kind == "passportSaved") return status::PassportSaved(arg(0));
  if (kind == "passportNotSaved") return status::PassportNotSaved(arg(0), arg(1));
  if (kind == "withoutMnemonic") return texts::WithoutMnemonic(arg(0));
  if (kind == "mnemonicOf") return texts::MnemonicOf(arg(0));
  for (std::size_t i = 0; i < static_cast<std::size_t>(texts::Text::kCount); ++i) {
    const auto text = static_cast<texts::Text>(i);
    if (texts::NameOf(text) != kind) continue;
    switch (args.size()) {
      case 0:
        return std::string(texts::Get(text));
      case 1:
        return texts::Format(text, {args[0]});
      case 2:
        return texts::Format(text, {args[0], args[1]});
      default:
        return texts::Format(text, {args[0], args[1], args[2]});
    }
  }
  return {};
}

// The rows of the test point of rows[index], in the record's order. The rows of every point are
// gathered by their names' match keys in one look through the record, made again only when the
// journal has grown (every change of the rows appends to it): the operator going from row to
// row reads only that point's rows.
const std::vector<std::size_t>& RowsOfPoint(std::size_t index) {
  static std::size_t madeAt = std::string::npos;
  static std::unordered_map<std::string, std::vector<std::size_t>> points;
  static std::vector<const std::vector<std::size_t>*> ofRow;
  const std::vector<record::Row>& rows = TheStore().Rows();
  if (madeAt != JournalSize() || ofRow.size() != rows.size()) {
    points.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::string object = record::MatchKey(rows[i].context.object);
      points[std::to_string(object.size()) + ':' + object +
             record::MatchKey(rows[i].context.connection)]
          .push_back(i);
    }
    ofRow.assign(rows.size(), nullptr);
    for (const auto& [key, of] : points)
      for (const std::size_t i : of) ofRow[i] = &of;
    madeAt = JournalSize();
  }
  return *ofRow[index];
}

}  // namespace

extern "C" {

// The stored journal's bytes (all of them at the page's start, then those other tabs stored),
// taken into the record; the damage found in them and the refusal of the journal, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tg_record_take(const char* text, int length, int* outLength) {
  std::string& journal = record::file::MemoryFile(kPath);
  std::string_view bytes(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  // Each store of the page begins with the header when the journal was empty for it: only the
  // first one is kept.
  if (!journal.empty() && bytes.starts_with("tgdelta record ")) {
    const std::size_t lf = bytes.find('\n');
    bytes = lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
  }
  journal.append(bytes);
  std::vector<record::Damage> damage;
  if (!g_opened) {
    g_opened = true;
    damage = TheStore().Open();
  } else {
    damage = TheStore().Refresh();
  }
  return Return(TakenJson(damage), outLength);
}

// The number of rows shown and `count` of them from the one numbered `from` (0: the first) on
// ("from count"), the next context and whether a delete can be undone, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tg_record_rows(const char* text, int length, int* outLength) {
  const record::Store& store = TheStore();
  std::size_t numbers[2] = {0, 0};
  std::size_t which = 0;
  for (int i = 0; i < length && which < 2; ++i) {
    if (text[i] == ' ')
      ++which;
    else if (text[i] >= '0' && text[i] <= '9')
      numbers[which] = numbers[which] * 10 + static_cast<std::size_t>(text[i] - '0');
  }
  const std::vector<record::Row>& rows = store.Rows();
  const std::size_t from = std::min(numbers[0], rows.size());
  const std::size_t to = std::min(rows.size(), from + numbers[1]);
  std::string out = "{\"count\":" + std::to_string(rows.size()) + ",\"rows\":[";
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += ',';
    AppendArray(out, RowTexts(rows[i], i + 1));
  }
  const record::Context& c = store.NextContext();
  out += "],\"next\":";
  AppendArray(out, {c.object, c.connection, c.voltage, c.temperature, c.humidity, c.note});
  out += ",\"canUndo\":";
  out += store.CanUndoDelete() ? "true" : "false";
  out += '}';
  return Return(std::move(out), outLength);
}

// Adds the measurement shown: two-phase, Co 50.7, R4 3183 ("1"/"0"), the four readings (C4 0°,
// R3 0°, C4 180°, R3 180°), tg δ and Cx as the result boxes show them.
EMSCRIPTEN_KEEPALIVE const char* tg_record_add(const char* text, int length, int* outLength) {
  const std::vector<std::string> f = Fields(text, length);
  if (f.size() != 9) return Return("{\"refused\":\"bad request\"}", outLength);
  record::Measurement m;
  m.twoPhase = f[0] == "1";
  m.co50_7 = f[1] == "1";
  m.r4_3183 = f[2] == "1";
  m.readings = {f[3], f[4], m.twoPhase ? f[5] : std::string(), m.twoPhase ? f[6] : std::string()};
  m.tg = f[7];
  m.cx = f[8];
  if (const std::optional<form::Refusal> why = form::RefusalOf(m)) {
    std::string out = "{\"refused\":";
    AppendJson(out, form::status::Refused(*why));
    out += ",\"notice\":";
    AppendJson(out, form::notice::Refused(*why));
    out += '}';
    return Return(std::move(out), outLength);
  }
  const Sizes before = JournalSizes();
  return Return(Outcome(TheStore().Add(m), before), outLength);
}

// The context the next rows take: object, connection, voltage, temperature, humidity, note.
// Answers which of them must be numbers and are not, as the status line says it ("" when none).
EMSCRIPTEN_KEEPALIVE const char* tg_record_set_next(const char* text, int length, int* outLength) {
  const std::vector<std::string> f = Fields(text, length);
  if (f.size() == 6) TheStore().SetNextContext(ContextOf(f, 0));
  return Return(form::status::NextNotNumber(TheStore().NextContext()), outLength);
}

// Edits a row: its id, the six context texts, then Cref, k, the k table and the limit.
EMSCRIPTEN_KEEPALIVE const char* tg_record_edit(const char* text, int length, int* outLength) {
  const std::vector<std::string> f = Fields(text, length);
  if (f.size() != 11) return Return(Outcome("bad request", JournalSizes()), outLength);
  const record::Context context = ContextOf(f, 1);
  record::Assessment a;
  a.cref = f[7];
  a.k = f[8];
  a.kTable = f[9];
  a.limit = f[10];
  record::Row edited;
  edited.context = context;
  edited.assessment = a;
  for (const form::RecordField& field : form::RowEditorFields()) {
    const std::string& value = form::FieldText(edited, field.id);
    if (field.number && !record::IsOptionalNumber(value))
      return Return(Outcome(form::status::EditNotNumber(field.id, value), JournalSizes()),
                    outLength);
  }
  const Sizes before = JournalSizes();
  return Return(Outcome(TheStore().Edit(f[0], context, a), before), outLength);
}

// Deletes the rows of the ids given.
EMSCRIPTEN_KEEPALIVE const char* tg_record_delete(const char* text, int length, int* outLength) {
  const Sizes before = JournalSizes();
  return Return(Outcome(TheStore().Delete(Fields(text, length)), before), outLength);
}

EMSCRIPTEN_KEEPALIVE const char* tg_record_undo(int* outLength) {
  const Sizes before = JournalSizes();
  return Return(Outcome(TheStore().UndoDelete(), before), outLength);
}

// The language of the browser's first preferred language (the languages given in order), taken
// as the program's language; the record window's description in it, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tg_record_window(const char* text, int length, int* outLength) {
  const std::vector<std::string> preferred =
      length > 0 ? Fields(text, length) : std::vector<std::string>();
  const std::vector<std::string_view> languages(preferred.begin(), preferred.end());
  texts::SetCurrent(texts::FromPreferred(languages));
  return Return(form::RecordWindowJson(), outLength);
}

// The history and both charts of the test point of the row at the place given (counted from 0
// in the rows as tg_record_rows gives them; none, or a place past the end: no row selected), as
// JSON; the ΔC against the reference of the object's passport, where it has one.
EMSCRIPTEN_KEEPALIVE const char* tg_record_point(const char* text, int length, int* outLength) {
  const std::string_view place(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  std::optional<std::size_t> selected;
  if (!place.empty() && place.find_first_not_of("0123456789") == std::string_view::npos)
    selected = Number(place);
  const std::vector<record::Row>& rows = TheStore().Rows();
  if (!selected || *selected >= rows.size())
    return Return(form::PointViewJson(form::ViewOfPoint(rows, std::nullopt, nullptr)), outLength);
  const std::vector<std::size_t>& ofPoint = RowsOfPoint(*selected);
  const record::ObjectPassport* passport = TheBook().Find(rows[*selected].context.object);
  return Return(form::PointViewJson({form::HistoryOf(rows, selected, passport, ofPoint),
                                     form::TrendChart(rows, selected, ofPoint),
                                     form::TipUpChart(rows, selected, ofPoint)}),
                outLength);
}

// The stored passports' journal bytes (all of them at the page's start, then those other tabs
// stored), taken into the passports; the damage found and the refusal of the journal, as JSON.
EMSCRIPTEN_KEEPALIVE const char* tg_record_passports_take(const char* text, int length,
                                                          int* outLength) {
  std::string& journal = record::file::MemoryFile(PassportsPath());
  std::string_view bytes(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  if (!journal.empty() && bytes.starts_with("tgdelta passports ")) {
    const std::size_t lf = bytes.find('\n');
    bytes = lf == std::string_view::npos ? std::string_view() : bytes.substr(lf + 1);
  }
  journal.append(bytes);
  return Return(PassportsTakenJson(TheBook().Refresh()), outLength);
}

// The passport editor of the object named (the selected row's or the next row's object), as
// JSON (form::PassportEditorJson): the object's passport, or a new one that starts with the
// object's test points already in the record.
EMSCRIPTEN_KEEPALIVE const char* tg_record_passport(const char* text, int length, int* outLength) {
  const std::string object(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  record::ObjectPassport passport;
  if (const record::ObjectPassport* known = TheBook().Find(object)) {
    passport = *known;
  } else {
    passport.name = record::Trimmed(object);
    for (const std::string& point : form::KnownNames(TheStore().Rows(), {}, false, object))
      passport.points.push_back({point, "", record::ReferenceSource::None, "", "", ""});
  }
  return Return(form::PassportEditorJson(passport), outLength);
}

// Saves the passport of the editor's texts (form::PassportOfTexts): why it cannot be saved as
// it stands ({"refused"}), else the outcome with the object's name as saved.
EMSCRIPTEN_KEEPALIVE const char* tg_record_passport_save(const char* text, int length,
                                                         int* outLength) {
  const record::ObjectPassport passport = form::PassportOfTexts(Fields(text, length));
  if (const std::string problem = form::CheckPassport(passport); !problem.empty()) {
    std::string out = "{\"refused\":";
    AppendJson(out, problem);
    out += '}';
    return Return(std::move(out), outLength);
  }
  const Sizes before = JournalSizes();
  std::string out = Outcome(TheBook().Save(passport), before);
  out.pop_back();
  out += ",\"name\":";
  AppendJson(out, passport.name);
  out += '}';
  return Return(std::move(out), outLength);
}

// The names an object field completes from (objects) and a test point field (the points of the
// object named), each once, in the order of their first use in the record and the passports.
EMSCRIPTEN_KEEPALIVE const char* tg_record_names(const char* text, int length, int* outLength) {
  const std::string object(text, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::vector<record::Row>& rows = TheStore().Rows();
  const std::vector<record::ObjectPassport>& passports = TheBook().Objects();
  std::string out = "{\"objects\":";
  AppendArray(out, form::KnownNames(rows, passports, true));
  out += ",\"points\":";
  AppendArray(out, form::KnownNames(rows, passports, false, object));
  out += '}';
  return Return(std::move(out), outLength);
}

// A status, notice or other text of the record panel: its kind, then its arguments.
EMSCRIPTEN_KEEPALIVE const char* tg_record_text(const char* text, int length, int* outLength) {
  std::vector<std::string> f = Fields(text, length);
  const std::string kind = std::move(f.front());
  f.erase(f.begin());
  return Return(RecordText(kind, f), outLength);
}

// The CSV export of the rows of the ids given (all rows when none), numbered as the page numbers
// them, headed in the program's language; `comma`: the decimal comma dialect.
EMSCRIPTEN_KEEPALIVE const char* tg_record_csv(const char* text, int length, int comma,
                                               int* outLength) {
  const std::vector<record::Row>& rows = TheStore().Rows();
  std::vector<std::size_t> chosen;
  std::vector<int> numbers;
  const std::vector<std::string> ids =
      length > 0 ? Fields(text, length) : std::vector<std::string>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!ids.empty() && std::find(ids.begin(), ids.end(), rows[i].id) == ids.end()) continue;
    chosen.push_back(i);
    numbers.push_back(static_cast<int>(i + 1));
  }
  const record::CsvDialect dialect =
      comma != 0 ? record::CsvDialect::DecimalComma : record::CsvDialect::DecimalPoint;
  return Return(
      record::ExportCsv(rows, chosen, dialect, numbers, TheBook().Objects(), texts::Current()),
      outLength);
}

}  // extern "C"

// ---- The protocol of the measurement --------------------------------------------------------
// The page keeps the protocol's settings as the settings file holds them (record::SettingsText)
// in its own storage; the protocol of the rows chosen is made here from the page's record, in
// the program's language, as a .docx the page gives as a download and as HTML it prints.

#include "form/protocol_settings.h"
#include "record/protocol.h"

namespace {

// The passports the protocol names its objects' data from: the page's own.
const std::vector<record::ObjectPassport>& PagePassports() {
  return TheBook().Objects();
}

// The document last made, handed out by tg_record_protocol_bytes.
std::string g_protocol;

// The protocol of the rows of the ids given (all rows when none), numbered as the page numbers
// them, dated `date` ("2027-01-01", the page's local date), with the settings of their text.
record::ProtocolInput ProtocolOf(const std::vector<std::string>& ids, std::string date,
                                 std::string_view settingsText) {
  record::ProtocolInput input;
  input.record = &TheStore().Rows();
  for (std::size_t i = 0; i < input.record->size(); ++i) {
    if (ids.empty() || std::find(ids.begin(), ids.end(), (*input.record)[i].id) != ids.end())
      input.chosen.push_back(i);
  }
  input.passports = PagePassports();
  input.settings = record::SettingsFromText(settingsText);
  input.date = std::move(date);
  input.language = texts::Current();
  return input;
}

// The date, then the ids (US-joined), as the page gives them.
record::ProtocolInput ProtocolOf(const char* text, int length, const char* settings,
                                 int settingsLength) {
  std::vector<std::string> f = Fields(text, length);
  std::string date = std::move(f.front());
  f.erase(f.begin());
  return ProtocolOf(
      f, std::move(date),
      std::string_view(settings,
                       settingsLength > 0 ? static_cast<std::size_t>(settingsLength) : 0));
}

// The key of a settings' field in the settings' text.
std::string SettingsKey(std::string record::ProtocolSettings::*value) {
  record::ProtocolSettings marked;
  marked.*value = "\x01";
  const std::string text = record::SettingsText(marked);
  const std::size_t at = text.find("=\x01");
  const std::size_t from = text.rfind('\n', at);
  return at == std::string::npos || from == std::string::npos
             ? std::string()
             : text.substr(from + 1, at - from - 1);
}

}  // namespace

extern "C" {

// The settings dialog as JSON: its title, its buttons, and each field (its id, label with its
// mnemonic, key in the settings' text, width at 96 dpi) with its value from the settings' text
// given (as the page stored it; none: empty settings).
EMSCRIPTEN_KEEPALIVE const char* tg_record_protocol_settings(const char* text, int length,
                                                             int* outLength) {
  const record::ProtocolSettings settings = record::SettingsFromText(
      std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
  std::string out = "{\"title\":";
  AppendJson(out, texts::Get(texts::Text::ProtocolSettingsTitle));
  out += ",\"ok\":";
  AppendJson(out, texts::Get(texts::Text::OkButton));
  out += ",\"cancel\":";
  AppendJson(out, texts::Get(texts::Text::CancelButton));
  out += ",\"fields\":[";
  bool first = true;
  for (const form::SettingsField& f : form::SettingsFields()) {
    if (!first) out += ',';
    first = false;
    out += "{\"id\":";
    AppendJson(out, f.objectName);
    out += ",\"label\":";
    AppendJson(out, texts::Get(f.label));
    out += ",\"key\":";
    AppendJson(out, SettingsKey(f.value));
    out += ",\"width\":" + std::to_string(f.width) + ",\"value\":";
    AppendJson(out, settings.*f.value);
    out += '}';
  }
  out += "]}";
  return Return(std::move(out), outLength);
}

// The settings typed in the dialog (its fields' values in their order, US-joined) as the text
// the page stores them in.
EMSCRIPTEN_KEEPALIVE const char* tg_record_protocol_settings_text(const char* text, int length,
                                                                  int* outLength) {
  const std::vector<std::string> values = Fields(text, length);
  record::ProtocolSettings settings;
  std::size_t i = 0;
  for (const form::SettingsField& f : form::SettingsFields())
    if (i < values.size()) settings.*f.value = values[i++];
  return Return(record::SettingsText(settings), outLength);
}

// The protocol of the rows given (the date, then their ids: all rows when none) with the
// settings' text, as a .docx of stored entries. Answers its file name, the status line's text
// and the document's size as JSON; the document itself is taken with tg_record_protocol_bytes
// (none when it could not be made).
EMSCRIPTEN_KEEPALIVE const char* tg_record_protocol(const char* text, int length,
                                                    const char* settings, int settingsLength,
                                                    int* outLength) {
  const record::ProtocolInput input = ProtocolOf(text, length, settings, settingsLength);
  const std::string file = form::ProtocolFileName(input.date);
  g_protocol.clear();
  std::string status;
  if (input.chosen.empty()) {
    status = texts::Get(texts::Text::ProtocolNoRows);
  } else {
    const std::string error = record::WriteProtocol(
        input,
        [](std::string_view bytes) {
          g_protocol.append(bytes);
          return std::string();
        },
        false);
    if (error.empty()) {
      status = form::status::ProtocolWritten(file, input.chosen.size());
    } else {
      g_protocol.clear();
      status = form::status::ProtocolNotWritten(file, error);
    }
  }
  std::string out = "{\"file\":";
  AppendJson(out, file);
  out += ",\"status\":";
  AppendJson(out, status);
  out += ",\"size\":" + std::to_string(g_protocol.size()) + '}';
  return Return(std::move(out), outLength);
}

// The document tg_record_protocol made: its bytes (NULs among them) and their number.
EMSCRIPTEN_KEEPALIVE const char* tg_record_protocol_bytes(int* outLength) {
  return Return(std::move(g_protocol), outLength);
}

// The same protocol as HTML, for the page's print view ("" when there are no rows).
EMSCRIPTEN_KEEPALIVE const char* tg_record_protocol_html(const char* text, int length,
                                                         const char* settings, int settingsLength,
                                                         int* outLength) {
  const record::ProtocolInput input = ProtocolOf(text, length, settings, settingsLength);
  return Return(input.chosen.empty() ? std::string() : record::ProtocolHtml(input), outLength);
}

}  // extern "C"
