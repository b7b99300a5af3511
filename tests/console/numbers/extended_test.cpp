// The software extended format against the x87 unit, bit for bit.
//
// Each test draws its operands from a fixed generator, so that every target
// sees the same sequence. On x86 every result is compared with the x87
// unit's, and a digest of the first results is compared with the digest the
// x87 unit gives, recorded below. Other targets have no x87 unit: there the
// digest alone shows that the software gives the x87 results.
#include "console/numbers/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "console/numbers/number_parse.h"
#include "support/wide_multiply.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define PAIROHM_X87_REFERENCE 1
#else
#define PAIROHM_X87_REFERENCE 0
#endif

namespace pairohm {
namespace {

// Cases compared with the x87 unit on x86, and the first of them whose
// digest every target checks.
constexpr long kCases = long{1} << 21;
constexpr long kDigestCases = long{1} << 18;

constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr int kBias = Extended::kBias;

// A result as its fields; every NaN as one, since the program never makes
// one and no payload is pinned.
struct Bits {
  std::uint16_t signAndExponent = 0;
  std::uint64_t significand = 0;
  friend bool operator==(const Bits&, const Bits&) = default;
};

Bits BitsOf(Extended x) {
  if (IsNaN(x)) return {0xFFFF, 0xC000000000000000};
  return {static_cast<std::uint16_t>((x.IsNegative() ? 0x8000 : 0) | x.BiasedExponent()), x.Significand()};
}
Bits BitsOf(float x) {
  if (x != x) return {0xFFFF, 1};
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return {0, bits};
}
Bits BitsOf(double x) {
  if (x != x) return {0xFFFF, 2};
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return {0, bits};
}

// FNV-1a over the results.
class Digest {
 public:
  void Add(const Bits& bits) {
    Mix(bits.signAndExponent);
    Mix(bits.significand);
  }
  std::uint64_t Value() const { return value_; }

 private:
  void Mix(std::uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      value_ = (value_ ^ (word & 0xFF)) * 0x100000001B3;
      word >>= 8;
    }
  }
  std::uint64_t value_ = 0xCBF29CE484222325;
};

#if PAIROHM_X87_REFERENCE
Bits BitsOf(const Bits& bits) { return bits; }

std::string Describe(const Bits& bits) {
  std::ostringstream out;
  out << std::hex << bits.signAndExponent << ":" << bits.significand;
  return out.str();
}

long double Hardware(Extended x) {
  long double value = 0;
  const std::uint64_t significand = x.Significand();
  const auto signAndExponent = static_cast<std::uint16_t>((x.IsNegative() ? 0x8000 : 0) | x.BiasedExponent());
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, 2);
  return value;
}
Bits BitsOf(long double x) {
  if (x != x) return {0xFFFF, 0xC000000000000000};
  Bits bits;
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return bits;
}
#endif

// Operands of the kinds where the roundings are hard, from raw words of a
// fixed generator (no distributions: their algorithms differ between
// libraries). Every draw is a statement of its own, so that no order of
// evaluation of arguments can change the sequence between compilers.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Word() { return random_(); }

  std::uint64_t Below(std::uint64_t n) { return Word() % n; }
  bool Coin() { return (Word() & 1) != 0; }

  // A number with this biased exponent and significand, with a random sign;
  // an exponent of 0 or below gives a denormal, one past the top the
  // largest exponent.
  Extended Number(std::int64_t exponent, std::uint64_t significand) {
    const bool negative = Coin();
    if (exponent >= Extended::kInfinityExponent) exponent = Extended::kInfinityExponent - 1;
    if (exponent <= 0) {
      const std::int64_t shift = 1 - exponent;
      return Extended::FromParts(negative, 0, shift >= 64 ? 1 : (significand | kIntegerBit) >> shift);
    }
    return Extended::FromParts(negative, static_cast<int>(exponent), significand | kIntegerBit);
  }
  Extended RandomNumber(std::int64_t exponent) {
    const std::uint64_t significand = Word();
    return Number(exponent, significand);
  }
  Extended AnyNumber() {
    const auto exponent = static_cast<std::int64_t>(Below(Extended::kInfinityExponent));
    return RandomNumber(exponent);
  }

  Extended WidenedSingle(int lowField, int highField) {
    const auto field = static_cast<std::uint32_t>(lowField + static_cast<int>(Below(highField - lowField + 1)));
    const std::uint32_t sign = Coin() ? 0x80000000u : 0;
    const auto fraction = static_cast<std::uint32_t>(Word() & 0x7FFFFF);
    const std::uint32_t bits = sign | field << 23 | fraction;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return Extended(value);
  }

  // A significand with a random number of low bits clear: products and
  // sums of such numbers are often exact, or exactly halfway.
  std::uint64_t ShortSignificand() {
    const std::uint64_t clear = Below(64);
    return (Word() | kIntegerBit) & ~((std::uint64_t{1} << clear) - 1);
  }

  // An exponent within 70 of either end of the range.
  std::int64_t ExponentNearAnEnd() {
    const auto offset = static_cast<std::int64_t>(Below(140)) - 70;
    return Coin() ? offset : Extended::kInfinityExponent - 1 - offset;
  }

  // a and b, b odd with its top bit set, whose quotient lies a hair below
  // the midpoint between two numbers of 64 bits: a x 2^65 = b x M - d for an
  // odd M of 65 bits and a small d. M is d over b modulo 2^65, from the
  // inverse of b; the division can tell such a quotient from the midpoint
  // only by its remainder.
  std::pair<std::uint64_t, std::uint64_t> QuotientBelowAMidpoint() {
    for (;;) {
      const std::uint64_t b = Word() | 1 | kIntegerBit;
      const std::uint64_t d = 1 + 2 * Below(4);
      std::uint64_t inverse = b;  // modulo 2^64, by Newton's iteration
      for (int i = 0; i < 6; ++i) inverse *= 2 - b * inverse;
      std::uint64_t hi = 0, lo = 0;
      MultiplyWide(b, inverse, hi, lo);
      const std::uint64_t inverseBit64 = hi & 1;  // b x (inverse + 2^64) is 1 modulo 2^65
      std::uint64_t mHi = 0, mLo = 0;
      MultiplyWide(d, inverse, mHi, mLo);
      if (((mHi + d * inverseBit64) & 1) == 0) continue;  // M needs its 65th bit
      // b x M - d = b x mLo + b x 2^64 - d, which 2^65 divides.
      std::uint64_t p2 = 0, p1 = 0, p0 = 0;
      MultiplyWide(b, mLo, p1, p0);
      p1 += b;
      if (p1 < b) ++p2;
      if (p0 < d) {
        if (p1 == 0) --p2;
        --p1;
      }
      return {p2 << 63 | p1 >> 1, b};
    }
  }

  std::pair<Extended, Extended> Pair(long index) {
    const std::int64_t middle = kBias + static_cast<std::int64_t>(Below(201)) - 100;
    Extended a, b;
    switch (index % 11) {
      case 0:  // singles from the whole range, denormals included
        a = WidenedSingle(0, 254);
        b = WidenedSingle(0, 254);
        break;
      case 1: {  // singles of like size, as the program's formulas have
        const int field = 100 + static_cast<int>(Below(60));
        a = WidenedSingle(field, field);
        b = WidenedSingle(field - 26, field + 26);
        break;
      }
      case 2:  // any two finite numbers
        a = AnyNumber();
        b = AnyNumber();
        break;
      case 3: {  // exponents a few places apart: every alignment of a sum
        a = RandomNumber(middle);
        const auto distance = static_cast<std::int64_t>(Below(70));
        b = RandomNumber(middle - distance);
        break;
      }
      case 4: {  // halfway and next to halfway below the last place of a
        static constexpr std::uint64_t kPatterns[] = {kIntegerBit, kIntegerBit | 1, ~std::uint64_t{0},
                                                      kIntegerBit | kIntegerBit >> 1, kIntegerBit | 2};
        static constexpr int kDistances[] = {62, 63, 64, 65, 66, 120, 127, 128, 129, 200};
        const std::uint64_t even = Coin() ? 1 : 0;
        const std::uint64_t significand = Word() & ~even;
        a = Number(middle, significand);
        const int distance = kDistances[Below(10)];
        b = Number(middle - distance, kPatterns[Below(5)]);
        break;
      }
      case 5: {  // short significands
        const std::uint64_t aSignificand = ShortSignificand();
        a = Number(middle, aSignificand);
        const auto offset = static_cast<std::int64_t>(Below(64)) - 32;
        const std::uint64_t bSignificand = ShortSignificand();
        b = Number(middle + offset, bSignificand);
        break;
      }
      case 6: {  // next to the ends of the range: overflow, underflow, denormals
        a = RandomNumber(ExponentNearAnEnd());
        const bool bothAtEnds = Coin();
        b = RandomNumber(bothAtEnds ? ExponentNearAnEnd() : middle);
        break;
      }
      case 7: {  // a = b x c exactly, or one unit beside it: quotients exact or nearly
        const int bBits = 1 + static_cast<int>(Below(63));
        const std::uint64_t bInteger = (Word() >> (64 - bBits)) | std::uint64_t{1} << (bBits - 1);
        const int cBits = 1 + static_cast<int>(Below(static_cast<std::uint64_t>(64 - bBits + 1)));
        const std::uint64_t cInteger = (Word() >> (64 - cBits)) | std::uint64_t{1} << (cBits - 1);
        std::uint64_t product = bInteger * cInteger;
        if (Coin()) product += Coin() ? 1 : ~std::uint64_t{0};
        if (product == 0) product = 1;
        a = Number(middle + 63 - std::countl_zero(product), product << std::countl_zero(product));
        b = Number(middle + 63 - std::countl_zero(bInteger), bInteger << std::countl_zero(bInteger));
        break;
      }
      case 8: {  // 18-digit integers and the powers of ten the conversion divides by
        const std::uint64_t n = 1 + Below(999999999999999999);
        a = Coin() ? Extended(n) : -Extended(n);
        b = *TryPowerOfTen(static_cast<std::int32_t>(Below(4933)));
        break;
      }
      case 9: {  // quotients a hair below a midpoint
        const auto [dividend, divisor] = QuotientBelowAMidpoint();
        const int shift = std::countl_zero(dividend);
        a = Number(middle + 63 - shift, dividend << shift);
        b = Number(middle + 63, divisor);
        break;
      }
      default: {  // the special numbers against anything
        const Extended specials[] = {
            Extended(),
            -Extended(),
            Extended::FromParts(false, Extended::kInfinityExponent, kIntegerBit),
            Extended::FromParts(true, Extended::kInfinityExponent, kIntegerBit),
            Extended::FromParts(false, Extended::kInfinityExponent, kIntegerBit | kIntegerBit >> 1),
            Extended::FromParts(false, 0, 1),
            Extended::FromParts(true, 0, kIntegerBit - 1),
            Extended::FromParts(false, 1, kIntegerBit),
            Extended::FromParts(false, Extended::kInfinityExponent - 1, ~std::uint64_t{0}),
            Extended(1),
            Extended(0.5),
        };
        a = specials[Below(11)];
        b = Coin() ? specials[Below(11)] : AnyNumber();
        if (Coin()) std::swap(a, b);
        break;
      }
    }
    return {a, b};
  }

 private:
  std::mt19937_64 random_;
};

// One operation of two operands, in software and, on x86, on the x87 unit.
struct Operation {
  const char* name;
  Bits (*software)(Extended, Extended);
#if PAIROHM_X87_REFERENCE
  Bits (*hardware)(long double, long double);
#endif
  std::uint64_t digest;  // of the first kDigestCases results of the x87 unit
};

#if PAIROHM_X87_REFERENCE
#define PAIROHM_HARDWARE(...) , [](long double a, [[maybe_unused]] long double b) { return BitsOf(__VA_ARGS__); }
#else
#define PAIROHM_HARDWARE(...)
#endif

// ==, <, <=, > and >= as bits: NaN makes them all false.
template <typename Number>
bool CompareBit(Number a, Number b, int which) {
  switch (which) {
    case 0:
      return a == b;
    case 1:
      return a < b;
    case 2:
      return a <= b;
    case 3:
      return a > b;
    default:
      return a >= b;
  }
}
template <typename Number>
Bits Comparisons(Number a, Number b) {
  std::uint64_t bits = 0;
  for (int which = 0; which < 5; ++which) bits |= std::uint64_t{CompareBit(a, b, which)} << which;
  return {0, bits};
}

const Operation kOperations[] = {
    {"sum", [](Extended a, Extended b) { return BitsOf(a + b); } PAIROHM_HARDWARE(a + b), 0xcb8654f74c634c0d},
    {"difference", [](Extended a, Extended b) { return BitsOf(a - b); } PAIROHM_HARDWARE(a - b), 0xcf2e4bb8230a91b2},
    {"product", [](Extended a, Extended b) { return BitsOf(a * b); } PAIROHM_HARDWARE(a* b), 0x1b7ef3056dbdeae3},
    {"quotient", [](Extended a, Extended b) { return BitsOf(a / b); } PAIROHM_HARDWARE(a / b), 0x1db93551916c63e1},
    {"comparisons", [](Extended a, Extended b) { return Comparisons(a, b); } PAIROHM_HARDWARE(Comparisons(a, b)),
     0x533618dabaeaf248},
    {"store to single", [](Extended a, Extended) { return BitsOf(Store(a)); } PAIROHM_HARDWARE(static_cast<float>(a)),
     0x636325c8d6bedd02},
    {"round to double",
     [](Extended a, Extended) { return BitsOf(static_cast<double>(a)); } PAIROHM_HARDWARE(static_cast<double>(a)),
     0x32e8b20dac7263c2},
    {"negation", [](Extended a, Extended) { return BitsOf(-a); } PAIROHM_HARDWARE(-a), 0xd00eda025a1bb62e},
};

void PrintTo(const Operation& op, std::ostream* out) { *out << op.name; }

// A seed of each test's own, from its name.
std::uint64_t SeedOf(const char* name) {
  std::uint64_t seed = 0xCBF29CE484222325;
  for (const char* c = name; *c != '\0'; ++c) seed = (seed ^ static_cast<unsigned char>(*c)) * 0x100000001B3;
  return seed;
}

class ExtendedAgainstX87 : public ::testing::TestWithParam<Operation> {};

TEST_P(ExtendedAgainstX87, BitForBit) {
  const Operation& op = GetParam();
  Operands operands(SeedOf(op.name));
  Digest digest;
  const long cases = PAIROHM_X87_REFERENCE ? kCases : kDigestCases;
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const auto [a, b] = operands.Pair(i);
    const Bits software = op.software(a, b);
    if (i < kDigestCases) digest.Add(software);
#if PAIROHM_X87_REFERENCE
    const Bits hardware = op.hardware(Hardware(a), Hardware(b));
    if (software != hardware && ++mismatches <= 10) {
      ADD_FAILURE() << op.name << " of " << a << " and " << b << ": " << Describe(software) << ", the x87 unit gives "
                    << Describe(hardware) << " (case " << i << ")";
    }
#endif
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(digest.Value(), op.digest) << std::hex << "0x" << digest.Value();
}

INSTANTIATE_TEST_SUITE_P(Operations, ExtendedAgainstX87, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

// Operations whose roundings are hard, with the x87 unit's results.
TEST(ExtendedCrafted, HardRoundingsGiveTheX87Results) {
  const auto X = [](int negative, int exponent, std::uint64_t significand) {
    return Extended::FromParts(negative != 0, exponent, significand);
  };
  struct Case {
    const char* name;
    char operation;
    Extended a, b, expected;
  };
  const Case cases[] = {
      {"opposite signs, b far below half a unit of a", '+', X(1, 0x3F8C, 0xC4AFBD146C2A0000),
       X(0, 0x3FCD, 0xE65BE6E4A2CF62AB), X(0, 0x3FCD, 0xE65BE6E4A2CF62AB)},
      {"1 less a little more than half a unit below it", '+', X(0, 0x3FFF, 0x8000000000000000),
       X(1, 0x3FBE, 0xD0F9CF952DBFC863), X(0, 0x3FFE, 0xFFFFFFFFFFFFFFFF)},
      {"halfway above 1 goes to even", '+', X(0, 0x3FFF, 0x8000000000000000), X(0, 0x3FBF, 0x8000000000000000),
       X(0, 0x3FFF, 0x8000000000000000)},
      {"halfway above an odd last bit goes up", '+', X(0, 0x3FFF, 0x8000000000000001), X(0, 0x3FBF, 0x8000000000000000),
       X(0, 0x3FFF, 0x8000000000000002)},
      {"just above halfway", '+', X(0, 0x3FFF, 0x8000000000000000), X(0, 0x3FBF, 0x8000000000000001),
       X(0, 0x3FFF, 0x8000000000000001)},
      {"1 minus half a unit below it", '-', X(0, 0x3FFF, 0x8000000000000000), X(0, 0x3FBE, 0x8000000000000000),
       X(0, 0x3FFF, 0x8000000000000000)},
      {"product exactly halfway", '*', X(0, 0x3FFF, 0x8000000080000000), X(0, 0x3FFF, 0x8000000080000000),
       X(0, 0x3FFF, 0x8000000100000000)},
      {"one tenth", '/', X(0, 0x3FFF, 0x8000000000000000), X(0, 0x4002, 0xA000000000000000),
       X(0, 0x3FFB, 0xCCCCCCCCCCCCCCCD)},
      {"one third", '/', X(0, 0x3FFF, 0x8000000000000000), X(0, 0x4000, 0xC000000000000000),
       X(0, 0x3FFD, 0xAAAAAAAAAAAAAAAB)},
      {"two thirds", '/', X(0, 0x4000, 0x8000000000000000), X(0, 0x4000, 0xC000000000000000),
       X(0, 0x3FFE, 0xAAAAAAAAAAAAAAAB)},
      {"smallest normal halved: a denormal", '*', X(0, 0x0001, 0x8000000000000000), X(0, 0x3FFE, 0x8000000000000000),
       X(0, 0x0000, 0x4000000000000000)},
      {"smallest denormal halved: a tie, to 0", '*', X(0, 0x0000, 0x0000000000000001), X(0, 0x3FFE, 0x8000000000000000),
       X(0, 0x0000, 0x0000000000000000)},
      {"three smallest denormals halved: a tie, to 2 of them", '*', X(0, 0x0000, 0x0000000000000003),
       X(0, 0x3FFE, 0x8000000000000000), X(0, 0x0000, 0x0000000000000002)},
      {"the largest denormal rounding up into the normal range", '*', X(0, 0x0000, 0x7FFFFFFFFFFFFFFF),
       X(0, 0x3FFF, 0x8000000000000001), X(0, 0x0001, 0x8000000000000000)},
      {"largest finite doubled: infinity", '*', X(0, 0x7FFE, 0xFFFFFFFFFFFFFFFF), X(0, 0x4000, 0x8000000000000000),
       X(0, 0x7FFF, 0x8000000000000000)},
      {"overflow of a sum rounding up", '+', X(0, 0x7FFE, 0xFFFFFFFFFFFFFFFF), X(0, 0x7FBF, 0x8000000000000000),
       X(0, 0x7FFF, 0x8000000000000000)},
      {"the 18 digits of 390.025009155273438 over 10^15", '/', X(0, 0x4039, 0xAD34B5BD86FE5BC0),
       X(0, 0x4030, 0xE35FA931A0000000), X(0, 0x4007, 0xC303338000000012)},
      {"the 18 digits of 0.679365307092666626 over 10^18", '/', X(0, 0x403A, 0x96D9725B9FB89020),
       X(0, 0x403A, 0xDE0B6B3A76400000), X(0, 0x3FFE, 0xADEAE28000000000)},
      {"a pseudo-denormal plus zero: the normal number it stands for", '+', X(0, 0x0000, 0x8C002C2CFF0AF90A),
       X(0, 0x0000, 0x0000000000000000), X(0, 0x0001, 0x8C002C2CFF0AF90A)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto apply = [&](auto a, auto b) {
      switch (c.operation) {
        case '+':
          return a + b;
        case '-':
          return a - b;
        case '*':
          return a * b;
        default:
          return a / b;
      }
    };
    EXPECT_EQ(BitsOf(apply(c.a, c.b)), BitsOf(c.expected)) << c.a << " " << c.operation << " " << c.b;
#if PAIROHM_X87_REFERENCE
    EXPECT_EQ(BitsOf(apply(Hardware(c.a), Hardware(c.b))), BitsOf(c.expected)) << "the table is the x87 unit's";
#endif
  }
}

// Single rounding to single precision, ties and the ends of the range.
TEST(ExtendedCrafted, StoreRoundsOnceToTheNearestSingle) {
  struct Case {
    Extended value;
    float stored;
  };
  const Case cases[] = {
      {0x1.000001p0, 1.0f},                                      // halfway: to even
      {0x1.000003p0, 0x1.000004p0f},                             // halfway: to even, up
      {Extended(0x1.000001p0) + 0x1p-60, 0x1.000002p0f},         // a hair above halfway
      {Extended(0x1.000001p0) - 0x1p-60, 1.0f},                  // a hair below
      {0x1.fffffep127, FLT_MAX},                                 // the largest single
      {0x1.ffffffp127, std::numeric_limits<float>::infinity()},  // halfway above it
      {Extended(0x1.ffffffp127) - 0x1p70, FLT_MAX},              // just below that
      {0x1p-149, 0x1p-149f},                                     // the smallest denormal
      {0x1p-150, 0.0f},                                          // half of it: a tie, to 0
      {0x3p-150, 0x1p-148f},                                     // 1.5 of it: to even, 2
      {Extended(0x1p-150) + 0x1p-200, 0x1p-149f},                // above half: up
      {0x1.fffffep-127, 0x1p-126f},                              // rounds up to the smallest normal
      {-0x1.000001p0, -1.0f},                                    // the sign plays no part
      {Extended::FromParts(false, 0, 1), 0.0f},                  // an extended denormal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BitsOf(Store(c.value)), BitsOf(c.stored)) << c.value;
#if PAIROHM_X87_REFERENCE
    EXPECT_EQ(BitsOf(static_cast<float>(Hardware(c.value))), BitsOf(c.stored)) << c.value;
#endif
  }
}

// Exact conversions from integers, singles and doubles of every kind.
TEST(ExtendedConversions, ExactFromIntegersSinglesAndDoubles) {
  Operands operands(SeedOf("conversions"));
  Digest digest;
  const long cases = PAIROHM_X87_REFERENCE ? kCases : kDigestCases;
  long mismatches = 0;
  for (long i = 0; i < cases; ++i) {
    const std::uint64_t word = operands.Word();
    const int width = static_cast<int>(operands.Below(65));
    const std::uint64_t bits = width == 64 ? word : word & ((std::uint64_t{1} << width) - 1);
    const auto integer = static_cast<std::int64_t>(bits);
    const auto single = static_cast<std::int16_t>(word);
    float f = 0;
    double d = 0;
    const auto fBits = static_cast<std::uint32_t>(word >> 32);
    std::memcpy(&f, &fBits, sizeof f);
    std::memcpy(&d, &word, sizeof d);
    const Bits software[] = {BitsOf(Extended(integer)), BitsOf(Extended(bits)), BitsOf(Extended(single)),
                             BitsOf(Extended(f)), BitsOf(Extended(d))};
    for (const Bits& b : software)
      if (i < kDigestCases) digest.Add(b);
#if PAIROHM_X87_REFERENCE
    const Bits hardware[] = {BitsOf(static_cast<long double>(integer)), BitsOf(static_cast<long double>(bits)),
                             BitsOf(static_cast<long double>(single)), BitsOf(static_cast<long double>(f)),
                             BitsOf(static_cast<long double>(d))};
    for (int k = 0; k < 5; ++k) {
      if (software[k] != hardware[k] && ++mismatches <= 10)
        ADD_FAILURE() << "conversion " << k << " of " << std::hex << word << ": " << Describe(software[k])
                      << ", the x87 unit gives " << Describe(hardware[k]);
    }
#endif
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(digest.Value(), 0x43f5c2786a25865d) << std::hex << "0x" << digest.Value();
}

// Every power of ten the table can build, against the same steps on the
// x87 unit with the table written as its literals.
TEST(ExtendedConversions, PowersOfTenAsTheX87UnitBuildsThem) {
  Digest digest;
  long mismatches = 0;
#if PAIROHM_X87_REFERENCE
  const long double table[] = {0xB.EBC200000000000p+23L,   0x8.E1BC9BF04000000p+50L,   0x9.DC5ADA82B70B59Ep+103L,
                               0xC.2781F49FFCFA6D5p+209L,  0x9.3BA47C980E98CE0p+422L,  0xA.A7EEBFB9DF9DE8Ep+847L,
                               0xE.319A0AEA60E91C7p+1697L, 0xC.976758681750C17p+3398L, 0x9.E8B3B5DC53D5DE5p+6800L,
                               0xC.46052028A20979Bp+13603L};
#endif
  for (std::int32_t n = 0; n < 4096 + 8192; ++n) {
    const Bits software = BitsOf(*TryPowerOfTen(n));
    digest.Add(software);
#if PAIROHM_X87_REFERENCE
    std::int32_t m = n > 4096 ? n - 4096 : n;
    long double value = 1;
    for (int k = 0; k < m % 8; ++k) value *= 10;
    for (int j = 0; m / 8 >> j != 0; ++j)
      if (m / 8 >> j & 1) value *= table[j];
    if (n > 4096) value *= table[9];
    if (software != BitsOf(value) && ++mismatches <= 10)
      ADD_FAILURE() << "10^" << n << ": " << Describe(software) << ", the x87 unit gives " << Describe(BitsOf(value));
#endif
  }
  EXPECT_FALSE(TryPowerOfTen(4096 + 8192).has_value());
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(digest.Value(), 0x9adbeebfbbea8352) << std::hex << "0x" << digest.Value();
}

}  // namespace
}  // namespace pairohm
