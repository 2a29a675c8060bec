// The lines of tgdelta-calc: output format, batch splitting, error lines.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/batch.h"

namespace tgdelta {
namespace {

std::string Batch(std::string_view input, BatchOptions options = {}, bool* ok = nullptr) {
  CalcState state;
  std::string out;
  const bool allOk = ProcessBatchText(input, options, state, out);
  if (ok) *ok = allOk;
  return out;
}

TEST(BatchLines, OneOutputLinePerInputLine) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"1.234\t1000\n", "123.40\t161.4\n"},
      {"1.234\t1000", "123.40\t161.4\n"},  // the last line needs no line feed
      {"1.234\t1000\r\n", "123.40\t161.4\n"},
      {"\t\n", "error\tFloating point division by zero.\n"},
      {"1.5-2\t100\n", "error\t\"1.5-2\" is not a number.\n"},
      {"1\t2.5 \n", "error\t\"2.5 \" is not a number.\n"},
      {"0.012\t1000\t0.012\t1000\n", "1.20\t161.4\n"},
      {"0.01\t100\t0.01\t-100\n", "error\tInvalid floating point operation.\n"},
      {"1\t1e38\n", "100.00\t0.0\n"},
      {"1e38\t1\n", "error\tFloating point overflow.\n"},
      {"\n", "error\tExpected 2 or 4 fields separated by TAB, found 1.\n"},
      {"1\t2\t3\n", "error\tExpected 2 or 4 fields separated by TAB, found 3.\n"},
      {"", ""},
      {"1.234\t1000\n\n0.012\t1000\n",
       "123.40\t161.4\nerror\tExpected 2 or 4 fields separated by TAB, found 1.\n1.20\t161.4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Batch(c.input), c.output);
  }
}

TEST(BatchLines, StatusAndOptions) {
  bool ok = false;
  Batch("1\t1\n2\t2\n", {}, &ok);
  EXPECT_TRUE(ok);
  Batch("1\t1\n\t\n2\t2\n", {}, &ok);
  EXPECT_FALSE(ok);

  BatchOptions raw;
  raw.raw = true;
  // 1000 % as tg delta: C4 = 10 gives TanDelta 10 * 100 = 1000 (8A000000007A).
  EXPECT_EQ(Batch("10\t1000\n", raw), "1000.00\t161.4\t8A000000007A\t885F29CB6021\n");

  BatchOptions low;
  low.co50_7 = false;
  low.r4_3183 = false;
  EXPECT_EQ(Batch("1.234\t1000\n", low), "12.34\t15.8\n");
}

// A scratch file of the running test's own in the working directory (the build tree's; tests
// run in parallel processes), removed at the end.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& content)
      : path_(std::string("scratch_") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
              std::to_string(++serial_) + ".txt") {
    std::FILE* f = std::fopen(path_.string().c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }
  std::string Content() const {
    std::string content;
    std::FILE* f = std::fopen(Path().c_str(), "rb");
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;)
      content.append(block, got);
    std::fclose(f);
    return content;
  }

 private:
  static inline int serial_ = 0;
  std::filesystem::path path_;
};

TEST(BatchStreams, LinesAcrossReadBlocksAreWholeAndStatusFollowsTheLines) {
  // More than one read block of input; no line may be cut where a block ends.
  std::string input;
  std::string want;
  for (int i = 0; i < 100000; ++i) {
    input += i % 3 ? "1.234\t1000\n" : "0.012\t1000\t0.012\t1000\n";
    want += i % 3 ? "123.40\t161.4\n" : "1.20\t161.4\n";
  }
  input += "\t";  // an error line, without a line feed at the end
  want += "error\tFloating point division by zero.\n";
  const ScratchFile in(input), out("");
  std::FILE* inFile = std::fopen(in.Path().c_str(), "rb");
  std::FILE* outFile = std::fopen(out.Path().c_str(), "wb");
  CalcState state;
  const BatchEnd end = RunBatch(inFile, outFile, {}, state);
  std::fclose(inFile);
  std::fclose(outFile);
  EXPECT_FALSE(end.allComputed);
  EXPECT_EQ(end.readError, 0);
  EXPECT_EQ(end.writeError, 0);
  EXPECT_EQ(out.Content(), want);
}

TEST(BatchStreams, FailedReadsAndWritesAreReportedWithTheirReason) {
  const ScratchFile in("1.234\t1000\n"), other("");
  CalcState state;
  // Output to a stream opened for reading only: the write fails.
  std::FILE* inFile = std::fopen(in.Path().c_str(), "rb");
  std::FILE* readOnly = std::fopen(other.Path().c_str(), "rb");
  BatchEnd end = RunBatch(inFile, readOnly, {}, state);
  EXPECT_EQ(end.writeError, EBADF);
  EXPECT_EQ(end.readError, 0);
  EXPECT_EQ(WriteAll(readOnly, "x\n"), EBADF);
  std::fclose(inFile);
  std::fclose(readOnly);
#ifndef _WIN32  // the Windows C runtime reads a write-only stream as empty, without an error
  // Input from a stream opened for writing only: the read fails, nothing is computed.
  std::FILE* writeOnly = std::fopen(other.Path().c_str(), "wb");
  std::FILE* outFile = std::fopen(in.Path().c_str(), "wb");
  end = RunBatch(writeOnly, outFile, {}, state);
  std::fclose(writeOnly);
  std::fclose(outFile);
  EXPECT_EQ(end.readError, EBADF);
  EXPECT_EQ(end.writeError, 0);
  EXPECT_EQ(in.Content(), "");
#endif
}

}  // namespace
}  // namespace tgdelta
