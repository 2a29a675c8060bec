/*
 * Serves the interface texts in English and Russian from one constant table, looked up by enum
 * value and handed out whole, with arguments filled in, or together as a JSON object. A lookup
 * uses the enum value directly as an index, which holds because a compile-time check ties the
 * table's order to the enum's. Lookups and formatting that are given no language read one shared
 * atomic setting; those given a language don't touch it. Plain lookups return views of string
 * literals, while formatting, row counts and JSON build new strings. A new text needs an
 * enumerator in the header and an entry at the same position here.
 */
#include "record/texts.h"

#include <array>
#include <atomic>
#include <cctype>

namespace tgdelta::texts {

namespace {

// One row of the table, a text with its two translations. The views point at string literals,
// which last as long as the program, so a view taken from an entry can be kept and no one has to
// free it.
struct Entry {
  // Repeats the entry's own position in the table. InOrder compares the two; lookups go by index
  // and don't read this field.
  Text text;
  // The enumerator's spelling, made by the TEXT macro. Json uses it as the key, so renaming an
  // enumerator also renames the key its readers look up.
  std::string_view name;
  // Also the text given for any language value other than Russian. May hold "&" mnemonics and
  // {1}-style marks, which stay in place until WithoutMnemonic or Format deals with them.
  std::string_view english;
  // UTF-8 like the English one, but with its own mnemonic letter and its own order of marks. Both
  // translations should use the same mark numbers, since callers pass one argument list whatever
  // the language.
  std::string_view russian;
};

// Builds an Entry from a bare enumerator name: Text::id gives the value and #id the same word as a
// string, so the two can't drift apart. TEXT(OkButton, ...) gives Text::OkButton and "OkButton".
// The macro is undefined again right after the table, to keep so short a name from reaching other
// code.
#define TEXT(id, en, ru)  \
  Entry {                 \
    Text::id, #id, en, ru \
  }

// clang-format off
constexpr Entry kTexts[] = {
  TEXT(AddToRecord, "A&dd to record", "Записать в &журнал"),
  TEXT(OpenRecord, "&Open record...", "&Открыть журнал..."),
  TEXT(NoticeRecorded, "Recorded: row {1}", "Записано: строка {1}"),
  TEXT(NoticeNotSaved, "Not saved: row {1}", "Не сохранено: строка {1}"),
  TEXT(NoticeBlank, "Not recorded: the results are blank", "Не записано: результаты пусты"),
  TEXT(NoticeNotTheReadings, "Not recorded: the results are not those of the readings",
       "Не записано: результаты не соответствуют показаниям"),
  TEXT(RefusedBlank, "Nothing recorded: the results are blank.",
       "Ничего не записано: результаты пусты."),
  TEXT(RefusedNotTheReadings,
       "Nothing recorded: the results shown are not those of the readings in the fields (a key "
       "pressed in a field computes them).",
       "Ничего не записано: показанные результаты не соответствуют показаниям в полях (нажатие "
       "клавиши в поле вычисляет их)."),

  TEXT(RecordTitle, "Measurement record", "Журнал измерений"),
  TEXT(NextRowTakes, "The next row takes", "Следующая строка получит"),
  TEXT(MeasurementsLabel, "&Measurements:", "&Измерения:"),
  TEXT(MeasurementsName, "Measurements", "Измерения"),
  TEXT(StatusName, "Status", "Состояние"),
  TEXT(ObjectLabel, "&Object:", "&Объект:"),
  TEXT(ConnectionLabel, "&Connection:", "&Точка:"),
  TEXT(VoltageLabel, "&Voltage, kV:", "&Напряжение, кВ:"),
  TEXT(TemperatureLabel, "&Temperature, °C:", "Т&емпература, °C:"),
  TEXT(HumidityLabel, "&Humidity, %:", "&Влажность, %:"),
  TEXT(NoteLabel, "&Note:", "&Примечание:"),
  TEXT(CrefLabel, "C&ref, pF:", "C&ref, пФ:"),
  TEXT(KLabel, "&k:", "&k:"),
  TEXT(KTableLabel, "k t&able:", "Т&аблица k:"),
  TEXT(LimitLabel, "&Limit of tg δ, %:", "Нор&ма tg δ, %:"),
  TEXT(ObjectName, "Object of the next row", "Объект следующей строки"),
  TEXT(ConnectionName, "Connection of the next row", "Точка измерения следующей строки"),
  TEXT(VoltageName, "Voltage of the next row, kV", "Напряжение следующей строки, кВ"),
  TEXT(TemperatureName, "Temperature of the next row, °C", "Температура следующей строки, °C"),
  TEXT(HumidityName, "Humidity of the next row, %", "Влажность следующей строки, %"),
  TEXT(NoteName, "Note of the next row", "Примечание следующей строки"),
  TEXT(CrefName, "Reference capacitance Cref, pF", "Опорная ёмкость Cref, пФ"),
  TEXT(KName, "Correction factor k", "Поправочный коэффициент k"),
  TEXT(KTableName, "Table of the factor k", "Таблица коэффициента k"),
  TEXT(LimitName, "Limit of tg δ, %", "Норма tg δ, %"),
  TEXT(ObjectWord, "object", "объект"),
  TEXT(ConnectionWord, "connection", "точка измерения"),
  TEXT(VoltageWord, "test voltage", "напряжение"),
  TEXT(TemperatureWord, "temperature", "температура"),
  TEXT(HumidityWord, "humidity", "влажность"),
  TEXT(NoteWord, "note", "примечание"),
  TEXT(CrefWord, "reference capacitance Cref", "опорная ёмкость Cref"),
  TEXT(KWord, "correction factor k", "поправочный коэффициент k"),
  TEXT(KTableWord, "k table", "таблица k"),
  TEXT(LimitWord, "tg δ limit", "норма tg δ"),
  TEXT(EditAction, "Ed&it...", "Из&менить..."),
  TEXT(DeleteAction, "&Delete", "Уд&алить"),
  TEXT(UndoDeleteAction, "&Undo delete", "Отменить &удаление"),
  TEXT(ExportAction, "&Export...", "&Экспорт..."),
  TEXT(ExportSelectedAction, "Export &selected...", "Экспорт в&ыбранных..."),
  TEXT(CloseAction, "Close", "Закрыть"),
  TEXT(OkButton, "OK", "ОК"),
  TEXT(CancelButton, "Cancel", "Отмена"),
  TEXT(RowEditorTitle, "Row {1}: context and optional figures",
       "Строка {1}: условия и дополнительные величины"),

  TEXT(ColumnNumber, "No.", "№"),
  TEXT(ColumnWhen, "Date and time", "Дата и время"),
  TEXT(ColumnObject, "Object", "Объект"),
  TEXT(ColumnConnection, "Connection", "Точка измерения"),
  TEXT(ColumnVoltage, "Test voltage kV", "Напряжение кВ"),
  TEXT(ColumnTemperature, "Temperature °C", "Температура °C"),
  TEXT(ColumnHumidity, "Humidity %", "Влажность %"),
  TEXT(ColumnNote, "Note", "Примечание"),
  TEXT(ColumnMode, "Mode", "Режим"),
  TEXT(ColumnCo, "Co pF", "Co пФ"),
  TEXT(ColumnR4, "R4 Ω", "R4 Ом"),
  TEXT(ColumnC4Zero, "C4 0° µF", "C4 0° мкФ"),
  TEXT(ColumnR3Zero, "R3 0° Ω", "R3 0° Ом"),
  TEXT(ColumnC4Inverted, "C4 180° µF", "C4 180° мкФ"),
  TEXT(ColumnR3Inverted, "R3 180° Ω", "R3 180° Ом"),
  TEXT(ColumnTg, "tg δ %", "tg δ %"),
  TEXT(ColumnCx, "Cx pF", "Cx пФ"),
  TEXT(ColumnCref, "Cref pF", "Cref пФ"),
  TEXT(ColumnDeltaC, "ΔC % (derived)", "ΔC % (расчёт)"),
  TEXT(ColumnK, "k", "k"),
  TEXT(ColumnKTable, "k table", "Таблица k"),
  TEXT(ColumnTg20, "tg δ at 20 °C % (derived)", "tg δ при 20 °C % (расчёт)"),
  TEXT(ColumnLimit, "tg δ limit %", "Норма tg δ %"),
  TEXT(ColumnVerdict, "Verdict (derived)", "Заключение (расчёт)"),
  TEXT(TipNumber, "The row's number in the record", "Номер строки в журнале"),
  TEXT(TipWhen, "When the row was added: local time and its offset from UTC",
       "Когда строка записана: местное время и его смещение от UTC"),
  TEXT(TipObject, "The object under test", "Испытуемый объект"),
  TEXT(TipConnection, "The connection or test point", "Схема или точка измерения"),
  TEXT(TipVoltage, "The test voltage, kV", "Испытательное напряжение, кВ"),
  TEXT(TipTemperature, "The temperature, °C", "Температура, °C"),
  TEXT(TipHumidity, "The relative humidity, %", "Относительная влажность, %"),
  TEXT(TipNote, "The operator's note", "Примечание оператора"),
  TEXT(TipMode, "One phase, or two-phase (0° and 180°)", "Одна фаза или две фазы (0° и 180°)"),
  TEXT(TipCo, "The standard capacitor chosen", "Выбранный образцовый конденсатор"),
  TEXT(TipR4, "The fixed arm chosen", "Выбранное постоянное плечо"),
  TEXT(TipC4Zero, "The reading C4 at 0°, as typed", "Отсчёт C4 при 0°, как набран"),
  TEXT(TipR3Zero, "The reading R3 at 0°, as typed", "Отсчёт R3 при 0°, как набран"),
  TEXT(TipC4Inverted, "The reading C4 at 180°, as typed", "Отсчёт C4 при 180°, как набран"),
  TEXT(TipR3Inverted, "The reading R3 at 180°, as typed", "Отсчёт R3 при 180°, как набран"),
  TEXT(TipTg, "tg δ as the window showed it", "tg δ, как его показало окно"),
  TEXT(TipCx, "Cx as the window showed it", "Cx, как его показало окно"),
  TEXT(TipCref, "The reference capacitance: nameplate, factory or earlier test",
       "Опорная ёмкость: паспорт, заводской протокол или прежнее испытание"),
  TEXT(TipDeltaC, "Derived: (Cx - Cref) / Cref", "Расчёт: (Cx - Cref) / Cref"),
  TEXT(TipK, "The correction factor of tg δ to 20 °C",
       "Коэффициент приведения tg δ к 20 °C"),
  TEXT(TipKTable, "The table the factor k was taken from",
       "Таблица, из которой взят коэффициент k"),
  TEXT(TipTg20, "Derived: tg δ × k", "Расчёт: tg δ × k"),
  TEXT(TipLimit, "The tg δ limit, %", "Норма tg δ, %"),
  TEXT(TipVerdict, "Derived: tg δ (at 20 °C when k is given) against the limit",
       "Расчёт: tg δ (при 20 °C, если дан k) в сравнении с нормой"),
  TEXT(OnePhase, "one phase", "одна фаза"),
  TEXT(TwoPhase, "two-phase", "две фазы"),
  TEXT(WithinLimit, "within the limit", "в норме"),
  TEXT(OverLimit, "over the limit", "выше нормы"),
  TEXT(NotSaved, "not saved", "не сохранена"),
  TEXT(NotSavedBecause, "not saved: {1}", "не сохранена: {1}"),
  TEXT(RowsOne, "{1} row", "{1} строка"),
  TEXT(RowsFew, "{1} rows", "{1} строки"),
  TEXT(RowsMany, "{1} rows", "{1} строк"),

  TEXT(Recorded, "Row {1} recorded: tg δ {2} %, Cx {3} pF.",
       "Строка {1} записана: tg δ {2} %, Cx {3} пФ."),
  TEXT(RowNotSaved, "Row {1} is not saved: {2} It stays in this window and can be exported.",
       "Строка {1} не сохранена: {2} Она остаётся в этом окне, её можно экспортировать."),
  TEXT(ChangeNotSaved,
       "The change of the row is not saved: {1} It stays in this window and can be exported.",
       "Изменение строки не сохранено: {1} Оно остаётся в этом окне, строку можно "
       "экспортировать."),
  TEXT(RowChangeNotSaved,
       "The change of row {1} is not saved: {2} It stays in this window and can be exported.",
       "Изменение строки {1} не сохранено: {2} Оно остаётся в этом окне, строку можно "
       "экспортировать."),
  TEXT(DeletionNotSaved, "The deletion ({1}) is not saved: {2} It stays in this window only.",
       "Удаление ({1}) не сохранено: {2} Оно действует только в этом окне."),
  TEXT(UndoNotSaved, "The undoing of the deletion is not saved: {1} It stays in this window only.",
       "Отмена удаления не сохранена: {1} Она действует только в этом окне."),
  TEXT(ChangeSaved, "The change is saved.", "Изменение сохранено."),
  TEXT(RowChangeSaved, "The change of row {1} is saved.", "Изменение строки {1} сохранено."),
  TEXT(Deleted, "Deleted: {1} ({2} brings back).", "Удалено: {1} ({2} возвращает)."),
  TEXT(Back, "Back in the record: {1}.", "Возвращено в журнал: {1}."),
  TEXT(NextNotNumber, "Not a number, the next row takes it as typed: {1}.",
       "Не число, следующая строка получит как набрано: {1}."),
  TEXT(EditNotNumber, "Not changed: the {1} “{2}” is not a number.",
       "Не изменено: {1} «{2}» — не число."),
  TEXT(NotReadKeptHere,
       "The record {1} is not read: {2} Rows added now stay in this window only; export them.",
       "Журнал {1} не прочитан: {2} Добавленные теперь строки остаются только в этом окне; "
       "экспортируйте их."),
  TEXT(Damaged, "The record {1} is damaged at {2}; every intact row is kept.",
       "Журнал {1} повреждён: {2}; все целые строки сохранены."),
  TEXT(DamagePlace, "line {1}, byte {2} ({3})", "строка {1}, байт {2} ({3})"),
  TEXT(DamageMore, "and {1} more", "и ещё {1}"),
  TEXT(Exported, "Exported to {2}: {1}.", "Экспортировано в {2}: {1}."),
  TEXT(NotExported, "The record is not exported to {1}: {2}.",
       "Журнал не экспортирован в {1}: {2}."),
  TEXT(ExportTitle, "Export the record", "Экспорт журнала"),
  TEXT(ExportSelectedTitle, "Export the selected rows", "Экспорт выбранных строк"),
  TEXT(CsvDecimalPoint, "CSV, decimal point, comma-separated",
       "CSV, десятичная точка, разделитель — запятая"),
  TEXT(CsvDecimalComma, "CSV, decimal comma, semicolon-separated",
       "CSV, десятичная запятая, разделитель — точка с запятой"),
  TEXT(CsvDialectLabel, "CSV &format:", "&Формат CSV:"),
  TEXT(SaveDialogMissing, "The system's save dialog is not available.",
       "Системный диалог сохранения недоступен."),
  TEXT(StorageMissing, "This browser keeps nothing for this page: {1}",
       "Этот браузер ничего не хранит для этой страницы: {1}"),
  TEXT(StorageNotRead, "The stored record could not be read: {1}",
       "Сохранённый журнал не удалось прочитать: {1}"),

  TEXT(RowGone, "The row is no longer in the record.", "Этой строки больше нет в журнале."),
  TEXT(CannotOpen, "Cannot open {1}: {2}", "Не удаётся открыть {1}: {2}"),
  TEXT(CannotLock, "Cannot lock {1}: {2}", "Не удаётся заблокировать {1}: {2}"),
  TEXT(CannotRead, "Cannot read {1}: {2}", "Не удаётся прочитать {1}: {2}"),
  TEXT(CannotWrite, "Cannot write {1}: {2}", "Не удаётся записать {1}: {2}"),
  TEXT(CannotFlush, "Cannot flush {1}: {2}", "Не удаётся сбросить на диск {1}: {2}"),
  TEXT(CannotCreateFolder, "Cannot create the folder {1}: {2}", "Не удаётся создать папку {1}: {2}"),
  TEXT(CannotOpenFolder, "Cannot open the folder {1}: {2}", "Не удаётся открыть папку {1}: {2}"),
  TEXT(CannotFlushFolder, "Cannot flush the folder {1}: {2}",
       "Не удаётся сбросить на диск папку {1}: {2}"),
  TEXT(OtherVersion,
       "{1} is a record of another version (\"{2}\"), which this tgdelta does not read; it is "
       "left as it is.",
       "{1} — журнал другой версии («{2}»), которую этот tgdelta не читает; он оставлен как "
       "есть."),
  TEXT(NotAJournal, "{1} is not a tgdelta record journal; it is left as it is.",
       "{1} — не журнал tgdelta; он оставлен как есть."),
  TEXT(HeaderCut, "the header is cut short (its writing did not finish)",
       "заголовок оборван (его запись не завершилась)"),
  TEXT(LineCut, "the line is cut short (its writing did not finish)",
       "строка оборвана (её запись не завершилась)"),
  TEXT(LineEndDamaged, "a damaged line end (the change before it is kept)",
       "повреждён конец строки (изменение перед ним сохранено)"),
  TEXT(NoChecksum, "the line has no checksum", "у строки нет контрольной суммы"),
  TEXT(ChecksumMismatch, "checksum mismatch (the line was changed or written only in part)",
       "контрольная сумма не совпадает (строка изменена или записана не полностью)"),
  TEXT(UnknownKind, "unknown kind of change \"{1}\"", "неизвестный вид изменения «{1}»"),
  TEXT(FieldCount, "malformed line ({1} fields, {2} expected)",
       "неверная строка (полей: {1}, ожидалось {2})"),
  TEXT(NoRowId, "malformed line (no row id)", "неверная строка (нет идентификатора строки)"),
  TEXT(UnknownChoice, "malformed line (an unknown mode, Co or R4)",
       "неверная строка (неизвестный режим, Co или R4)"),
  TEXT(BadEscape, "malformed line (a bad escape)", "неверная строка (неверная экранировка)"),

  TEXT(HistoryName, "History of the test point", "История точки"),
  TEXT(TrendName, "Trend of the test point", "Тренд точки"),
  TEXT(TipUpName, "tg δ against the test voltage", "tg δ от напряжения"),
  TEXT(AxisDate, "Date", "Дата"),
  TEXT(AxisTg, "tg δ, %", "tg δ, %"),
  TEXT(AxisC, "C, pF", "C, пФ"),
  TEXT(AxisVoltage, "Test voltage, kV", "Напряжение, кВ"),
  TEXT(ChartNoRow, "Select a row to see its test point.", "Выберите строку, чтобы увидеть её точку."),
  TEXT(ChartOnePoint, "One test of this point only: nothing to compare yet.",
       "Только одно испытание этой точки: сравнивать пока не с чем."),
  TEXT(ChartOneVoltage, "This day has one test voltage only: no tip-up.",
       "В этот день одно испытательное напряжение: роста tg δ не видно."),
  TEXT(ColumnDeltaCPrevious, "ΔC vs previous % (derived)", "ΔC к прежнему % (расчёт)"),
  TEXT(ColumnDeltaTgPrevious, "Δtg δ vs previous (derived)", "Δtg δ к прежнему (расчёт)"),
  TEXT(ColumnDeltaCReference, "ΔC vs passport % (derived)", "ΔC к паспорту % (расчёт)"),
  TEXT(ColumnTipUp, "Tip-up of the day (derived)", "Рост tg δ за день (расчёт)"),
  TEXT(TipDeltaCPrevious, "Derived: (Cx - Cx of the previous test) / Cx of the previous test",
       "Расчёт: (Cx - Cx прежнего испытания) / Cx прежнего испытания"),
  TEXT(TipDeltaTgPrevious, "Derived: tg δ - tg δ of the previous test, points of per cent",
       "Расчёт: tg δ - tg δ прежнего испытания, в процентных пунктах"),
  TEXT(TipDeltaCReference, "Derived: (Cx - Cref of the passport) / Cref of the passport",
       "Расчёт: (Cx - Cref паспорта) / Cref паспорта"),
  TEXT(TipTipUp, "Derived: tg δ at the day's highest test voltage - tg δ at its lowest",
       "Расчёт: tg δ при наибольшем напряжении дня - tg δ при наименьшем"),
  TEXT(HistoryNone, "No earlier tests of this point.", "Прежних испытаний этой точки нет."),
  TEXT(PassportAction, "&Passport...", "Па&спорт..."),
  TEXT(PassportTitle, "Passport of {1}", "Паспорт: {1}"),
  TEXT(PassportObjectLabel, "&Object:", "&Объект:"),
  TEXT(PassportTypeLabel, "&Type:", "&Тип:"),
  TEXT(PassportSerialLabel, "&Serial number:", "&Заводской номер:"),
  TEXT(PassportYearLabel, "&Year of manufacture:", "&Год выпуска:"),
  TEXT(PassportRatedLabel, "&Rated voltage, kV:", "&Номинальное напряжение, кВ:"),
  TEXT(PassportPlaceLabel, "P&lace (substation, bay):", "&Место (подстанция, ячейка):"),
  TEXT(PassportNoteLabel, "&Note:", "&Примечание:"),
  TEXT(PassportPointsLabel, "Test points, in the order of the test &plan:",
       "Точки измерения в порядке программы &испытаний:"),
  TEXT(PointColumnName, "Test point", "Точка измерения"),
  TEXT(PointColumnCref, "Cref pF", "Cref пФ"),
  TEXT(PointColumnSource, "Cref from", "Источник Cref"),
  TEXT(PointColumnFactoryTg, "Factory tg δ %", "Заводской tg δ %"),
  TEXT(PointColumnFactoryTemperature, "at °C", "при °C"),
  TEXT(PointColumnLimit, "tg δ limit %", "Норма tg δ %"),
  TEXT(SourceNone, "(not given)", "(не указан)"),
  TEXT(SourceNameplate, "nameplate", "паспортная табличка"),
  TEXT(SourceFactory, "factory protocol", "заводской протокол"),
  TEXT(SourceCommissioning, "commissioning test", "приёмо-сдаточные испытания"),
  TEXT(AddPointAction, "&Add point", "&Добавить точку"),
  TEXT(RemovePointAction, "Re&move point", "&Удалить точку"),
  TEXT(PointUpAction, "Move &up", "В&ыше"),
  TEXT(PointDownAction, "Move do&wn", "Ни&же"),
  TEXT(PassportSaved, "The passport of {1} is saved.", "Паспорт «{1}» сохранён."),
  TEXT(PassportNotSaved, "The passport of {1} is not saved: {2} It stays in this window only.",
       "Паспорт «{1}» не сохранён: {2} Он действует только в этом окне."),
  TEXT(PassportNotNumber, "Not saved: the {1} “{2}” of test point {3} is not a number.",
       "Не сохранено: {1} «{2}» точки {3} — не число."),
  TEXT(PassportNoObject, "Not saved: a passport needs the object's name.",
       "Не сохранено: у паспорта должно быть имя объекта."),
  TEXT(PassportsDamaged, "The passports {1} are damaged at {2}; every intact passport is kept.",
       "Паспорта {1} повреждены: {2}; все целые паспорта сохранены."),
  TEXT(PassportsNotRead, "The passports {1} are not read: {2}",
       "Паспорта {1} не прочитаны: {2}"),
  TEXT(PassportFieldNotNumber, "Not saved: the {1} “{2}” is not a number.",
       "Не сохранено: {1} «{2}» — не число."),
  TEXT(StorageNotStored, "The browser did not store it: {1}", "Браузер не сохранил данные: {1}"),
  TEXT(StorageNone, "the browser gives this page no storage here",
       "браузер не даёт этой странице хранилища"),
  TEXT(StorageAborted, "its transaction was aborted", "транзакция прервана"),
  TEXT(StorageBlocked, "the storage is held by another tab", "хранилище занято другой вкладкой"),
  TEXT(ProtocolAction, "Protoco&l...",
       "П&ротокол..."),
  TEXT(ProtocolSelectedAction, "Protocol of the selected ro&ws...",
       "Прото&кол выбранных строк..."),
  TEXT(ProtocolTitle, "Protocol of the measurement of the dielectric loss tangent and the capacitance of insulation",
       "Протокол измерения тангенса угла диэлектрических потерь и ёмкости изоляции"),
  TEXT(ProtocolNumberDate, "No. {1} of {2}",
       "№ {1} от {2}"),
  TEXT(ProtocolDate, "Date {1}",
       "Дата {1}"),
  TEXT(ProtocolOrganisation, "Organisation: ",
       "Организация: "),
  TEXT(ProtocolPlace, "Place: ",
       "Место: "),
  TEXT(ProtocolCustomer, "Customer: ",
       "Заказчик: "),
  TEXT(ProtocolObject, "Object: ",
       "Объект: "),
  TEXT(ProtocolType, "Type: ",
       "Тип: "),
  TEXT(ProtocolSerial, "Serial number: ",
       "Заводской номер: "),
  TEXT(ProtocolYear, "Year of manufacture: ",
       "Год выпуска: "),
  TEXT(ProtocolRated, "Rated voltage, kV: ",
       "Номинальное напряжение, кВ: "),
  TEXT(ProtocolConditions, "Test conditions",
       "Условия испытания"),
  TEXT(ProtocolDates, "Date of the test: ",
       "Дата испытания: "),
  TEXT(ProtocolAmbient, "Ambient temperature, °C: ",
       "Температура воздуха, °C: "),
  TEXT(ProtocolHumidity, "Humidity, %: ",
       "Влажность, %: "),
  TEXT(ProtocolInsulation, "Insulation temperature, °C: ",
       "Температура изоляции, °C: "),
  TEXT(ProtocolInstrument, "Instrument",
       "Средство измерения"),
  TEXT(ProtocolBridge, "Bridge: ",
       "Мост: "),
  TEXT(ProtocolBridgeSerial, "Serial number: ",
       "Заводской номер: "),
  TEXT(ProtocolVerified, "Verified: ",
       "Дата поверки: "),
  TEXT(ProtocolCoR4, "Co, pF and R4, Ω as used: ",
       "Co, пФ и R4, Ом при измерении: "),
  TEXT(ProtocolResults, "Results of the measurement",
       "Результаты измерения"),
  TEXT(ProtocolColumnNumber, "No.",
       "№"),
  TEXT(ProtocolColumnPoint, "Point",
       "Точка"),
  TEXT(ProtocolColumnVoltage, "U, kV",
       "U, кВ"),
  TEXT(ProtocolColumnC4, "C4, µF",
       "C4, мкФ"),
  TEXT(ProtocolColumnR3, "R3, Ω",
       "R3, Ом"),
  TEXT(ProtocolColumnTg, "tg δ, %",
       "tg δ, %"),
  TEXT(ProtocolColumnCx, "Cx, pF",
       "Cx, пФ"),
  TEXT(ProtocolColumnTemperature, "t, °C",
       "t, °C"),
  TEXT(ProtocolColumnK, "k (table)",
       "k (табл.)"),
  TEXT(ProtocolColumnTg20, "tg δ at 20 °C, %",
       "tg δ при 20 °C, %"),
  TEXT(ProtocolColumnCref, "Cref, pF (source)",
       "Cref, пФ (источник)"),
  TEXT(ProtocolColumnDeltaC, "ΔC, %",
       "ΔC, %"),
  TEXT(ProtocolColumnPrevious, "vs previous: ΔC, %; Δtg δ",
       "К прежнему: ΔC, %; Δtg δ"),
  TEXT(ProtocolColumnLimit, "Limit tg δ, %",
       "Норма tg δ, %"),
  TEXT(ProtocolColumnVerdict, "Verdict",
       "Оценка"),
  TEXT(ProtocolPhaseZero, "0°: {1}",
       "0°: {1}"),
  TEXT(ProtocolPhaseInverted, "180°: {1}",
       "180°: {1}"),
  TEXT(ProtocolTrend, "Trend of {1}",
       "Тренд: {1}"),
  TEXT(ProtocolConclusion, "Conclusion",
       "Заключение"),
  TEXT(ProtocolComplies, "{1}: complies with the norms.",
       "{1}: соответствует нормам."),
  TEXT(ProtocolDoesNotComply, "{1}: does not comply with the norms: {2}.",
       "{1}: не соответствует нормам: {2}."),
  TEXT(ProtocolTestedBy, "Tested by: ",
       "Испытание провёл: "),
  TEXT(ProtocolCheckedBy, "Checked by: ",
       "Протокол проверил: "),
  TEXT(ProtocolSignature, "__________________ {1}    date __________",
       "__________________ {1}    дата __________"),
  TEXT(ProtocolNoRows, "No rows for the protocol.",
       "Нет строк для протокола."),
  TEXT(ProtocolWritten, "Protocol written to {1}: {2}.",
       "Протокол записан в {1}: {2}."),
  TEXT(ProtocolNotWritten, "Protocol not written to {1}: {2}",
       "Протокол не записан в {1}: {2}"),
  TEXT(ProtocolSaveTitle, "Save the protocol",
       "Сохранить протокол"),
  TEXT(ProtocolFileType, "Word-processing document",
       "Текстовый документ"),
  TEXT(ProtocolPrint, "P&rint...",
       "Пе&чать..."),
  TEXT(ProtocolSettingsTitle, "Protocol",
       "Протокол"),
  TEXT(SettingNumber, "Protocol &number:",
       "&Номер протокола:"),
  TEXT(SettingOrganisation, "&Organisation:",
       "&Организация:"),
  TEXT(SettingCustomer, "&Customer:",
       "&Заказчик:"),
  TEXT(SettingBridgeType, "&Bridge:",
       "&Мост:"),
  TEXT(SettingBridgeSerial, "Bridge's &serial number:",
       "Завод&ской номер моста:"),
  TEXT(SettingVerified, "&Verified on:",
       "Дата &поверки:"),
  TEXT(SettingAmbient, "&Ambient temperature, °C:",
       "Температура &воздуха, °C:"),
  TEXT(SettingTestedBy, "&Tested by:",
       "&Испытание провёл:"),
  TEXT(SettingCheckedBy, "C&hecked by:",
       "Протокол п&роверил:"),
  TEXT(SettingsNotSaved, "The protocol's settings are not saved: {1}",
       "Настройки протокола не сохранены: {1}"),
  TEXT(SettingsNotRead, "The protocol's settings could not be read: {1}",
       "Настройки протокола не прочитаны: {1}"),
  TEXT(CannotReplace, "Cannot put {1} in its place: {2}", "Не удаётся поставить {1} на место: {2}"),
  TEXT(DocumentNotArchive, "not a document archive (the directory at its end is missing or damaged)",
       "не архив документа (оглавление в его конце отсутствует или повреждено)"),
  TEXT(DocumentPartMissing, "the document has no part {1}", "в документе нет части {1}"),
  TEXT(DocumentPartDamaged, "the part {1} of the document is damaged",
       "часть {1} документа повреждена"),
  TEXT(DocumentPartChecksum, "the part {1} of the document does not match its checksum",
       "часть {1} документа не сходится с контрольной суммой"),
  TEXT(DocumentPartMethod, "the part {1} of the document is compressed in a way this program does not read",
       "часть {1} документа сжата способом, который программа не читает"),
  TEXT(DocumentTooLarge, "the document is too large (a part of more than 4 GB)",
       "документ слишком велик (часть больше 4 ГБ)"),
  TEXT(DocumentCompression, "the document could not be compressed", "документ не удалось сжать"),
  TEXT(ProtocolPrinted, "Protocol sent to {1}: {2}.", "Протокол отправлен на {1}: {2}."),
  TEXT(ProtocolNotPrinted, "Protocol not printed on {1}.", "Протокол не напечатан на {1}."),
};
// clang-format on

#undef TEXT

// Walks the table at compile time and checks that each entry's enum value equals its index. A
// missing, doubled or swapped entry in the middle breaks the match: leave out value 5, and value 6
// stands at index 5, so the result is false.
constexpr bool InOrder() {
  // Counts the entries passed so far, which is also the index of the entry being checked.
  std::size_t i = 0;
  // The increment in the test below happens after the comparison, so the first entry is compared
  // with 0, and i equals the number of entries once the loop is done.
  for (const Entry& e : kTexts)
    if (static_cast<std::size_t>(e.text) != i++) return false;
  // Catches what the loop can't see: entries missing at the very end leave all the earlier ones in
  // place, but make the count fall short of kCount. This is why kCount must stay the last
  // enumerator, with no explicit values given to the others.
  return i == static_cast<std::size_t>(Text::kCount);
}
// Stops the build when the enum and the table disagree. Without it a misplaced entry would compile
// and EntryOf would quietly return the wrong text for it and its neighbours.
static_assert(InOrder(), "every text once, in the order of the enum");

// The one piece of mutable state here, shared by the whole process. It is atomic so that one
// thread may set the language while others look up texts without a data race.
std::atomic<Language> current{Language::English};

// The common path from an enum value to its entry, used by Get and NameOf. It takes constant time
// and searches nothing, relying wholly on the order that InOrder has checked.
const Entry& EntryOf(Text text) {
  // The remainder leaves a proper value as it is and folds any other back into the table, so the
  // index can't run past the end. Text::kCount itself, for example, gives index 0, the entry of
  // AddToRecord.
  return kTexts[static_cast<std::size_t>(text) % static_cast<std::size_t>(Text::kCount)];
}

}  // namespace

// Reduces the first preference to its language part and compares that with "ru", ignoring case.
// Later preferences don't count: a list of "de" then "ru" gives English, although Russian is in
// it.
Language FromPreferred(std::span<const std::string_view> languages) {
  // Must come before front(), which is undefined on an empty span.
  if (languages.empty()) return Language::English;
  std::string_view first = languages.front();
  // These characters end the language part in the usual forms of a locale: "ru-RU", "ru_RU.UTF-8",
  // "ru.UTF-8", "ru@variant", and the colon of a list such as "ru:en". In each of these the search
  // gives 2.
  const std::size_t end = first.find_first_of("-_.@:");
  // With no separator, end is npos and substr keeps the whole string, so a bare "ru" still works
  // and "C" stays "C". An empty string stays empty and falls to English by the size test.
  first = first.substr(0, end);
  // The size is tested first, which both keeps the two indexings in range and refuses longer codes
  // that merely start alike, such as "run". The casts to unsigned char are needed because tolower
  // is undefined for negative values, which a non-ASCII byte gives where char is signed.
  if (first.size() == 2 && std::tolower(static_cast<unsigned char>(first[0])) == 'r' &&
      std::tolower(static_cast<unsigned char>(first[1])) == 'u')
    return Language::Russian;
  return Language::English;
}

// Lets a caller write the preferences in braces. The list's array lives until the call is over,
// which is enough because the span isn't kept and the result is a plain enum value.
Language FromPreferred(std::initializer_list<std::string_view> languages) {
  // Naming the span type in full picks the other overload; the list passed on as it is would call
  // this same function again.
  return FromPreferred(std::span<const std::string_view>(languages.begin(), languages.size()));
}

// Relaxed order is enough, because the language is a single value that announces no other data:
// the table it selects from is constant and needs no publishing.
Language Current() {
  return current.load(std::memory_order_relaxed);
}

// Affects later lookups only. Strings already fetched or formatted keep their old language, so a
// caller that switches while texts are on show has to fetch them again.
void SetCurrent(Language language) {
  current.store(language, std::memory_order_relaxed);
}

// Tests for Russian and lets everything else be "en", the same fallback as in Get, so that the
// code and the texts agree. A third language would need a change in both, and in Json, which
// chooses the translation for itself.
std::string_view Code(Language language) {
  return language == Language::Russian ? "ru" : "en";
}

// Returns the stored text untouched, with its "&" and {1} marks still in it. The view stays valid
// for the life of the program.
std::string_view Get(Text text, Language language) {
  const Entry& e = EntryOf(text);
  return language == Language::Russian ? e.russian : e.english;
}

// Reads the current language anew at each call. Where several texts must agree while another
// thread may switch the language, take Current() once and pass it to the overload above.
std::string_view Get(Text text) {
  return Get(text, Current());
}

// Doesn't depend on the language, so it matches the keys Json writes for either one.
std::string_view NameOf(Text text) {
  return EntryOf(text).name;
}

// Copies the pattern in one pass and puts in an argument wherever a mark stands. Marks go by
// number, not by place, so a translation may reorder them: "Exported to {2}: {1}." with "3 rows"
// and "a.csv" gives "Exported to a.csv: 3 rows." Inserted text isn't scanned again, so a file name
// containing "{1}" comes out as it is.
std::string Format(Text text, Language language, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = Get(text, language);
  std::string out;
  // The 32 bytes are room for short arguments, to spare reallocations; longer ones simply make the
  // string grow.
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A mark is exactly three bytes, a brace, one digit from 1 to 9 and a brace, so "{0}" and
    // "{10}" are copied as ordinary text. The length test comes before the reads at i + 1 and i +
    // 2, and still admits a mark that ends the pattern: in "row {1}" the brace is at 4, and 6 < 7.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      // Marks count from 1 and arguments from 0, so "{1}" gives n = 0.
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
      // When the argument is missing, control falls through to the plain copy below: the brace is
      // written here, and the digit and closing brace follow in the next two rounds.
      if (n < args.size()) {
        out += *(args.begin() + n);
        // Skips the digit and the closing brace; the loop's own ++i then steps past the third
        // byte.
        i += 2;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

// Fixes the language once for the whole text, by passing the value of Current() on.
std::string Format(Text text, std::initializer_list<std::string_view> args) {
  return Format(text, Current(), args);
}

// Chooses the plural form from the number and leaves the wording to the table, so a change of
// wording needs no change here.
std::string Rows(std::size_t count, Language language) {
  const std::string n = std::to_string(count);
  // This is the whole English rule: 1 gives "1 row", while 0 and 21 give "0 rows" and "21 rows".
  // For Russian the choice is replaced below.
  Text form = count == 1 ? Text::RowsOne : Text::RowsMany;
  if (language == Language::Russian) {
    // Russian forms go by the last digit, except that 11 to 14 take the "many" form, so the last
    // two digits are needed as well. The remainder by 100 makes 111 behave like 11.
    const std::size_t tens = count % 100;
    const std::size_t ones = count % 10;
    // Has to precede the tests of the last digit, or 11 would be taken for 1 and 12 for 2. So 11
    // gives «11 строк», 21 «21 строка», 22 «22 строки», and 25 and 0 take «строк».
    if (tens >= 11 && tens <= 14)
      form = Text::RowsMany;
    else if (ones == 1)
      form = Text::RowsOne;
    else if (ones >= 2 && ones <= 4)
      form = Text::RowsFew;
    else
      form = Text::RowsMany;
  }
  // The argument list holds a view of n, which is a local string that outlives the call; the
  // returned string has its own copy.
  return Format(form, language, {n});
}

std::string Rows(std::size_t count) {
  return Rows(count, Current());
}

// Meant for places that show a caption without an underlined letter: "C&ref, pF:" becomes "Cref,
// pF:". Going byte by byte is sound in UTF-8, since the byte of "&" can't occur inside a
// multi-byte character.
std::string WithoutMnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // A doubled "&" stands for a literal one: write it once and step over its twin, so that the
      // twin isn't taken for a new marker. "R&&D" gives "R&D".
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      // Drops a single "&"; the letter after it is copied in the next round. An "&" at the very
      // end is dropped too.
      continue;
    }
    out += text[i];
  }
  return out;
}

// Finds the first single "&" and returns the whole character after it, in the case in which it is
// written: "E&xit" gives "x" and "&Open" gives "O". A caller matching key presses has to settle
// the case itself.
std::string MnemonicOf(std::string_view text) {
  // Stops one byte before the end, so text[i + 1] can be read and a lone "&" in last place marks
  // nothing. Writing i + 1 on the left also keeps an empty text from wrapping size() - 1 round to
  // a huge number.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      // Together with the loop's increment this passes both signs of "&&". Otherwise the second
      // one would be read as a marker for the letter after it.
      ++i;
      continue;
    }
    // Taken as unsigned because the comparisons below need values from 0 to 255; as a signed char
    // a Cyrillic lead byte would be negative and pass for ASCII.
    const auto lead = static_cast<unsigned char>(text[i + 1]);
    // The first byte of a UTF-8 character tells its length. For "&Открыть" the lead byte of «О» is
    // 0xD0, below 0xE0, so two bytes are taken; one byte alone would return half a letter.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // If the text ends inside the character, substr cuts the length to what is there instead of
    // reading past the end.
    return std::string(text.substr(i + 1, length));
  }
  return {};
}

// Appends to the caller's string, so that Json can build its object without a temporary for each
// key and value. The text must not be a view into out itself, because appending may move out's
// buffer.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    // Needed for the control character test below: where char is signed, the bytes of Cyrillic
    // letters are negative and would count as less than 0x20.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      // Bytes of multi-byte characters pass through unchanged, so the output is valid UTF-8 just
      // when the input is.
      out += c;
    }
  }
  out += '"';
}

// Writes the entries in table order, beginning {"AddToRecord":"A&dd to record" for English.
// Mnemonic signs and {1} marks are left in, so the reader of the JSON has to strip or fill them
// itself. Keys don't repeat, since InOrder admits each enumerator once.
std::string Json(Language language) {
  std::string out = "{";
  for (const Entry& e : kTexts) {
    // Only the opening brace is there before the first entry, so a size of 1 means that no comma
    // is due. This puts commas between entries and none after the last, which JSON would reject.
    if (out.size() > 1) out += ',';
    AppendJsonString(out, e.name);
    out += ':';
    AppendJsonString(out, language == Language::Russian ? e.russian : e.english);
  }
  out += '}';
  return out;
}

}  // namespace tgdelta::texts
