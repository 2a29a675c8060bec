// Every text a person meets beyond the measurement window itself, in English and Russian side
// by side: the record window, the menu items of the record, the notice of a row kept, the
// verdicts, the messages of the record and its journal, the CSV's heading row. Toolkit-free:
// every face takes its words from here and holds none of its own. The measurement window keeps
// its own captions and messages in every language.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tgdelta::texts {

enum class Language { English, Russian };

// The language of the user's interface: Russian when the first language the user prefers is
// Russian ("ru", "ru-RU", "ru_RU.UTF-8"...), English otherwise (also when none is given).
Language FromPreferred(std::span<const std::string_view> languages);
Language FromPreferred(std::initializer_list<std::string_view> languages);

// The language the program speaks in; English until a face sets it at start-up (tgdelta-calc
// never does, so its output stays the same whatever the environment).
Language Current();
void SetCurrent(Language language);
// "en" or "ru".
std::string_view Code(Language language);

// Each text, by what it says. {1}, {2}... are filled in by Format.
enum class Text {
  // The measurement window's additions: its context menu and the Windows system menu.
  AddToRecord,
  OpenRecord,
  // The notice beside the results when a row is kept or refused.
  NoticeRecorded,
  NoticeNotSaved,
  NoticeBlank,
  NoticeNotTheReadings,
  // Why nothing was recorded.
  RefusedBlank,
  RefusedNotTheReadings,

  // The record window.
  RecordTitle,
  NextRowTakes,
  MeasurementsLabel,
  MeasurementsName,
  StatusName,
  ObjectLabel,
  ConnectionLabel,
  VoltageLabel,
  TemperatureLabel,
  HumidityLabel,
  NoteLabel,
  CrefLabel,
  KLabel,
  KTableLabel,
  LimitLabel,
  ObjectName,
  ConnectionName,
  VoltageName,
  TemperatureName,
  HumidityName,
  NoteName,
  CrefName,
  KName,
  KTableName,
  LimitName,
  // How a message names a field.
  ObjectWord,
  ConnectionWord,
  VoltageWord,
  TemperatureWord,
  HumidityWord,
  NoteWord,
  CrefWord,
  KWord,
  KTableWord,
  LimitWord,
  // Actions.
  EditAction,
  DeleteAction,
  UndoDeleteAction,
  ExportAction,
  ExportSelectedAction,
  CloseAction,
  OkButton,
  CancelButton,
  RowEditorTitle,
  // Column headings (also the CSV's heading row) and their tool tips.
  ColumnNumber,
  ColumnWhen,
  ColumnObject,
  ColumnConnection,
  ColumnVoltage,
  ColumnTemperature,
  ColumnHumidity,
  ColumnNote,
  ColumnMode,
  ColumnCo,
  ColumnR4,
  ColumnC4Zero,
  ColumnR3Zero,
  ColumnC4Inverted,
  ColumnR3Inverted,
  ColumnTg,
  ColumnCx,
  ColumnCref,
  ColumnDeltaC,
  ColumnK,
  ColumnKTable,
  ColumnTg20,
  ColumnLimit,
  ColumnVerdict,
  TipNumber,
  TipWhen,
  TipObject,
  TipConnection,
  TipVoltage,
  TipTemperature,
  TipHumidity,
  TipNote,
  TipMode,
  TipCo,
  TipR4,
  TipC4Zero,
  TipR3Zero,
  TipC4Inverted,
  TipR3Inverted,
  TipTg,
  TipCx,
  TipCref,
  TipDeltaC,
  TipK,
  TipKTable,
  TipTg20,
  TipLimit,
  TipVerdict,
  // Cell texts.
  OnePhase,
  TwoPhase,
  WithinLimit,
  OverLimit,
  NotSaved,
  NotSavedBecause,
  // Counts of rows: one, two to four (Russian), many.
  RowsOne,
  RowsFew,
  RowsMany,
  // Status lines.
  Recorded,
  RowNotSaved,
  ChangeNotSaved,
  RowChangeNotSaved,
  DeletionNotSaved,
  UndoNotSaved,
  ChangeSaved,
  RowChangeSaved,
  Deleted,
  Back,
  NextNotNumber,
  EditNotNumber,
  NotReadKeptHere,
  Damaged,
  DamagePlace,
  DamageMore,
  Exported,
  NotExported,
  ExportTitle,
  ExportSelectedTitle,
  CsvDecimalPoint,
  CsvDecimalComma,
  CsvDialectLabel,
  SaveDialogMissing,
  StorageMissing,
  StorageNotRead,
  // The record's own messages: the rows, the journal, the files.
  RowGone,
  CannotOpen,
  CannotLock,
  CannotRead,
  CannotWrite,
  CannotFlush,
  CannotCreateFolder,
  CannotOpenFolder,
  CannotFlushFolder,
  OtherVersion,
  NotAJournal,
  HeaderCut,
  LineCut,
  LineEndDamaged,
  NoChecksum,
  ChecksumMismatch,
  UnknownKind,
  FieldCount,
  NoRowId,
  UnknownChoice,
  BadEscape,

  // The history of a test point and its charts.
  HistoryName,
  TrendName,
  TipUpName,
  AxisDate,
  AxisTg,
  AxisC,
  AxisVoltage,
  ChartNoRow,
  ChartOnePoint,
  ChartOneVoltage,
  ColumnDeltaCPrevious,
  ColumnDeltaTgPrevious,
  ColumnDeltaCReference,
  ColumnTipUp,
  TipDeltaCPrevious,
  TipDeltaTgPrevious,
  TipDeltaCReference,
  TipTipUp,
  HistoryNone,
  // The passport editor.
  PassportAction,
  PassportTitle,
  PassportObjectLabel,
  PassportTypeLabel,
  PassportSerialLabel,
  PassportYearLabel,
  PassportRatedLabel,
  PassportPlaceLabel,
  PassportNoteLabel,
  PassportPointsLabel,
  PointColumnName,
  PointColumnCref,
  PointColumnSource,
  PointColumnFactoryTg,
  PointColumnFactoryTemperature,
  PointColumnLimit,
  SourceNone,
  SourceNameplate,
  SourceFactory,
  SourceCommissioning,
  AddPointAction,
  RemovePointAction,
  PointUpAction,
  PointDownAction,
  PassportSaved,
  PassportNotSaved,
  PassportNotNumber,
  PassportNoObject,
  PassportsDamaged,
  PassportsNotRead,
  PassportFieldNotNumber,
  // The web page's storage of the record (the browser's own): why a change was not stored.
  StorageNotStored,
  StorageNone,
  StorageAborted,
  StorageBlocked,
  // The protocol of the measurement, and its settings typed once.
  ProtocolAction,
  ProtocolSelectedAction,
  ProtocolTitle,
  ProtocolNumberDate,
  ProtocolDate,
  ProtocolOrganisation,
  ProtocolPlace,
  ProtocolCustomer,
  ProtocolObject,
  ProtocolType,
  ProtocolSerial,
  ProtocolYear,
  ProtocolRated,
  ProtocolConditions,
  ProtocolDates,
  ProtocolAmbient,
  ProtocolHumidity,
  ProtocolInsulation,
  ProtocolInstrument,
  ProtocolBridge,
  ProtocolBridgeSerial,
  ProtocolVerified,
  ProtocolCoR4,
  ProtocolResults,
  ProtocolColumnNumber,
  ProtocolColumnPoint,
  ProtocolColumnVoltage,
  ProtocolColumnC4,
  ProtocolColumnR3,
  ProtocolColumnTg,
  ProtocolColumnCx,
  ProtocolColumnTemperature,
  ProtocolColumnK,
  ProtocolColumnTg20,
  ProtocolColumnCref,
  ProtocolColumnDeltaC,
  ProtocolColumnPrevious,
  ProtocolColumnLimit,
  ProtocolColumnVerdict,
  ProtocolPhaseZero,
  ProtocolPhaseInverted,
  ProtocolTrend,
  ProtocolConclusion,
  ProtocolComplies,
  ProtocolDoesNotComply,
  ProtocolTestedBy,
  ProtocolCheckedBy,
  ProtocolSignature,
  ProtocolNoRows,
  ProtocolWritten,
  ProtocolNotWritten,
  ProtocolSaveTitle,
  ProtocolFileType,
  ProtocolPrint,
  ProtocolSettingsTitle,
  SettingNumber,
  SettingOrganisation,
  SettingCustomer,
  SettingBridgeType,
  SettingBridgeSerial,
  SettingVerified,
  SettingAmbient,
  SettingTestedBy,
  SettingCheckedBy,
  SettingsNotSaved,
  SettingsNotRead,
  CannotReplace,
  // A word-processing document (.docx): why it was not written, or not read back.
  DocumentNotArchive,
  DocumentPartMissing,
  DocumentPartDamaged,
  DocumentPartChecksum,
  DocumentPartMethod,
  DocumentTooLarge,
  DocumentCompression,
  // The protocol printed (on a printer, or to a PDF file), or not.
  ProtocolPrinted,
  ProtocolNotPrinted,

  kCount
};

// The text in the current language, or in the one given.
std::string_view Get(Text text);
std::string_view Get(Text text, Language language);

// The text with {1}, {2}... replaced by `args` in order (a missing one leaves its mark as it is).
std::string Format(Text text, std::initializer_list<std::string_view> args);
std::string Format(Text text, Language language, std::initializer_list<std::string_view> args);

// "1 row", "3 rows" / «1 строка», «3 строки», «5 строк».
std::string Rows(std::size_t count);
std::string Rows(std::size_t count, Language language);

// A text with its mnemonic marked "&" as plain text: the "&" taken out ("&&" is one "&").
std::string WithoutMnemonic(std::string_view text);
// The character after the single "&" (UTF-8), empty when there is none.
std::string MnemonicOf(std::string_view text);

// Every text in the language as one JSON object, keyed by its name, for the web page.
std::string Json(Language language);
// Appends `text` to `out` as a JSON string, quoted and escaped.
void AppendJsonString(std::string& out, std::string_view text);

// The name of a text as the JSON keys it ("RecordTitle").
std::string_view NameOf(Text text);

}  // namespace tgdelta::texts
