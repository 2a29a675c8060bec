// A chart of the selected row's test point in the record window, drawn with GDI from the chart
// model (form/chart.h): the axes with the model's ticks and labels, each series' line and point
// markers, and the empty state's text in place of the axes when there is too little to draw.
// Every length is the 96-dpi design's, scaled to the window's DPI, in the window's scaled
// font. A screen reader finds it by the chart's name and reads its points, as a table of text,
// in its description.
#pragma once

#include <windows.h>

#include "form/chart.h"

namespace tgdelta::win32 {

// Each series in a colour of its own, tg δ blue and C brown, dark enough on white.
inline constexpr COLORREF kSeriesColours[] = {RGB(0, 84, 166), RGB(178, 80, 0)};

class ChartWindow {
 public:
  // A child of `parent` with the control ID `id`, shown, empty until `Show` is called.
  ChartWindow(HWND parent, int id);
  ~ChartWindow();
  ChartWindow(const ChartWindow&) = delete;
  ChartWindow& operator=(const ChartWindow&) = delete;

  HWND Handle() const { return handle_; }
  // The chart to draw, drawn again.
  void Show(form::Chart chart);
  // The font of its texts (not owned) and the DPI its lengths are scaled for.
  void SetLook(HFONT font, int dpi);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& area) const;

  HWND handle_ = nullptr;
  form::Chart chart_;
  HFONT font_ = nullptr;
  int dpi_ = 96;
};

}  // namespace tgdelta::win32
