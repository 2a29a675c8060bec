// The record window as data, beside the measurement window's description: the fields of the
// context the next row takes, the columns of the rows with their headings, widths and alignment,
// a row's cell texts, the actions with their keys, and the status and notice texts. Each face
// (Qt, Win32, the web page) builds its record window from this and only draws it and passes the
// operator's actions on; none of it knows a toolkit. Every text is in the program's language
// (texts::Current()).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/csv.h"
#include "record/journal.h"
#include "record/record.h"
#include "record/texts.h"

namespace tgdelta::form {

// A field of a row's context or of its optional figures: in the record window (the context the
// next row takes) and in the editor of a row.
enum class RecordFieldId {
  Object,
  Connection,
  Voltage,
  Temperature,
  Humidity,
  Note,
  Cref,
  K,
  KTable,
  Limit
};

struct RecordField {
  RecordFieldId id;
  std::string_view objectName;  // "ObjectEdit": how tests and the page find the control
  texts::Text label;            // with its mnemonic: "&Object:"
  texts::Text accessibleName;   // "Object of the next row"
  texts::Text word;             // how a message names it: "object"
  bool number;                  // must be a number when given
  int width;                    // of the edit field, pixels at 96 dpi
  record::Column column;        // the column that shows it
};

// The context fields of the record window, in their order (also the Tab order): object,
// connection, voltage, temperature, humidity, note.
std::span<const RecordField> ContextFields();
// Every field of the editor of a row: the context, then Cref, k, k table and the limit.
std::span<const RecordField> RowEditorFields();
const RecordField& FieldOf(RecordFieldId id);

// The text of a field in a row, and the field itself to change.
const std::string& FieldText(const record::Row& row, RecordFieldId id);
std::string& FieldText(record::Row& row, RecordFieldId id);

enum class Align { Left, Right };

struct RecordColumn {
  record::Column data;  // which of the export's columns it shows
  texts::Text heading;
  texts::Text toolTip;
  int width;  // pixels at 96 dpi, enough for its heading and usual figures
  Align align;
  bool derived;                        // computed from the row, never typed
  std::optional<RecordFieldId> field;  // the field an edit of its cell changes (none: fixed)
};

// The columns of the record window in the order a face shows them: the ones a person reads
// first (No., date, object, test point, voltage, tg δ, Cx, verdict) come first and are visible
// at the window's default size; the export keeps its own order.
std::span<const RecordColumn> RecordColumns();
// The record window's default client size, pixels at 96 dpi.
constexpr int kRecordWindowWidth = 900;
constexpr int kRecordWindowHeight = 420;

// The texts of a row's cells in the order of RecordColumns(); `number` is its No. The date
// shows a blank in place of the "T" of its ISO form.
std::vector<std::string> RecordCells(const record::Row& row, int number);
// One cell's text.
std::string RecordCell(const record::Row& row, int number, std::size_t column);
// A column's heading, and its tool tip.
std::string_view Heading(const RecordColumn& column);
std::string_view ToolTip(const RecordColumn& column);

// The operator's actions on the record, with their keys as the faces bind them.
enum class RecordAction { Add, Open, Edit, Delete, UndoDelete, Export, ExportSelected, Close };

struct RecordActionInfo {
  RecordAction id;
  std::string_view objectName;  // "DeleteButton", "RecordAddAction"...
  texts::Text label;            // with its mnemonic
  std::string_view key;         // "Ctrl+R", "Ctrl+Shift+R", "F2", "Delete", "Ctrl+Z"; "" none
};

// Add and Open are also items of the result boxes' context menu and of the Windows system menu
// of the measurement window; the rest are the record window's buttons in their order.
std::span<const RecordActionInfo> RecordActions();
const RecordActionInfo& ActionOf(RecordAction id);
// "Add to record\tCtrl+R": an item of a menu with its key.
std::string MenuItem(RecordAction id);

// Why a measurement shown cannot be recorded (its results blank, or not those of its
// readings); nothing when it can.
enum class Refusal { Blank, NotTheReadings };
std::optional<Refusal> RefusalOf(const record::Measurement& shown);

// The status line of the record window after each action.
namespace status {
std::string Refused(Refusal why);
std::string Recorded(int number, const record::Row& row);
std::string RowNotSaved(int number, std::string_view error);
std::string ChangeNotSaved(std::string_view error);
std::string RowChangeNotSaved(int number, std::string_view error);
std::string ChangeSaved();
std::string RowChangeSaved(int number);
std::string DeletionNotSaved(std::size_t rows, std::string_view error);
std::string UndoNotSaved(std::string_view error);
std::string Deleted(std::size_t rows);  // with the key that brings them back
std::string Back(std::size_t rows);
// The context fields whose texts are not numbers though they must be; "" when none.
std::string NextNotNumber(const record::Context& next);
// An edit of a row's figure that is not a number.
std::string EditNotNumber(RecordFieldId field, std::string_view typed);
// The journal could not be read (another version, not a journal): `refusal` is the record's.
std::string NotRead(std::string_view journal, std::string_view refusal);
// What opening or reading the journal found damaged; a journal not readable at all (line 0)
// is its own message.
std::string Damaged(std::string_view journal, const std::vector<record::Damage>& damage);
// The same of the object passports' journal.
std::string PassportsNotRead(std::string_view journal, std::string_view refusal);
std::string PassportsDamaged(std::string_view journal, const std::vector<record::Damage>& damage);
std::string Exported(std::size_t rows, std::string_view file);
std::string NotExported(std::string_view file, std::string_view reason);
}  // namespace status

// The notice beside the result boxes of the measurement window after Ctrl+R while the record
// window is not shown: "Recorded: row 12", "Not recorded: the results are blank"...
namespace notice {
std::string Recorded(int number);
std::string NotSaved(int number);
std::string Refused(Refusal why);
// How long it stays, milliseconds.
constexpr int kShownFor = 2000;
// Where it is shown in the measurement window's client area, pixels at 96 dpi: under the result
// row, over no control; in the window's font ("MS Sans Serif", 8 points).
struct Place {
  int left, top, width, height;
};
constexpr Place kPlace{8, 274, 375, 13};
}  // namespace notice

// The export's file types: the dialect's name in a save dialog, and the default file name.
std::string_view CsvFileType(record::CsvDialect dialect);
std::string ExportFileName(std::string_view isoDate);

// The whole record window as one JSON object in the program's language (fields, columns,
// actions, every text), for the web page.
std::string RecordWindowJson();

}  // namespace tgdelta::form
