// Extended arithmetic on worked cases: ties to even, gradual underflow, the overflow threshold
// and the faults, through the calculation's Extended type (whichever backend the build chose)
// and through each integer path directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "calc/extended.h"
#include "calc/soft_extended.h"
#include "extended_testing.h"

namespace tgdelta {
namespace {

// The biased exponent of 1, so P(kB + n, kI) is 2^n.
constexpr int kB = kExtendedBias;
// The significand's top bit is the explicit integer bit; alone it stands for 1.0, and the lowest
// bit is worth 2^-63 of that.
constexpr std::uint64_t kI = kIntegerBit;
// As a significand, the largest one below 2: 2 - 2^-63.
constexpr std::uint64_t kOnes = ~std::uint64_t{0};

// Takes the fields as given and normalizes nothing, so the table can also hold denormals,
// pseudo-denormals, unnormals, infinities and NaNs.
ExtendedParts P(int exponent, std::uint64_t significand, bool negative = false) {
  return {negative, static_cast<std::uint16_t>(exponent), significand};
}
ExtendedParts N(int exponent, std::uint64_t significand) {
  return P(exponent, significand, true);
}

// Subtraction has no entry of its own; the table reaches it by adding an operand of the opposite
// sign.
enum class Op { kAdd, kMul, kDiv };

// One worked operation, with operands and result given as bit patterns so that rounding is checked
// to the last bit. `what` labels the case in a failure message.
struct Case {
  const char* what;
  Op op;
  ExtendedParts a, b;
  FloatFault fault;  // kNone: the result is `value`
  // Left at its default for a case that faults, and not compared then.
  ExtendedParts value{};
};

// Three is 1.5 * 2: kI | (kI >> 1) is 1.5, and the exponent kB + 1 doubles it.
const ExtendedParts kOne = P(kB, kI), kTwo = P(kB + 1, kI), kThree = P(kB + 1, kI | (kI >> 1));
// 0x7FFE is the highest exponent of a finite value, and 1 the lowest of a normal one.
const ExtendedParts kLargest = P(0x7FFE, kOnes), kSmallestNormal = P(1, kI);
// Both use the top exponent; infinity has the integer bit alone, while a NaN has a fraction bit
// set as well.
const ExtendedParts kInfinity = P(0x7FFF, kI), kNaN = P(0x7FFF, kI | (kI >> 1));
constexpr FloatFault kOk = FloatFault::kNone;

// The one table behind the integer paths and the Extended type, so that they are all held to the
// same results. It is built on the first call, from within a test, when the constants above are
// already initialized.
const std::vector<Case>& Cases() {
  // The unit of 1 is 2^-63, so adding 2^-64 is a tie: significand kI is even and stays, while kI |
  // 1 is odd and goes up to kI | 2. For kLargest, exponent 0x7FFE - 64 is likewise half a unit;
  // its odd significand rounds up, carries out of 64 bits and leaves the finite range. Among
  // denormals the unit is fixed, so 3 units / 2 = 1.5 units goes to the even 2.
  static const std::vector<Case> cases = {
      // Rounding to nearest, ties to even.
      {"1 + 2^-64: a tie, down to the even 1", Op::kAdd, kOne, P(kB - 64, kI), kOk, kOne},
      {"(1 + 2^-63) + 2^-64: a tie, up to the even 1 + 2^-62", Op::kAdd, P(kB, kI | 1),
       P(kB - 64, kI), kOk, P(kB, kI | 2)},
      {"1 + (2^-64 + 2^-100): above the tie", Op::kAdd, kOne, P(kB - 64, kI | (kI >> 36)), kOk,
       P(kB, kI | 1)},
      {"1 + 2^-65: below the tie", Op::kAdd, kOne, P(kB - 65, kI), kOk, kOne},
      {"1 - 2^-64 is exact", Op::kAdd, kOne, N(kB - 64, kI), kOk, P(kB - 1, kOnes)},
      {"(1 + 2^-63) * 3: a tie, up to the even", Op::kMul, P(kB, kI | 1), kThree, kOk,
       P(kB + 1, kI | (kI >> 1) | 2)},
      {"(2^64 - 1)^2 = 2^128 - 2^65 + 1: below the tie", Op::kMul, P(kB + 63, kOnes),
       P(kB + 63, kOnes), kOk, P(kB + 127, kOnes - 1)},
      {"1 / 3 rounds up", Op::kDiv, kOne, kThree, kOk, P(kB - 2, 0xAAAAAAAAAAAAAAABu)},
      {"-2 / 3 rounds away on the magnitude", Op::kDiv, N(kB + 1, kI), kThree, kOk,
       N(kB - 1, 0xAAAAAAAAAAAAAAABu)},
      // Signed zeros.
      {"x - x is +0", Op::kAdd, N(kB + 5, 0xDEADBEEF00000001u), P(kB + 5, 0xDEADBEEF00000001u), kOk,
       P(0, 0)},
      {"-0 + -0 is -0", Op::kAdd, N(0, 0), N(0, 0), kOk, N(0, 0)},
      {"+0 + -0 is +0", Op::kAdd, P(0, 0), N(0, 0), kOk, P(0, 0)},
      {"-3 * 0 is -0", Op::kMul, N(kB + 1, kI | (kI >> 1)), P(0, 0), kOk, N(0, 0)},
      {"-1 / infinity is -0", Op::kDiv, N(kB, kI), kInfinity, kOk, N(0, 0)},
      // Gradual underflow.
      {"smallest normal / 2 is the denormal 2^-16383", Op::kDiv, kSmallestNormal, kTwo, kOk,
       P(0, kI >> 1)},
      {"smallest denormal / 2: a tie, to the even zero", Op::kDiv, P(0, 1), kTwo, kOk, P(0, 0)},
      {"the sign of a tiny result stays", Op::kDiv, N(0, 1), kTwo, kOk, N(0, 0)},
      {"3 smallest denormals / 2: a tie, to the even 2", Op::kDiv, P(0, 3), kTwo, kOk, P(0, 2)},
      {"smallest denormal * 0.75 rounds up to it", Op::kMul, P(0, 1), P(kB - 1, kI | (kI >> 1)),
       kOk, P(0, 1)},
      {"largest denormal + smallest denormal is the smallest normal", Op::kAdd, P(0, kOnes >> 1),
       P(0, 1), kOk, kSmallestNormal},
      {"smallest normal * (1 - 2^-64): a denormal tie, up into the normal range", Op::kMul,
       kSmallestNormal, P(kB - 1, kOnes), kOk, kSmallestNormal},
      {"a pseudo-denormal reads as exponent 1", Op::kAdd, P(0, kI | 5), P(0, 0), kOk, P(1, kI | 5)},
      // The overflow threshold.
      {"largest * 2 overflows", Op::kMul, kLargest, kTwo, FloatFault::kOverflow},
      {"largest + half its unit: a tie, up to the even, overflows", Op::kAdd, kLargest,
       P(0x7FFE - 64, kI), FloatFault::kOverflow},
      {"largest + a quarter unit stays", Op::kAdd, kLargest, P(0x7FFE - 65, kI), kOk, kLargest},
      {"largest / 0.5 overflows", Op::kDiv, kLargest, P(kB - 1, kI), FloatFault::kOverflow},
      {"infinity + 1 overflows", Op::kAdd, kInfinity, kOne, FloatFault::kOverflow},
      // Faults.
      {"1 / 0", Op::kDiv, kOne, P(0, 0), FloatFault::kZeroDivide},
      {"-1 / -0", Op::kDiv, N(kB, kI), N(0, 0), FloatFault::kZeroDivide},
      {"infinity / 0", Op::kDiv, kInfinity, P(0, 0), FloatFault::kZeroDivide},
      {"0 / 0", Op::kDiv, P(0, 0), N(0, 0), FloatFault::kInvalidOp},
      {"NaN / 0", Op::kDiv, kNaN, P(0, 0), FloatFault::kInvalidOp},
      {"infinity / infinity", Op::kDiv, kInfinity, kInfinity, FloatFault::kInvalidOp},
      {"infinity * 0", Op::kMul, kInfinity, P(0, 0), FloatFault::kInvalidOp},
      {"infinity - infinity", Op::kAdd, kInfinity, N(0x7FFF, kI), FloatFault::kInvalidOp},
      {"NaN + 1", Op::kAdd, kNaN, kOne, FloatFault::kInvalidOp},
      {"an unnormal operand", Op::kMul, P(kB, kI >> 1), kOne, FloatFault::kInvalidOp},
  };
  return cases;
}

using SoftOp = std::function<soft::Result(ExtendedParts, ExtendedParts)>;

// Only multiplication and division are passed in; addition goes through the same soft::Add
// whichever path is tested. The soft functions return a fault in the result instead of throwing
// it.
void CheckSoftPath(const SoftOp& mul, const SoftOp& div) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const soft::Result r = c.op == Op::kAdd   ? soft::Add(c.a, c.b)
                           : c.op == Op::kMul ? mul(c.a, c.b)
                                              : div(c.a, c.b);
    EXPECT_EQ(r.fault, c.fault);
    // A faulting case promises no value, so only its fault is checked.
    if (c.fault == kOk) {
      EXPECT_EQ(r.value, c.value);
    }
  }
}

TEST(SoftExtended, WorkedCasesOnThePortablePath) {
  CheckSoftPath(soft::MulPortable, soft::DivPortable);
}

#if TGDELTA_SOFT_HAVE_INT128
// Uses the same table as the portable path, so the two must agree bit for bit on these cases.
TEST(SoftExtended, WorkedCasesOnTheInt128Path) {
  CheckSoftPath(soft::MulInt128, soft::DivInt128);
}
#endif

Extended Of(ExtendedParts p) {
  return Extended::FromParts(p.negative, p.exponent, p.significand);
}

// The same cases through the public type, where a fault arrives as an exception, one class for
// each kind of fault.
TEST(Extended, WorkedCasesRaiseTheirErrors) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // The operands are built inside the lambda, so that an error raised while loading an unusual
    // encoding also falls within EXPECT_THROW.
    const auto run = [&] {
      const Extended a = Of(c.a), b = Of(c.b);
      return c.op == Op::kAdd ? Add(a, b) : c.op == Op::kMul ? Mul(a, b) : Div(a, b);
    };
    switch (c.fault) {
      case FloatFault::kNone:
        // Compares encodings, so a result of +0 where -0 is expected fails.
        EXPECT_EQ(run(), Of(c.value));
        break;
      case FloatFault::kInvalidOp:
        EXPECT_THROW(run(), EInvalidOp);
        break;
      case FloatFault::kZeroDivide:
        EXPECT_THROW(run(), EZeroDivide);
        break;
      case FloatFault::kOverflow:
        EXPECT_THROW(run(), EOverflow);
        break;
    }
    // Run after each case, including those that threw, so that state left by one fault cannot
    // affect the next case.
    FpuReset();
  }
}

TEST(Extended, ValueTypeOperations) {
  EXPECT_EQ(Extended().Parts(), P(0, 0));
  EXPECT_EQ(Extended::FromUint64(0).Parts(), P(0, 0));
  EXPECT_EQ(Extended::FromUint64(1).Parts(), kOne);
  // 10 is 1.25 * 2^3: the significand 0xA000000000000000 is binary 1.01.
  EXPECT_EQ(Extended::FromUint64(10).Parts(), P(kB + 3, 0xA000000000000000u));
  // All 64 bits fit the significand, so even the largest integer converts without rounding.
  EXPECT_EQ(Extended::FromUint64(kOnes).Parts(), P(kB + 63, kOnes));
  // The exponent field has 15 bits.
  EXPECT_EQ(Extended::FromParts(false, 0x8000 | kB, kI), Extended::FromUint64(1));

  EXPECT_TRUE(Extended().IsZero());
  EXPECT_TRUE(Of(N(0, 0)).IsZero());
  // A zero exponent field is not enough for zero: the smallest denormal has it too.
  EXPECT_FALSE(Of(P(0, 1)).IsZero());
  EXPECT_FALSE(Of(kOne).IsZero());

  // Asks whether the value is below zero, not whether the sign bit is set, so -0 is not negative
  // although the smallest negative denormal is.
  EXPECT_FALSE(Of(N(0, 0)).IsNegative());
  EXPECT_TRUE(Of(N(0, 1)).IsNegative());
  EXPECT_TRUE(Of(N(kB, kI)).IsNegative());
  EXPECT_FALSE(Of(kOne).IsNegative());

  EXPECT_EQ(Of(kOne).Negated().Parts(), N(kB, kI));
  // Flips the sign of a zero as well, unlike subtracting from zero, where 0 + -0 gives +0.
  EXPECT_EQ(Extended().Negated().Parts(), N(0, 0));
  EXPECT_EQ(Of(N(0, 7)).Negated().Parts(), P(0, 7));
  // Equality is of encodings: the two zeros differ.
  EXPECT_FALSE(Extended() == Extended().Negated());
  EXPECT_EQ(Of(P(kB + 2, kI | 99)), Of(P(kB + 2, kI | 99)));
}

}  // namespace
}  // namespace tgdelta
