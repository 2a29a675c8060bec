// The keyboard rules on arbitrary key sequences against the window held in memory. After every
// key: the text changed only as the keystroke table says, the mark and the readiness follow
// their rule, the result boxes show the computation or blanks, and nothing but a
// floating-point error came out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calc/convert.h"
#include "tests/entry_model.h"

namespace {

using tgdelta::MemoryField;
using tgdelta::testing::MemoryWindow;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The keystroke table, written out on its own.
std::string Expected(const MemoryField& f, char key) {
  const std::string text = f.Text();
  const std::size_t start = static_cast<std::size_t>(f.SelStart());
  const std::size_t length = static_cast<std::size_t>(f.SelLength());
  std::string cut = text;
  cut.erase(start, length);
  const bool r3 = f.Name() == "Edit3" || f.Name() == "Edit4";
  if (key == ',' || key == '.') {
    if (text.find('.') != std::string::npos) return text;
    return cut.insert(start, 1, '.');
  }
  if (key >= '0' && key <= '9') return cut.insert(start, 1, key);
  if (key == 8) {
    if (length > 0) return cut;
    return start > 0 ? text.substr(0, start - 1) + text.substr(start) : text;
  }
  if (key == '-') {
    if (r3) return cut;
    if (cut.empty()) return "-";
    return cut[0] == '-' ? cut.substr(1) : '-' + cut;
  }
  return text;
}

int Mark(const std::string& text) {
  try {
    return tgdelta::ReadingValue(text).IsZero() ? 0 : 1;
  } catch (const tgdelta::EConvertError&) {
    return 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char kKeys[] = "0123456789012345.,-\b\r e+a";
  MemoryWindow w;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    MemoryField& field = w.Focused();
    if (b >= 0xF0) {  // the switch, the choices, moving the focus, the caret or the selection
      switch (b & 0x0F) {
        case 0:
          w.ToggleTwoPhase();
          break;
        case 1:
          w.co50_7 = !w.co50_7;
          break;
        case 2:
          w.r4_3183 = !w.r4_3183;
          break;
        case 3:
          w.FocusField(w.Field(2));
          break;
        case 4:
          w.FocusField(w.Field(4));
          break;
        case 5:
          if (w.twoPhase) w.FocusField(w.Field(1));
          break;
        case 6:
          if (w.twoPhase) w.FocusField(w.Field(3));
          break;
        case 7:
          field.SetCaret(0);
          break;
        case 8:
          field.SetCaret(static_cast<int>(field.Text().size()));
          break;
        case 9:
          field.SetCaret(field.SelStart() - 1);
          break;
        case 10:
          field.SelectAll();
          break;
        default:
          field.Select(field.SelStart() / 2, 1 + (b & 3));
          break;
      }
      if ((b & 0x0F) <= 2) {
        try {
          if ((b & 0x0F) == 0) continue;  // the switch blanks and re-derives, checked below
          tgdelta::ChoiceMade(w, w.state);
        } catch (const tgdelta::EMathError&) {
          tgdelta::FpuReset();
          continue;
        }
      }
      continue;
    }
    const char key = b < sizeof kKeys - 1 ? kKeys[b] : static_cast<char>(b);
    const std::string expected = Expected(field, key);
    const std::string before = w.Results();
    const int markBefore = field.Tag();
    const bool readyBefore = w.state.InputsReady;
    char filtered = key;
    tgdelta::FilterKey(field, filtered);
    field.Apply(filtered);
    Check(field.Text() == expected);
    const std::string name = field.Name();
    try {
      tgdelta::KeyReleased(w, w.state, field, key == '\r' ? 13 : 0);
    } catch (const tgdelta::EOverflow&) {
      tgdelta::FpuReset();
      // An overflowing reading changes nothing, or the computation failed after the marks.
      if (w.Results() != before) std::abort();
      if (w.state.InputsReady == readyBefore && field.Tag() == markBefore) continue;
      Check(w.state.InputsReady);
      continue;
    } catch (const tgdelta::EMathError&) {
      tgdelta::FpuReset();
      Check(w.Results() == before && w.state.InputsReady);
      continue;
    }
    MemoryField& released = w.Field(name == "Edit1"   ? 1
                                    : name == "Edit2" ? 2
                                    : name == "Edit3" ? 3
                                                      : 4);
    Check(released.Tag() == Mark(released.Text()));
    Check(w.state.InputsReady == tgdelta::ReadinessOf(w));
    if (!w.state.InputsReady) {
      Check(w.Results() == " | ");
    } else {
      tgdelta::CalcState fresh;
      const tgdelta::ResultTexts t = tgdelta::ComputeResults(fresh, w);
      Check(w.Results() == t.tanDelta + "|" + t.cx);
    }
  }
  return 0;
}
