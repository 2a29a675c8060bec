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

// The notice in the measurement window after a row is kept or refused while the record window
// is not shown.
inline constexpr int kRecordNotice = 1040;

// The row editor: the six fields of the context, then the four optional figures.
inline constexpr int kRowEditFirstField = 1101;  // ... kRowEditFirstField + 9
inline constexpr int kRowEditMessage = 1120;

// The window classes, for automation.
inline constexpr wchar_t kRecordWindowClass[] = L"TRecordForm";
inline constexpr wchar_t kRowEditorClass[] = L"TRecordRowEditor";

}  // namespace tgdelta::win32
