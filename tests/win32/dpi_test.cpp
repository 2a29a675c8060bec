// tgdelta.exe at the display scalings operators use (96, 120, 144 and 192 DPI, as wine's
// HKCU\Control Panel\Desktop\LogPixels sets them before the program starts): the window laid out
// from its description scaled by DPI/96, the keyboard's road to the results and the error box at
// 144 DPI, and the DPI awareness the executable's manifest declares.
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "driver.h"
#include "form/description.h"
#include "form/history.h"
#include "form/passport_editor.h"
#include "form/record_window.h"
#include "layout_check.h"
#include "record/texts.h"
#include "record_fixture.h"
#include "win32/record_ids.h"

namespace tgdelta::win32test {
namespace {

// The display scaling for the programs started while it lives; the one before afterwards.
class LogPixels {
 public:
  explicit LogPixels(DWORD dpi) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr) != ERROR_SUCCESS)
      throw Failure("the desktop settings cannot be opened");
    DWORD size = sizeof before_;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&before_),
                            &size) == ERROR_SUCCESS;
    Set(dpi);
  }
  ~LogPixels() {
    if (had_)
      Set(before_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }
  LogPixels(const LogPixels&) = delete;
  LogPixels& operator=(const LogPixels&) = delete;

 private:
  void Set(DWORD dpi) {
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                   sizeof dpi);
  }
  HKEY key_ = nullptr;
  DWORD before_ = 96;
  bool had_ = false;
};

// This thread sees the program's windows in the program's own pixels, not those of a program
// that knows no DPI (which the system would scale).
class PixelExact {
 public:
  PixelExact() {
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    set_ = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
    if (set_) before_ = set_(reinterpret_cast<HANDLE>(-4));  // per-monitor aware, v2
  }
  ~PixelExact() {
    if (set_ && before_) set_(before_);
  }
  PixelExact(const PixelExact&) = delete;
  PixelExact& operator=(const PixelExact&) = delete;

 private:
  HANDLE(WINAPI* set_)(HANDLE) = nullptr;
  HANDLE before_ = nullptr;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(Dpi, LayoutFollowsTheDisplayScaling) {
  const PixelExact exact;
  for (const int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    const LogPixels scaling(static_cast<DWORD>(dpi));
    Program p;
    const std::vector<std::string> faults = LayoutFaults(
        dpi, [&](std::string_view name) { return p.Control(name); }, false);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    const form::Window& window = form::MainWindow();
    RECT client;
    GetClientRect(p.Main(), &client);
    EXPECT_EQ(client.right, Scaled(window.clientWidth, dpi));
    EXPECT_EQ(client.bottom, Scaled(window.clientHeight, dpi));
    RECT outer;
    GetWindowRect(p.Main(), &outer);
    EXPECT_EQ(outer.left, window.left);
    EXPECT_EQ(outer.top, window.top);
    const SIZE expected = ExpectedOuterSize(p.Main(), dpi);
    EXPECT_EQ(outer.right - outer.left, expected.cx);
    EXPECT_EQ(outer.bottom - outer.top, expected.cy);
    EXPECT_FALSE(GetWindowLongPtrW(p.Main(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
  }
}

TEST(Dpi, KeystrokesAndTheErrorBoxAt144) {
  const PixelExact exact;
  const LogPixels scaling(144);
  Program p;
  EXPECT_EQ(p.Focused(), "Edit2");
  p.Type("0.012");
  EXPECT_EQ(p.Results(), " | ");
  p.Key(VK_RETURN);
  EXPECT_EQ(p.Focused(), "Edit4");
  p.Type("1000");
  EXPECT_EQ(p.Results(), "1.20|161.4");
  // The choices are clicked where they are drawn now.
  p.Click("RadioButton2", Scaled(6, 144), Scaled(8, 144));
  EXPECT_TRUE(p.Checked("RadioButton2"));
  p.Click("RadioButton1", Scaled(6, 144), Scaled(8, 144));
  EXPECT_EQ(p.Results(), "1.20|161.4");

  // A zero pasted through the context menu keeps the field's mark: the next choice divides by
  // the zero R3.
  Program::SetClipboard(L"0");
  p.Click("Edit4", Scaled(20, 144), Scaled(10, 144));
  p.Key('A', kCtrl);
  p.Click("Edit4", Scaled(20, 144), Scaled(10, 144), true);
  p.Type("p");
  ASSERT_EQ(p.Text("Edit4"), "0");
  const ErrorBox box = p.BoxAfter([&] { p.Click("RadioButton4", Scaled(6, 144), Scaled(8, 144)); });
  EXPECT_EQ(box.text, "Floating point division by zero.");
  EXPECT_EQ(box.owner, p.Main());
  RECT window;
  GetWindowRect(p.Main(), &window);
  EXPECT_NEAR((box.rect.left + box.rect.right) / 2, (window.left + window.right) / 2, 2);
  EXPECT_NEAR((box.rect.top + box.rect.bottom) / 2, (window.top + window.bottom) / 2, 2);
  EXPECT_GE(box.rect.right - box.rect.left, CaptionWidth(Wide(box.caption), 144));
  EXPECT_LT(box.rect.right - box.rect.left, window.right - window.left);
  EXPECT_TRUE(IsWindowEnabled(p.Main()));
  EXPECT_EQ(p.Focused(), "RadioButton4");
}

// The system's message font at `dpi`, which the record window's controls use.
HFONT MessageFontAt(int dpi) {
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!forDpi ||
      !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
    throw Failure("no message font for the DPI");
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

std::wstring ClassOf(HWND window) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  return name;
}

// Every shown control of `window` inside its client area and over no sibling (but those inside
// `frame`), every label's and button's caption fitting its control in the message font at
// `dpi`.
void CheckControls(HWND window, int dpi, HWND frame) {
  RECT client;
  GetClientRect(window, &client);
  HFONT font = MessageFontAt(dpi);
  RECT frameRect{};
  if (frame) GetWindowRect(frame, &frameRect);
  std::vector<std::pair<HWND, RECT>> controls;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r;
    GetWindowRect(c, &r);
    const std::string text = WindowTextOf(c);
    SCOPED_TRACE(Utf8(ClassOf(c)) + " \"" + text + "\"");
    RECT inClient = r;
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&inClient), 2);
    EXPECT_TRUE(inClient.left >= 0 && inClient.top >= 0 && inClient.right <= client.right &&
                inClient.bottom <= client.bottom);
    const bool label = _wcsicmp(ClassOf(c).c_str(), L"Static") == 0 && !text.empty() &&
                       GetDlgCtrlID(c) != win32::kRecordStatus;
    const bool button = _wcsicmp(ClassOf(c).c_str(), L"Button") == 0 && c != frame;
    if (label || button) {
      const SIZE caption = TextSize(texts::WithoutMnemonic(text), font);
      EXPECT_LE(caption.cx + (button ? Scaled(8, dpi) : 0), r.right - r.left);
      EXPECT_LE(caption.cy, r.bottom - r.top);
    }
    controls.emplace_back(c, r);
  }
  DeleteObject(font);
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      RECT overlap, inside;
      const auto& [a, ra] = controls[i];
      const auto& [b, rb] = controls[j];
      const bool framed =
          frame &&
          ((a == frame && IntersectRect(&inside, &rb, &frameRect) && EqualRect(&inside, &rb)) ||
           (b == frame && IntersectRect(&inside, &ra, &frameRect) && EqualRect(&inside, &ra)));
      EXPECT_TRUE(framed || !IntersectRect(&overlap, &ra, &rb))
          << WindowTextOf(a) << " overlaps " << WindowTextOf(b);
    }
}

// The record window at 96 and 144 DPI, over a record of test points' histories: its client
// area the default size scaled (the description's width, the height with the selected row's
// history and charts), every control inside it and over no sibling (the context's fields lie
// inside their frame), every caption fitting its control in the scaled font, the first eight
// columns of the rows and every column of the history, scaled, in view; then its passport
// editor, laid out likewise; pictures of the window with both charts and of the editor are
// kept in the build tree (record-dpi\record-window-<dpi>.bmp, passport-editor-<dpi>.bmp).
TEST(Dpi, RecordWindowFollowsTheDisplayScaling) {
  const PixelExact exact;
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
    const LogPixels scaling(static_cast<DWORD>(dpi));
    RecordFolder folder(L"dpi");
    SeedPointHistories(folder);
    Program p;
    p.Key('R', kCtrl | kShift);
    HWND record = RecordWindowOf(p);
    ASSERT_NE(record, nullptr);
    // The default size scaled, or as much of it as the screen's work area holds.
    RECT client, outer, work;
    GetClientRect(record, &client);
    GetWindowRect(record, &outer);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG frameWidth = (outer.right - outer.left) - client.right;
    const LONG frameHeight = (outer.bottom - outer.top) - client.bottom;
    EXPECT_EQ(client.right, std::min<LONG>(Scaled(form::kRecordWindowWidth, dpi),
                                           work.right - work.left - frameWidth));
    EXPECT_EQ(client.bottom, std::min<LONG>(Scaled(win32::kRecordWindowHeightWithHistory, dpi),
                                            work.bottom - work.top - frameHeight));

    CheckControls(record, dpi, GetDlgItem(record, win32::kRecordContextFrame));

    HWND list = GetDlgItem(record, win32::kRecordList);
    RECT listClient;
    GetClientRect(list, &listClient);
    int width = 0;
    for (int c = 0; c < 8; ++c) {
      const int column = static_cast<int>(Ask(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)));
      EXPECT_EQ(column, Scaled(form::RecordColumns()[static_cast<std::size_t>(c)].width, dpi));
      width += column;
    }
    EXPECT_LE(width, listClient.right);
    HWND history = GetDlgItem(record, win32::kRecordHistory);
    ASSERT_EQ(Ask(history, LVM_GETITEMCOUNT), 8);
    const std::span<const form::HistoryColumn> columns = form::HistoryColumns();
    for (std::size_t c = 0; c < columns.size(); ++c)
      EXPECT_EQ(Ask(history, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)),
                Scaled(columns[c].width, dpi));
    // Both charts at least a third of the window wide and a fifth of it high.
    for (const int id : {win32::kRecordTrend, win32::kRecordTipUp}) {
      RECT chart;
      GetClientRect(GetDlgItem(record, id), &chart);
      EXPECT_GE(chart.right * 3, client.right);
      EXPECT_GE(chart.bottom * 5, client.bottom);
    }
    Screenshot(record).SaveBmp(folder.Path(L"record-window-" + std::to_wstring(dpi) + L".bmp"));

    // The passport editor of the selected row's object (Т-1: its three test points already
    // in the record), over the record window and inside the screen's work area, laid out
    // likewise, its list's columns scaled.
    RECT button;
    GetWindowRect(GetDlgItem(record, win32::kRecordPassport), &button);
    p.ClickAt({(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    const std::vector<HWND> editors = p.Windows(win32::kPassportEditorClass);
    ASSERT_EQ(editors.size(), 1u);
    const HWND editor = editors.front();
    RECT placed;
    GetWindowRect(editor, &placed);
    EXPECT_TRUE(placed.left >= work.left && placed.top >= work.top && placed.right <= work.right &&
                placed.bottom <= work.bottom);
    CheckControls(editor, dpi, nullptr);
    const HWND points = GetDlgItem(editor, win32::kPassportPoints);
    EXPECT_EQ(Ask(points, LVM_GETITEMCOUNT), 3);
    const std::span<const form::PointField> pointColumns = form::PointFields();
    for (std::size_t c = 0; c < pointColumns.size(); ++c)
      EXPECT_EQ(Ask(points, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)),
                Scaled(pointColumns[c].width, dpi));
    Screenshot(editor).SaveBmp(folder.Path(L"passport-editor-" + std::to_wstring(dpi) + L".bmp"));
    p.Key(VK_ESCAPE);
    EXPECT_TRUE(p.Windows(win32::kPassportEditorClass).empty());
  }
}

// The settings of the manifest built into tgdelta.exe, as the system reads them when it starts
// the program.
std::wstring ManifestSetting(const wchar_t* schema, const wchar_t* name) {
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = Paths::program.c_str();
  context.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE handle = CreateActCtxW(&context);
  if (handle == INVALID_HANDLE_VALUE) return L"(no manifest)";
  wchar_t value[64] = {};
  SIZE_T written = 0;
  const BOOL read = QueryActCtxSettingsW(0, handle, schema, name, value, 64, &written);
  ReleaseActCtx(handle);
  return read ? value : L"(not set)";
}

TEST(Dpi, TheManifestDeclaresPerMonitorAwarenessWithTheSystemAwareFallback) {
  EXPECT_EQ(
      ManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
      L"PerMonitorV2");
  EXPECT_EQ(ManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true");
  // And the window runs so.
  Program p;
  using Context = HANDLE(WINAPI*)(HWND);
  using Awareness = int(WINAPI*)(HANDLE);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto context = reinterpret_cast<Context>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  const auto awareness = reinterpret_cast<Awareness>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  ASSERT_TRUE(context && awareness);
  EXPECT_EQ(awareness(context(p.Main())), 2);  // per monitor
}

}  // namespace
}  // namespace tgdelta::win32test
