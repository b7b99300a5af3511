// The program's 128-bit product of two words, on which the software extended
// format's multiply and divide stand, against products worked out by hand and
// against the tests' own product, which is computed another way.
#include "console/numbers/wide_product.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "support/wide_multiply.h"

namespace pairohm {
namespace {

struct Product {
  std::uint64_t a, b, hi, lo;
};

// Each also taken the other way round. The middle column of 32-bit halves
// carries 1 at 0xFFFFFFFFFFFFFFFF squared and 2 at 0x1FFFFFFFF squared.
constexpr Product kKnownProducts[] = {
    {0x0000000000000000, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0x0000000000000000},
    {0x0000000000000001, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0xFFFFFFFFFFFFFFFF},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, 0x0000000000000001},
    {0x8000000000000000, 0x0000000000000002, 0x0000000000000001, 0x0000000000000000},
    {0x0000000100000000, 0x0000000100000000, 0x0000000000000001, 0x0000000000000000},
    {0x00000000FFFFFFFF, 0x0000000100000001, 0x0000000000000000, 0xFFFFFFFFFFFFFFFF},
    {0x00000000FFFFFFFF, 0x00000000FFFFFFFF, 0x0000000000000000, 0xFFFFFFFE00000001},
    {0x00000001FFFFFFFF, 0x00000001FFFFFFFF, 0x0000000000000003, 0xFFFFFFFC00000001},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF00000001, 0xFFFFFFFF00000000, 0x00000000FFFFFFFF},
    {0xFFFFFFFFFFFFFFFF, 0x0000000100000000, 0x00000000FFFFFFFF, 0xFFFFFFFF00000000},
    {0xFFFFFFFF00000000, 0x00000000FFFFFFFF, 0x00000000FFFFFFFE, 0x0000000100000000},
    {0x8000000000000001, 0x8000000000000001, 0x4000000000000001, 0x0000000000000001},
    {0xC000000000000000, 0xC000000000000000, 0x9000000000000000, 0x0000000000000000},
    {0x123456789ABCDEF0, 0x0FEDCBA987654321, 0x0121FA00AD77D742, 0x2236D88FE5618CF0},
};

using MultiplyFunction = void (*)(std::uint64_t, std::uint64_t, std::uint64_t&, std::uint64_t&);

// The tests' products are checked too: they are the yardstick below, and
// 32-bit targets use the digits alone.
TEST(WideProduct, GivesTheProductsWorkedOutByHand) {
  const struct {
    const char* name;
    MultiplyFunction multiply;
  } kForms[] = {{"program", Multiply64To128}, {"tests", MultiplyWide}, {"digits", MultiplyWideByDigits}};
  for (const auto& form : kForms) {
    for (const Product& p : kKnownProducts) {
      for (const bool swapped : {false, true}) {
        SCOPED_TRACE(testing::Message() << form.name << ": " << std::hex << p.a << " x " << p.b
                                        << (swapped ? " swapped" : ""));
        std::uint64_t hi = 1, lo = 1;
        form.multiply(swapped ? p.b : p.a, swapped ? p.a : p.b, hi, lo);
        EXPECT_EQ(hi, p.hi);
        EXPECT_EQ(lo, p.lo);
      }
    }
  }
}

// A word whose 16-bit digits are each random, all zeros or all ones, so
// that long runs of carries are common.
std::uint64_t WordOfMixedDigits(std::mt19937_64& random) {
  const std::uint64_t bits = random(), choice = random();
  std::uint64_t word = 0;
  for (int place = 0; place < 4; ++place) {
    const std::uint64_t digits[] = {bits >> (16 * place) & 0xFFFF, 0, 0xFFFF, 0xFFFF};
    word |= digits[choice >> (2 * place) & 3] << (16 * place);
  }
  return word;
}

TEST(WideProduct, AgreesWithTheTestsProductOnRandomWords) {
  std::mt19937_64 random(20261224);
  for (int i = 0; i < (1 << 18); ++i) {
    const std::uint64_t a = i % 2 ? random() : WordOfMixedDigits(random);
    const std::uint64_t b = i % 3 ? random() : WordOfMixedDigits(random);
    std::uint64_t hi = 0, lo = 0, wantHi = 0, wantLo = 0, digitsHi = 0, digitsLo = 0;
    Multiply64To128(a, b, hi, lo);
    MultiplyWide(a, b, wantHi, wantLo);
    MultiplyWideByDigits(a, b, digitsHi, digitsLo);
    ASSERT_TRUE(hi == wantHi && lo == wantLo) << std::hex << a << " x " << b;
    ASSERT_TRUE(digitsHi == wantHi && digitsLo == wantLo) << "digits: " << std::hex << a << " x " << b;
  }
}

}  // namespace
}  // namespace pairohm
