// The lines of tgdelta-calc: output format, batch splitting, error lines.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tgdelta
