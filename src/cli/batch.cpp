/*
 * Turns tab-separated readings into output lines, one for each measurement. RunBatch reads the
 * stream in chunks and passes whole lines to ProcessBatchText, which splits them into fields for
 * ComputeLine; that one runs the computation or writes an error line. A single CalcState travels
 * by reference through the calls, so lines have to be processed in input order. Failed lines do
 * not stop a run, stream failures do.
 */
#include "cli/batch.h"

#include <cerrno>

#include "calc/errors.h"
#include "calc/extended.h"
#include "calc/real6.h"

namespace tgdelta {

namespace {

// Holds references only, so it must not outlive the vector and options given to it; ComputeLine
// uses it as a temporary.
class ArgumentReadings : public Readings {
 public:
  ArgumentReadings(const std::vector<std::string>& texts, const BatchOptions& options)
      : texts_(texts), options_(options) {}
  bool CoIs50_7() const override { return options_.co50_7; }
  bool R4Is3183() const override { return options_.r4_3183; }
  bool TwoPhaseMode() const override { return texts_.size() == 4; }
  std::string C4Text(Phase phase) const override { return texts_[Index(phase)]; }
  std::string R3Text(Phase phase) const override { return texts_[Index(phase) + 1]; }

 private:
  // Unchecked offset: the 180-degree R3 is element 2 + 1 = 3, so that phase needs four texts.
  static std::size_t Index(Phase phase) { return phase == Phase::PhaseZero ? 0 : 2; }
  const std::vector<std::string>& texts_;
  const BatchOptions& options_;
};

void AppendError(const std::string& message, std::string& out) {
  out += "error\t";
  out += DisplayText(message);
  out += '\n';
}

}  // namespace

bool ComputeLine(const std::vector<std::string>& readings, const BatchOptions& options,
                 CalcState& state, std::string& out) {
  if (readings.size() != 2 && readings.size() != 4) {
    AppendError("Expected 2 or 4 fields separated by TAB, found " + std::to_string(readings.size()),
                out);
    return false;
  }
  try {
    // ComputeResults returns before the first append, so when it throws, out receives just the
    // error line.
    const ResultTexts texts = ComputeResults(state, ArgumentReadings(readings, options));
    out += texts.tanDelta;
    out += '\t';
    out += texts.cx;
    if (options.raw) {
      out += '\t';
      out += ToHex(state.TanDelta);
      out += '\t';
      out += ToHex(state.Cx);
    }
    out += '\n';
    return true;
  } catch (const EMathError& e) {
    FpuReset();
    AppendError(e.Message(), out);
  } catch (const Exception& e) {
    AppendError(e.Message(), out);
  }
  return false;
}

bool ProcessBatchText(std::string_view text, const BatchOptions& options, CalcState& state,
                      std::string& out) {
  bool allOk = true;
  std::vector<std::string> fields;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    // The CR of a last line without LF stays in its final field.
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    fields.clear();
    // An empty line still gives one empty field, and so an error line.
    for (;;) {
      const std::size_t tab = line.find('\t');
      fields.emplace_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    // ComputeLine stands left of && so that it still runs after an earlier line failed.
    allOk = ComputeLine(fields, options, state, out) && allOk;
  }
  return allOk;
}

int WriteAll(std::FILE* out, std::string_view text) {
  // Cleared first so that a stale code is not reported.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0)
    return 0;
  return errno != 0 ? errno : EIO;
}

BatchEnd RunBatch(std::FILE* in, std::FILE* out, const BatchOptions& options, CalcState& state) {
  // Lines are taken from a buffer of whole lines; the tail of an incomplete line is carried to
  // the next read. The output of each chunk is written as one block.
  constexpr std::size_t kChunk = 1 << 20;
  std::string buffer;
  std::string output;
  BatchEnd end;
  std::vector<char> chunk(kChunk);
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
    if (got < chunk.size() && std::ferror(in)) end.readError = errno != 0 ? errno : EIO;
    buffer.append(chunk.data(), got);
    const bool atEnd = got < chunk.size() && end.readError == 0;
    std::size_t usable = buffer.size();
    if (!atEnd) {
      const std::size_t lastLf = buffer.rfind('\n');
      // With "1<TAB>2<LF>3" buffered, usable is 4 and the "3" waits for the next read; after a
      // read error it is dropped.
      usable = lastLf == std::string::npos ? 0 : lastLf + 1;
    }
    if (!ProcessBatchText(std::string_view(buffer).substr(0, usable), options, state, output))
      end.allComputed = false;
    buffer.erase(0, usable);
    end.writeError = WriteAll(out, output);
    output.clear();
    if (atEnd || end.readError != 0 || end.writeError != 0) break;
  }
  return end;
}

}  // namespace tgdelta
