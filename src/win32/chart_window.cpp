/*
 * Shows one chart in a child window that paints itself from a stored model and tells screen
 * readers about it. The window procedure finds its ChartWindow through the window's user data, set
 * at WM_NCCREATE, and the accessible texts through a window property that refers to the same
 * stored chart. Show and SetLook change the state and invalidate the window; the drawing itself
 * happens at WM_PAINT, into a bitmap copied to the screen at the end. Paint measures the labels
 * first, derives the plot rectangle from them, then draws grid, labels, axes and series in that
 * order.
 */
#include "win32/chart_window.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "win32/accessibility.h"
#include "win32/application.h"
#include "win32/controls.h"
#include "win32/dispatch.h"
#include "win32/record_ids.h"

namespace tgdelta::win32 {

namespace {

constexpr COLORREF kGrid = RGB(224, 224, 224);

// Wraps round when there are more series than colours: with two colours, series 2 is drawn in the
// colour of series 0.
COLORREF SeriesColour(std::size_t series) {
  return kSeriesColours[series % (sizeof kSeriesColours / sizeof kSeriesColours[0])];
}

// Measures with the font selected in `dc` at that moment, so the font has to be selected before
// anything is laid out.
SIZE TextSize(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

void TextAt(HDC dc, int x, int y, const std::wstring& text) {
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// What a screen reader reads of the chart: its name and its points.
class ChartTexts final : public AccessibleTexts {
 public:
  explicit ChartTexts(const form::Chart& chart) : chart_(chart) {}
  // True even for an empty name, so the standard object's name does not stand in for the chart's.
  bool AccessibleName(std::wstring& name) const override {
    name = ToWide(chart_.name);
    return true;
  }
  // Built from the chart at each call, so a screen reader asking after Show gets the new points.
  bool AccessibleDescription(std::wstring& description) const override {
    description = ToWide(form::ChartTableText(chart_));
    return true;
  }

 private:
  // Refers to the chart inside the ChartWindow, so this object must be gone before that member is;
  // the WM_NCDESTROY handler sees to it.
  const form::Chart& chart_;
};

// AccessibleObject looks texts up by window handle alone, with no other context, so the pointer
// travels with the window as a property.
constexpr wchar_t kTextsProperty[] = L"tgdelta.chartTexts";

// Gives nullptr before the constructor has set the property and after WM_NCDESTROY has removed it.
// The property is stored as a ChartTexts pointer and read back as its base, so AccessibleTexts
// must stay the first base of ChartTexts.
const AccessibleTexts* TextsOf(HWND window) {
  return static_cast<const AccessibleTexts*>(GetPropW(window, kTextsProperty));
}

}  // namespace

// If the class or the window cannot be created, handle_ stays null; the other methods test for
// that and do nothing to a window.
ChartWindow::ChartWindow(HWND parent, int id) {
  if (!RegisterWindowClass(kRecordChartClass, WindowProc)) return;
  // `this` goes along as the creation parameter, because messages reach WindowProc before
  // CreateWindowExW returns and handle_ is set.
  handle_ = CreateWindowExW(0, kRecordChartClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), this);
  if (handle_) SetPropW(handle_, kTextsProperty, new ChartTexts(chart_));
}

// DestroyWindow sends WM_NCDESTROY before it returns, so the accessible texts are deleted while
// chart_, which they refer to, still exists.
ChartWindow::~ChartWindow() {
  if (handle_) DestroyWindow(handle_);
}

void ChartWindow::Show(form::Chart chart) {
  chart_ = std::move(chart);
  if (handle_) {
    // The name also becomes the window's text, by which the window can be found; Paint takes it
    // from the model instead.
    SetWindowTextW(handle_, ToWide(chart_.name).c_str());
    InvalidateRect(handle_, nullptr, FALSE);
  }
}

// The font is kept as a bare handle and selected at each paint, so its owner must keep it alive
// until another one is set here.
void ChartWindow::SetLook(HFONT font, int dpi) {
  font_ = font;
  dpi_ = dpi;
  if (handle_) InvalidateRect(handle_, nullptr, FALSE);
}

LRESULT CALLBACK ChartWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE)
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  // Null before WM_NCCREATE and again after WM_NCDESTROY, hence the tests of `self` below.
  auto* self = reinterpret_cast<ChartWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_GETOBJECT:
      if (const LRESULT object = AccessibleObject(window, wParam, lParam, TextsOf)) return object;
      break;
    case WM_NCDESTROY:
      // Gone with its parent or on its own: a screen reader's object then gets the standard
      // answers.
      delete static_cast<ChartTexts*>(RemovePropW(window, kTextsProperty));
      // The parent may destroy this window before the ChartWindow goes; with the handle cleared,
      // the destructor does not destroy it a second time.
      if (self) self->handle_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    case WM_ERASEBKGND:
      return 1;  // the whole window is painted at once, from a bitmap
    case WM_SIZE:
      // The layout follows from the window's size, so a new size needs the whole area drawn again,
      // not just the uncovered strip.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT area;
      GetClientRect(window, &area);
      // The window is created with no size, and there is nothing to draw then. BeginPaint and
      // EndPaint still run, or the area would stay invalid and WM_PAINT would keep coming.
      if (self && area.right > 0 && area.bottom > 0) {
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
        HGDIOBJ old = SelectObject(memory, bitmap);
        Guarded([&] { self->Paint(memory, area); });
        BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
        // The bitmap has to leave the device context before it can be deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The chart's name centred on the first line, the value axes' titles at its ends (left and
// right), each in its series' colour; the plot with its grid at the ticks, the labels beside and
// below it, the date's or voltage's title under them. A label that would run into the one
// before it is left out rather than drawn over it.
void ChartWindow::Paint(HDC dc, const RECT& area) const {
  // Scales a 96-dpi length to the window's DPI, rounding to the nearest pixel: 6 stays 6 at 96 dpi
  // and becomes 9 at 144.
  const auto s = [this](int pixels) { return MulDiv(pixels, dpi_, 96); };
  const int thin = std::max(1, s(1));
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  HPEN framePen = CreatePen(PS_SOLID, thin, GetSysColor(COLOR_3DSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, framePen);
  // With the null brush, Rectangle draws the frame alone and leaves the filled background as it
  // is.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, area.left, area.top, area.right, area.bottom);
  HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int line = metrics.tmHeight;
  const int pad = s(6);
  {
    const std::wstring name = ToWide(chart_.name);
    const int width = TextSize(dc, name).cx;
    // Centred over a chart; at the left margin when the reason for an empty chart is shown below.
    TextAt(dc, chart_.empty.empty() ? (area.right - width) / 2 : pad, pad, name);
  }

  // Each way out of Paint from here on must call this: it puts the caller's objects back first,
  // since a pen cannot be deleted while it is selected.
  const auto finish = [&] {
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(framePen);
  };
  if (!chart_.empty.empty()) {
    // Too little to draw: the reason in place of the axes.
    RECT text{pad, pad + line + s(8), area.right - pad, area.bottom - pad};
    const std::wstring empty = ToWide(chart_.empty);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, empty.c_str(), static_cast<int>(empty.size()), &text,
              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    finish();
    return;
  }

  // A right axis without points takes no room and gets neither ticks nor labels.
  bool rightAxis = false;
  for (const form::ChartSeries& series : chart_.series)
    rightAxis = rightAxis || (series.axis == 1 && !series.points.empty());
  int leftLabels = 0, rightLabels = 0;
  for (const std::string& label : chart_.y.labels)
    leftLabels = std::max<int>(leftLabels, TextSize(dc, ToWide(label)).cx);
  if (rightAxis)
    for (const std::string& label : chart_.y2.labels)
      rightLabels = std::max<int>(rightLabels, TextSize(dc, ToWide(label)).cx);
  const int tick = s(4);
  // The plot is what the labels leave. At 96 dpi, with text 13 pixels high, left labels 20 wide
  // and no right axis, it starts at x = 6 + 20 + 4 + 2 = 32 and y = 6 + 13 + 10 = 29, and ends 18
  // pixels before the right edge and 36 above the bottom, where the tick labels and the axis title
  // take a line each.
  RECT plot{pad + leftLabels + tick + s(2), pad + line + s(10),
            area.right - pad - (rightAxis ? rightLabels + tick + s(2) : s(12)),
            area.bottom - pad - 2 * line - tick};
  if (plot.right - plot.left < s(24) || plot.bottom - plot.top < s(24)) {
    finish();
    return;  // no room for a readable plot: only its name
  }

  // The value axes' titles, marked with their series' colours.
  const auto title = [&](const form::ChartAxis& axis, std::size_t series, bool right) {
    const std::wstring text = ToWide(axis.title);
    const SIZE size = TextSize(dc, text);
    const int mark = s(8);
    const int x = right ? static_cast<int>(area.right) - pad - size.cx : pad;
    const int y = pad;
    HBRUSH brush = CreateSolidBrush(SeriesColour(series));
    RECT swatch{right ? x - mark - s(4) : x, y + (line - mark) / 2, 0, 0};
    swatch.right = swatch.left + mark;
    swatch.bottom = swatch.top + mark;
    FillRect(dc, &swatch, brush);
    DeleteObject(brush);
    SetTextColor(dc, SeriesColour(series));
    TextAt(dc, right ? x : x + mark + s(4), y, text);
  };
  for (std::size_t i = 0; i < chart_.series.size(); ++i) {
    const form::ChartSeries& series = chart_.series[i];
    // Skipped without renumbering the others: a series keeps its colour whether or not the ones
    // before it have points.
    if (series.points.empty()) continue;
    title(series.axis == 1 ? chart_.y2 : chart_.y, i, series.axis == 1);
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));

  // Maps a value to a pixel between `from` and `to`. The cast cuts towards zero, so half a pixel
  // is added in the direction of travel to round to the nearest: on a scale of 0 to 10, the value
  // 2.5 between 200 and 29 gives 200 - 43 = 157. A scale without extent puts its values in the
  // middle rather than dividing by zero.
  const auto along = [](const form::Ticks& t, double v, int from, int to) {
    const double span = t.max - t.min;
    const double f = span > 0 ? (v - t.min) / span : 0.5;
    return from + static_cast<int>((to - from) * f + (to >= from ? 0.5 : -0.5));
  };
  const auto X = [&](double v) { return along(chart_.x.ticks, v, plot.left, plot.right); };
  // Runs from bottom to top, because window coordinates grow downwards while values grow upwards.
  const auto Y = [&](const form::Ticks& t, double v) { return along(t, v, plot.bottom, plot.top); };

  HPEN gridPen = CreatePen(PS_SOLID, thin, kGrid);
  HPEN axisPen = CreatePen(PS_SOLID, thin, GetSysColor(COLOR_WINDOWTEXT));
  // The grid and the left axis' labels.
  SelectObject(dc, gridPen);
  for (std::size_t i = 0; i < chart_.y.ticks.values.size(); ++i) {
    const int y = Y(chart_.y.ticks, chart_.y.ticks.values[i]);
    MoveToEx(dc, plot.left, y, nullptr);
    LineTo(dc, plot.right, y);
    // Ticks and labels are separate lists; a tick beyond the last label still gets its grid line.
    if (i < chart_.y.labels.size()) {
      const std::wstring label = ToWide(chart_.y.labels[i]);
      const SIZE size = TextSize(dc, label);
      TextAt(dc, plot.left - tick - size.cx, y - size.cy / 2, label);
    }
  }
  // The date's or voltage's ticks and labels.
  int lastRight = area.left;
  for (std::size_t i = 0; i < chart_.x.ticks.values.size(); ++i) {
    const int x = X(chart_.x.ticks.values[i]);
    SelectObject(dc, gridPen);
    MoveToEx(dc, x, plot.top, nullptr);
    LineTo(dc, x, plot.bottom);
    SelectObject(dc, axisPen);
    MoveToEx(dc, x, plot.bottom, nullptr);
    LineTo(dc, x, plot.bottom + tick);
    if (i >= chart_.x.labels.size()) continue;
    const std::wstring label = ToWide(chart_.x.labels[i]);
    const SIZE size = TextSize(dc, label);
    // Centred under its tick, but pushed inside the frame at the ends: in an area 300 wide with a
    // 1-pixel frame, a label 40 wide at x = 290 starts at 259 instead of 270.
    const int left = std::clamp<int>(x - size.cx / 2, area.left + thin,
                                     std::max<int>(area.left, area.right - thin - size.cx));
    // Grid line and tick are already drawn; just the label is left out. lastRight moves on for
    // drawn labels alone, so a skipped one does not crowd out the next.
    if (left < lastRight + s(6) && i != 0) continue;
    TextAt(dc, left, plot.bottom + tick, label);
    lastRight = left + size.cx;
  }
  {
    const std::wstring text = ToWide(chart_.x.title);
    const SIZE size = TextSize(dc, text);
    TextAt(dc, (plot.left + plot.right - size.cx) / 2, plot.bottom + tick + line, text);
  }
  // The right axis' labels.
  SelectObject(dc, axisPen);
  if (rightAxis)
    for (std::size_t i = 0; i < chart_.y2.ticks.values.size() && i < chart_.y2.labels.size(); ++i) {
      // The right axis gets short ticks outside the plot and no grid lines, which belong to the
      // left axis' values.
      const int y = Y(chart_.y2.ticks, chart_.y2.ticks.values[i]);
      MoveToEx(dc, plot.right, y, nullptr);
      LineTo(dc, plot.right + tick, y);
      const std::wstring label = ToWide(chart_.y2.labels[i]);
      TextAt(dc, plot.right + tick + s(2), y - TextSize(dc, label).cy / 2, label);
    }
  // The axes.
  MoveToEx(dc, plot.left, plot.top, nullptr);
  // LineTo goes on from where the last line ended, so these calls trace the left, bottom and right
  // edges in one path and their order matters.
  LineTo(dc, plot.left, plot.bottom);
  LineTo(dc, plot.right, plot.bottom);
  if (rightAxis) LineTo(dc, plot.right, plot.top);

  // Each series: its line through the points in the order of the axis, then its markers; the
  // first (tg δ) last, over the others where they meet.
  const int radius = std::max(2, s(3));
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping: two
  // series are drawn as 1, then 0.
  for (std::size_t i = chart_.series.size(); i-- > 0;) {
    const form::ChartSeries& series = chart_.series[i];
    if (series.points.empty()) continue;
    const form::Ticks& ticks = series.axis == 1 ? chart_.y2.ticks : chart_.y.ticks;
    // Sorted as a copy, leaving the model's order alone; points with equal x keep the order they
    // were given in.
    std::vector<form::ChartPoint> points = series.points;
    std::stable_sort(
        points.begin(), points.end(),
        [](const form::ChartPoint& a, const form::ChartPoint& b) { return a.x < b.x; });
    std::vector<POINT> at;
    for (const form::ChartPoint& p : points) at.push_back({X(p.x), Y(ticks, p.y)});
    HPEN pen = CreatePen(PS_SOLID, std::max(1, s(2)), SeriesColour(i));
    HBRUSH brush = CreateSolidBrush(SeriesColour(i));
    SelectObject(dc, pen);
    // A single point gives no line, just its marker.
    Polyline(dc, at.data(), static_cast<int>(at.size()));
    SelectObject(dc, brush);
    // Squares belong to the right axis and circles to the left, so the series differ by more than
    // colour. The added 1 makes up for GDI leaving out the right and bottom edge, which keeps the
    // marker centred on its point.
    for (const POINT& p : at) {
      if (series.axis == 1)
        Rectangle(dc, p.x - radius, p.y - radius, p.x + radius + 1, p.y + radius + 1);
      else
        Ellipse(dc, p.x - radius, p.y - radius, p.x + radius + 1, p.y + radius + 1);
    }
    // Stock brush and frame pen take their place, so that this series' own brush and pen can be
    // deleted.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, framePen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  // Releases whichever pen is still selected before the grid and axis pens are deleted.
  SelectObject(dc, framePen);
  DeleteObject(gridPen);
  DeleteObject(axisPen);
  finish();
}

}  // namespace tgdelta::win32
