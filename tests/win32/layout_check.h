// The measurement window's layout at a DPI, as the window shows it: what differs from the
// window's description scaled by DPI/96.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tgdelta::win32test {

// The description's pixels at `dpi`.
int Scaled(int pixels, int dpi);

// A caption's width in `font` and the font's character height.
SIZE TextSize(std::string_view caption, HFONT font);

// Every way the measurement window laid out for `dpi` differs from the description scaled by
// dpi/96: a control's place and size on its parent (within a pixel; a label the size of its caption
// in its scaled font), a font's height (where `fontsReadable`: the fonts of this process), a
// control outside its parent or overlapping a sibling, a caption wider than its control.
// `control` finds a control's window by its name. Empty when all is as it should.
std::vector<std::string> LayoutFaults(int dpi, const std::function<HWND(std::string_view)>& control,
                                      bool fontsReadable);

// The outer size of the window for its client area at `dpi`, as the system frames it.
SIZE ExpectedOuterSize(HWND main, int dpi);

// The width a caption text takes in the system's caption font: the font of this program's DPI,
// or of `dpi` where given.
int CaptionWidth(const std::wstring& caption, int dpi = 0);

}  // namespace tgdelta::win32test
