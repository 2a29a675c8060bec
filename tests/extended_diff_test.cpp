// The integer extended arithmetic held against the x87, bit for bit and fault for fault, on
// weighted random operands: plain random values, and the classes where rounding and range
// checks go wrong (exact ties, results at and across the denormal boundary and the overflow
// threshold, zero divisors, cancellation to zero, special and malformed encodings). Both
// integer paths are checked: unsigned __int128 and the portable one. Where the x87 is missing
// the two integer paths are held against each other.
//
// TGDELTA_DIFF_PAIRS: operand pairs per path (default 5,000,000; each pair is computed in both
// orders by Add, Mul and Div). TGDELTA_DIFF_SEED repeats a run; every run prints its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <utility>

#include "calc/soft_extended.h"
#if TGDELTA_HAVE_X87
#include "calc/x87_extended.h"
#endif

namespace tgdelta {
namespace {

constexpr std::uint16_t kMaxFinite = 0x7FFE;

// What an operation gives: a value, or a fault and nothing else.
struct Outcome {
  ExtendedParts value;
  FloatFault fault;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Of(soft::Result r) {
  if (r.fault != FloatFault::kNone) return {{}, r.fault};
  return {r.value, FloatFault::kNone};
}

std::string Describe(ExtendedParts p) {
  char text[40];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", p.negative ? '-' : '+', p.exponent,
                static_cast<unsigned long long>(p.significand));
  return text;
}

std::string Describe(const Outcome& o) {
  static const char* const kFaults[] = {"", "invalid operation", "division by zero", "overflow"};
  if (o.fault != FloatFault::kNone) return kFaults[static_cast<int>(o.fault)];
  return Describe(o.value);
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Operand pairs, one class per pair, each class equally likely.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

  std::pair<ExtendedParts, ExtendedParts> Next() {
    switch (Below(8)) {
      case 0:  // anything finite, across the whole range
        return {Finite(Range(1, kMaxFinite)), Finite(Range(1, kMaxFinite))};
      case 1:  // ordinary magnitudes
        return {Finite(Range(16383 - 80, 16383 + 80)), Finite(Range(16383 - 80, 16383 + 80))};
      case 2:
        return Ties();
      case 3:
        return Cancellation();
      case 4:
        return NearDenormalBoundary();
      case 5:
        return NearOverflow();
      case 6:
        return {Special(), Below(2) ? Special() : Finite(Range(1, kMaxFinite))};
      default:  // zero divisors and zero operands
        return {Below(4) ? Special() : Finite(Range(1, kMaxFinite)), Zero()};
    }
  }

 private:
  std::uint64_t Bits() { return rng_(); }
  std::uint64_t Below(std::uint64_t n) { return Bits() % n; }
  int Range(int low, int high) { return low + static_cast<int>(Below(high - low + 1)); }
  bool Coin() { return (Bits() & 1) != 0; }

  // A significand with its integer bit: random, or with a short run of significant bits (exact
  // products and sums, ties), or near all ones (carries), or with long runs of ones and zeros.
  std::uint64_t Significand() {
    switch (Below(4)) {
      case 0:
        return kIntegerBit | Bits();
      case 1: {
        const int keep = Range(1, 40);
        return kIntegerBit | (Bits() & ~(~std::uint64_t{0} >> keep));
      }
      case 2:
        return ~std::uint64_t{0} - Below(4);
      default: {
        const int from = Range(0, 62), to = Range(from, 63);
        const std::uint64_t run = (~std::uint64_t{0} >> (63 - to)) & (~std::uint64_t{0} << from);
        return kIntegerBit | (Coin() ? run : ~run);
      }
    }
  }

  ExtendedParts Finite(int exponent) {
    return {Coin(), static_cast<std::uint16_t>(exponent), Significand()};
  }

  ExtendedParts Zero() { return {Coin(), 0, 0}; }

  ExtendedParts Denormal() { return {Coin(), 0, Significand() >> Range(1, 63)}; }

  // Sums whose exact value lies half way between two extended values, and products of short
  // significands (at most 40 + 24 bits: a tie whenever the 65th bit ends the product).
  std::pair<ExtendedParts, ExtendedParts> Ties() {
    const ExtendedParts a = Finite(Range(2, kMaxFinite));
    if (Coin()) {
      const int gap = Range(63, 66);
      const int e = a.exponent - gap > 0 ? a.exponent - gap : 0;
      return {a, {Coin(), static_cast<std::uint16_t>(e), kIntegerBit}};
    }
    const std::uint64_t shortA = kIntegerBit | (Bits() & ~(~std::uint64_t{0} >> 40));
    const std::uint64_t shortB = kIntegerBit | (Bits() & ~(~std::uint64_t{0} >> 25));
    const int ea = Range(16383 - 40, 16383 + 40), eb = Range(16383 - 40, 16383 + 40);
    return {{Coin(), static_cast<std::uint16_t>(ea), shortA},
            {Coin(), static_cast<std::uint16_t>(eb), shortB}};
  }

  // x and -x, or -x a few units away, or -x at a nearby exponent.
  std::pair<ExtendedParts, ExtendedParts> Cancellation() {
    const ExtendedParts a = Coin() ? Finite(Range(1, kMaxFinite)) : Denormal();
    ExtendedParts b = a;
    b.negative = !a.negative;
    switch (Below(3)) {
      case 0:
        break;
      case 1:
        b.significand += Below(5) - 2;
        if ((b.significand & kIntegerBit) == 0 && b.exponent != 0) b.significand = a.significand;
        break;
      default:
        if (b.exponent > 1) b.exponent = static_cast<std::uint16_t>(b.exponent - Below(2));
        break;
    }
    return {a, b};
  }

  // Products and quotients whose exponent lands within 70 places of the denormal boundary,
  // and sums of denormals and of the smallest normals.
  std::pair<ExtendedParts, ExtendedParts> NearDenormalBoundary() {
    const int target = Range(-70, 3);  // the result's biased exponent, roughly
    switch (Below(3)) {
      case 0: {  // a * b: ea + eb - 16383 = target
        const int ea = Range(std::max(1, target + 16383 - kMaxFinite), target + 16383 - 1);
        return {Finite(ea), Finite(target + 16383 - ea)};
      }
      case 1: {  // a / b: ea - eb + 16383 = target
        const int ea = Range(1, target - 16383 + kMaxFinite);
        return {Finite(ea), Finite(ea + 16383 - target)};
      }
      default:
        return {Coin() ? Denormal() : Finite(Range(1, 3)),
                Coin() ? Denormal() : Finite(Range(1, 3))};
    }
  }

  // Results whose exponent lands at the top of the range, where rounding may overflow.
  std::pair<ExtendedParts, ExtendedParts> NearOverflow() {
    const int target = Range(kMaxFinite - 2, kMaxFinite + 2);
    switch (Below(3)) {
      case 0: {
        const int ea = Range(target + 16383 - kMaxFinite, kMaxFinite);
        return {Finite(ea), Finite(target + 16383 - ea)};
      }
      case 1: {
        const int ea = Range(target - 16383 + 1, kMaxFinite);
        return {Finite(ea), Finite(ea + 16383 - target)};
      }
      default: {
        ExtendedParts a = Finite(Range(kMaxFinite - 1, kMaxFinite));
        ExtendedParts b = Finite(Range(kMaxFinite - 70, kMaxFinite));
        b.negative = a.negative;
        return {a, b};
      }
    }
  }

  // The encodings at the edges: zeros, infinities, not-a-number values, the largest and
  // smallest values of each kind, and the encodings the x87 refuses.
  ExtendedParts Special() {
    const bool negative = Coin();
    const std::array<ExtendedParts, 12> specials = {{
        {negative, 0, 0},                                                    // zero
        {negative, 0x7FFF, kIntegerBit},                                     // infinity
        {negative, 0x7FFF, kIntegerBit | (kIntegerBit >> 1) | Below(1000)},  // quiet NaN
        {negative, 0x7FFF, kIntegerBit | (1 + Below(1000))},                 // signalling NaN
        {negative, kMaxFinite, ~std::uint64_t{0}},                           // largest finite
        {negative, 1, kIntegerBit},                                          // smallest normal
        {negative, 0, 1},                                                    // smallest denormal
        {negative, 0, ~kIntegerBit},                                         // largest denormal
        {negative, 0, kIntegerBit | Bits()},                                 // pseudo-denormal
        {negative, static_cast<std::uint16_t>(Range(1, kMaxFinite)), Bits() >> 1},  // unnormal
        {negative, 0x7FFF, Bits() >> 1},  // pseudo-infinity or pseudo-NaN
        Denormal(),
    }};
    return specials[Below(specials.size())];
  }

  std::mt19937_64 rng_;
};

// One way of computing: Add, Mul, Div giving an Outcome.
struct Arithmetic {
  const char* name;
  Outcome (*add)(ExtendedParts, ExtendedParts);
  Outcome (*mul)(ExtendedParts, ExtendedParts);
  Outcome (*div)(ExtendedParts, ExtendedParts);
};

#if TGDELTA_HAVE_X87
template <x87::Result (*Op)(long double, long double)>
Outcome X87(ExtendedParts a, ExtendedParts b) {
  const x87::Result r = Op(x87::FromParts(a), x87::FromParts(b));
  if (r.fault != FloatFault::kNone) return {{}, r.fault};
  return {x87::PartsOf(r.value), FloatFault::kNone};
}
constexpr Arithmetic kX87 = {"x87", X87<x87::Add>, X87<x87::Mul>, X87<x87::Div>};
#endif

template <soft::Result (*Op)(ExtendedParts, ExtendedParts)>
Outcome Soft(ExtendedParts a, ExtendedParts b) {
  return Of(Op(a, b));
}
constexpr Arithmetic kPortable = {"portable", Soft<soft::Add>, Soft<soft::MulPortable>,
                                  Soft<soft::DivPortable>};
#if TGDELTA_SOFT_HAVE_INT128
constexpr Arithmetic kInt128 = {"__int128", Soft<soft::Add>, Soft<soft::MulInt128>,
                                Soft<soft::DivInt128>};
#endif

// What a run met: every kind of result must turn up, or the operands miss the boundaries.
struct Coverage {
  std::uint64_t denormals = 0, zeros = 0, smallestNormals = 0, largestFinite = 0;
  std::array<std::uint64_t, 4> faults{};

  void Count(const Outcome& o) {
    ++faults[static_cast<int>(o.fault)];
    if (o.fault != FloatFault::kNone) return;
    const ExtendedParts& v = o.value;
    if (v.exponent == 0) ++(v.significand == 0 ? zeros : denormals);
    if (v.exponent == 1 && v.significand == kIntegerBit) ++smallestNormals;
    if (v.exponent == kMaxFinite && v.significand == ~std::uint64_t{0}) ++largestFinite;
  }
};

void HoldAgainst(const Arithmetic& reference, const Arithmetic& tested) {
#if TGDELTA_HAVE_X87
  x87::Reset();
#endif
  const std::uint64_t pairs = FromEnvironment("TGDELTA_DIFF_PAIRS", 5'000'000);
  const std::uint64_t seed = FromEnvironment("TGDELTA_DIFF_SEED", std::random_device{}());
  std::cout << tested.name << " against " << reference.name << ": " << pairs
            << " operand pairs, TGDELTA_DIFF_SEED=" << seed << std::endl;
  OperandSource source(seed);
  Coverage coverage;
  std::uint64_t differences = 0;
  const auto check = [&](const char* op, auto fn, const Arithmetic& a, const Arithmetic& b,
                         ExtendedParts x, ExtendedParts y) {
    const Outcome want = (a.*fn)(x, y);
    const Outcome got = (b.*fn)(x, y);
    coverage.Count(want);
    if (got == want) return;
    if (++differences <= 20) {
      ADD_FAILURE() << Describe(x) << " " << op << " " << Describe(y) << ": " << a.name << " "
                    << Describe(want) << ", " << b.name << " " << Describe(got);
    }
  };
  for (std::uint64_t i = 0; i < pairs; ++i) {
    const auto [x, y] = source.Next();
    for (const auto& [p, q] : {std::pair{x, y}, std::pair{y, x}}) {
      check("+", &Arithmetic::add, reference, tested, p, q);
      check("*", &Arithmetic::mul, reference, tested, p, q);
      check("/", &Arithmetic::div, reference, tested, p, q);
    }
  }
  EXPECT_EQ(differences, 0u) << "in " << 6 * pairs << " operations";
  // Every boundary class was reached (thresholds far below what a run of 1000 pairs meets).
  const std::uint64_t least = pairs / 1000;
  EXPECT_GT(coverage.denormals, least);
  EXPECT_GT(coverage.zeros, least);
  EXPECT_GT(coverage.smallestNormals, 0u);
  EXPECT_GT(coverage.largestFinite, 0u);
  EXPECT_GT(coverage.faults[static_cast<int>(FloatFault::kOverflow)], least);
  EXPECT_GT(coverage.faults[static_cast<int>(FloatFault::kZeroDivide)], least);
  EXPECT_GT(coverage.faults[static_cast<int>(FloatFault::kInvalidOp)], least);
}

#if TGDELTA_HAVE_X87
TEST(SoftExtendedAgainstX87, Int128Path) {
#if TGDELTA_SOFT_HAVE_INT128
  HoldAgainst(kX87, kInt128);
#else
  GTEST_SKIP() << "no unsigned __int128 here";
#endif
}

TEST(SoftExtendedAgainstX87, PortablePath) {
  HoldAgainst(kX87, kPortable);
}

TEST(SoftExtendedAgainstX87, FromUint64AndSign) {
  std::mt19937_64 rng(FromEnvironment("TGDELTA_DIFF_SEED", std::random_device{}()));
  for (int i = 0; i < 1'000'000; ++i) {
    const std::uint64_t n = rng() >> (rng() % 64);
    ASSERT_EQ(soft::FromUint64(n), x87::PartsOf(static_cast<long double>(n))) << n;
  }
  EXPECT_EQ(soft::FromUint64(0), x87::PartsOf(0.0L));
  // Below zero as the x87 compares, for every class of encoding.
  OperandSource source(rng());
  for (int i = 0; i < 1'000'000; ++i) {
    const ExtendedParts x = source.Next().first;
    ASSERT_EQ(soft::IsBelowZero(x), x87::FromParts(x) < 0) << Describe(x);
  }
}
#elif TGDELTA_SOFT_HAVE_INT128
TEST(SoftExtendedPaths, PortableAgainstInt128) {
  HoldAgainst(kInt128, kPortable);
}
#endif

}  // namespace
}  // namespace tgdelta
