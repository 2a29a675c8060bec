/*
 * Compares the laid-out window with its description. LayoutFaults walks the described controls,
 * works out the expected rectangle, caption room and font height of each with Scaled and TextSize,
 * and gathers the differences as texts instead of stopping at the first. It measures captions with
 * fonts it creates itself, so the expected sizes do not depend on the fonts the window really
 * uses. ExpectedOuterSize and CaptionWidth ask the system for the frame and the caption font at a
 * DPI, through functions looked up at run time.
 */
#include "layout_check.h"

#include <map>

#include "driver.h"
#include "form/description.h"

namespace tgdelta::win32test {

namespace {

// The room a check box or radio button takes before its caption, and a group box's frame on
// either side of its caption, at 96 DPI.
constexpr int kCheckRoom = 17;
constexpr int kFrameCaptionRoom = 16;

// The negative height asks for a character height, not a cell height, which is also the sign
// LayoutFaults expects in lfHeight. The caller deletes the font.
HFONT FontAt(const form::Font& f, int dpi) {
  return CreateFontW(-Scaled(f.pixelHeight, dpi), 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic,
                     FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(f.face).c_str());
}

// The window's place on its parent's client area.
RECT OnParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // The rectangle is mapped as two points, its top left and bottom right corners, from screen
  // coordinates (nullptr) to the parent's.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top) + ")";
}

bool Near(long got, long want, long within) {
  return got >= want - within && got <= want + within;
}

}  // namespace

// MulDiv rounds to the nearest pixel instead of cutting off: 10 pixels at 120 DPI are 12.5 and
// become 13.
int Scaled(int pixels, int dpi) {
  return MulDiv(pixels, dpi, 96);
}

SIZE TextSize(std::string_view caption, HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const std::wstring text = Wide(caption);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The font must be out of the context before the caller can delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The height comes from the font alone, so an empty caption still has one.
  return {size.cx, metrics.tmHeight};
}

// With a DPI given, 0 also means that the system lacks the per-DPI function or that the call
// failed.
int CaptionWidth(const std::wstring& caption, int dpi) {
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (dpi == 0)
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  else if (!forDpi ||
           !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
    return 0;
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

SIZE ExpectedOuterSize(HWND main, int dpi) {
  using ForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  const form::Window& window = form::MainWindow();
  RECT outer{0, 0, Scaled(window.clientWidth, dpi), Scaled(window.clientHeight, dpi)};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));
  // The frame grows the rectangle outwards from the client area, so left and top can turn negative
  // and the size is taken as the difference of the edges. Where the function is absent, the scaled
  // client size is returned.
  if (forDpi) forDpi(&outer, style & ~(WS_HSCROLL | WS_VSCROLL), FALSE, 0, static_cast<UINT>(dpi));
  return {outer.right - outer.left, outer.bottom - outer.top};
}

std::vector<std::string> LayoutFaults(int dpi, const std::function<HWND(std::string_view)>& control,
                                      bool fontsReadable) {
  std::vector<std::string> faults;
  std::map<char, HFONT> fonts;
  std::map<HWND, std::vector<std::pair<std::string, RECT>>> siblings;
  for (const form::Control& c : form::Controls()) {
    const std::string name(c.name);
    HWND w = control(c.name);
    // A new entry starts as null, so each font id gets its font at first use and shares it with
    // later controls; all are deleted after the loop.
    HFONT& font = fonts[c.font->id];
    if (!font) font = FontAt(*c.font, dpi);
    const RECT r = OnParent(w);
    const SIZE caption = TextSize(c.caption, font);
    RECT want{Scaled(c.left, dpi), Scaled(c.top, dpi), 0, 0};
    want.right = want.left + (c.autoSize ? caption.cx : Scaled(c.width, dpi));
    want.bottom = want.top + (c.autoSize ? caption.cy : Scaled(c.height, dpi));
    if (!Near(r.left, want.left, 1) || !Near(r.top, want.top, 1) ||
        !Near(r.right - r.left, want.right - want.left, 1) ||
        !Near(r.bottom - r.top, want.bottom - want.top, 1))
      faults.push_back(name + " at " + Describe(r) + ", expected " + Describe(want));
    RECT parent;
    GetClientRect(GetParent(w), &parent);
    if (r.left < 0 || r.top < 0 || r.right > parent.right || r.bottom > parent.bottom)
      faults.push_back(name + " outside its parent " + Describe(parent));
    const int width = r.right - r.left;
    int needed = 0;
    switch (c.cls) {
      case form::ControlClass::TCheckBox:
      case form::ControlClass::TRadioButton:
        needed = caption.cx + Scaled(kCheckRoom, dpi);
        break;
      case form::ControlClass::TGroupBox:
        needed = caption.cx + Scaled(kFrameCaptionRoom, dpi);
        break;
      default:
        needed = caption.cx;
        break;
    }
    // This check has no tolerance: a label one pixel narrower than its caption passes the place
    // check above but is reported here.
    if (needed > width)
      faults.push_back(name + ": the caption needs " + std::to_string(needed) + " px of " +
                       std::to_string(width));
    // A font handle means something only in the process that created it, so GetObjectW cannot read
    // the fonts of another program's window.
    if (fontsReadable) {
      LOGFONTW shown{};
      if (!GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof shown,
                      &shown) ||
          shown.lfHeight != -Scaled(c.font->pixelHeight, dpi))
        faults.push_back(name + ": font height " + std::to_string(shown.lfHeight));
    }
    siblings[GetParent(w)].emplace_back(name, r);
  }
  for (const auto& [font_id, font] : fonts) DeleteObject(font);

  // Only controls with the same parent are compared, so a group box never counts as overlapping
  // its own contents. Rectangles that merely share an edge do not intersect.
  for (const auto& [parent, children] : siblings)
    for (std::size_t i = 0; i < children.size(); ++i)
      for (std::size_t j = i + 1; j < children.size(); ++j) {
        RECT overlap;
        if (IntersectRect(&overlap, &children[i].second, &children[j].second))
          faults.push_back(children[i].first + " overlaps " + children[j].first);
      }
  return faults;
}

}  // namespace tgdelta::win32test
