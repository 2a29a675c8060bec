// The identifiers of the measurement record on Win32: the commands of the measurement window's
// menus and the control IDs of the record window and its row editor, by which automation (the
// window tests) finds them.
#pragma once

namespace tgdelta::win32 {

// Commands of the result boxes' context menu and of the window's system menu (below 0xF000,
// the low four bits clear as the system menu requires).
inline constexpr unsigned kRecordAddCommand = 0x0110;
inline constexpr unsigned kRecordOpenCommand = 0x0120;

// The record window.
inline constexpr int kRecordObject = 1001;
inline constexpr int kRecordConnection = 1002;
inline constexpr int kRecordVoltage = 1003;
inline constexpr int kRecordTemperature = 1004;
inline constexpr int kRecordHumidity = 1005;
inline constexpr int kRecordNote = 1006;
inline constexpr int kRecordContextFrame = 1007;
inline constexpr int kRecordList = 1010;
inline constexpr int kRecordEdit = 1020;
inline constexpr int kRecordDelete = 1021;
inline constexpr int kRecordUndo = 1022;
inline constexpr int kRecordExport = 1023;
inline constexpr int kRecordExportSelected = 1024;
inline constexpr int kRecordClose = 1025;
inline constexpr int kRecordStatus = 1030;
// The selected row's test point: its history's label, its table, why the table shows no earlier
// test, and its two charts.
inline constexpr int kRecordHistoryLabel = 1050;
inline constexpr int kRecordHistory = 1051;
inline constexpr int kRecordHistoryEmpty = 1052;
inline constexpr int kRecordTrend = 1053;
inline constexpr int kRecordTipUp = 1054;

// The passport of the selected row's object (else of the next row's).
inline constexpr int kRecordPassport = 1060;

// The passport editor: the object's fields (form::PassportFields()), the list of its test
// points, the selected point's fields under it (form::PointFields()), the points' actions
// (form::PointActions()) and why the passport is not saved.
inline constexpr int kPassportFirstField = 1201;  // ... kPassportFirstField + 6
inline constexpr int kPassportPoints = 1210;
inline constexpr int kPassportFirstPointField = 1221;  // ... kPassportFirstPointField + 5
inline constexpr int kPassportFirstAction = 1231;      // ... kPassportFirstAction + 3
inline constexpr int kPassportProblem = 1240;

// The record window's default client height on Win32, pixels at 96 dpi: the description's
// (form::kRecordWindowHeight) and 180 more for the selected row's history and charts under the
// rows; at 100 % it still fits under the measurement window on a 1280 × 1024 screen.
inline constexpr int kRecordWindowHeightWithHistory = 600;

// The notice in the measurement window after a row is kept or refused while the record window
// is not shown.
inline constexpr int kRecordNotice = 1040;

// The row editor: the six fields of the context, then the four optional figures.
inline constexpr int kRowEditFirstField = 1101;  // ... kRowEditFirstField + 9
inline constexpr int kRowEditMessage = 1120;

// The protocol: the record window's two buttons (all rows, the selected rows), the fields of its
// settings' dialog (form::SettingsFields()) and that dialog's window class.
inline constexpr int kRecordProtocol = 1070;
inline constexpr int kRecordProtocolSelected = 1071;
inline constexpr int kProtocolFirstSetting = 1301;  // ... kProtocolFirstSetting + 8
inline constexpr wchar_t kProtocolSettingsClass[] = L"TProtocolSettings";

// The window classes, for automation.
inline constexpr wchar_t kRecordWindowClass[] = L"TRecordForm";
inline constexpr wchar_t kRowEditorClass[] = L"TRecordRowEditor";
inline constexpr wchar_t kRecordChartClass[] = L"TRecordChart";
inline constexpr wchar_t kPassportEditorClass[] = L"TPassportEditor";

}  // namespace tgdelta::win32
