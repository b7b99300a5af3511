#include "console/numbers/numeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/numbers/power.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

// An extended number as significand x 2^exponent, the significand with its
// top bit set.
struct Binary {
  std::uint64_t significand = 0;
  int exponent = 0;
  friend bool operator==(const Binary&, const Binary&) = default;
};

Binary Decompose(Extended x) { return {x.Significand(), x.BiasedExponent() - Extended::kBias - 63}; }

Extended Composed(const Binary& b) {
  return Extended::FromParts(false, b.exponent + Extended::kBias + 63, b.significand);
}

// 5^m as 32-bit limbs, lowest first, one power after the other.
class PowerOfFive {
 public:
  void Next() {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * 5 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  const std::vector<std::uint32_t>& Limbs() const { return limbs_; }

 private:
  std::vector<std::uint32_t> limbs_{1};
};

// 10^m = 5^m x 2^m rounded to a 64-bit significand, to nearest with ties to
// even, by exact integer arithmetic.
Binary Nearest(const std::vector<std::uint32_t>& limbs, int m) {
  auto bit = [&](int i) { return (limbs[i / 32] >> (i % 32)) & 1; };
  const int length = 32 * static_cast<int>(limbs.size() - 1) + std::bit_width(limbs.back());
  const int shift = length - 64;
  std::uint64_t top = 0;
  for (int i = length - 1; i >= std::max(shift, 0); --i) top = top << 1 | bit(i);
  if (shift <= 0) return {top << -shift, shift + m};
  const bool half = bit(shift - 1);
  bool sticky = false;
  for (int i = 0; i < shift - 1; ++i) sticky = sticky || bit(i);
  if (half && (sticky || (top & 1))) ++top;
  if (top == 0) return {std::uint64_t{1} << 63, shift + 1 + m};  // carried out of 64 bits
  return {top, shift + m};
}

Binary NearestExtendedPowerOfTen(int m) {
  PowerOfFive five;
  for (int i = 0; i < m; ++i) five.Next();
  return Nearest(five.Limbs(), m);
}

TEST(Numeric, TableConstantsAreTheNearestExtendedPowers) {
  // 10^(8 * 2^j) comes from the table alone: 10^0 times one constant.
  for (int m = 8; m <= 4096; m *= 2) {
    SCOPED_TRACE("10^" + std::to_string(m));
    EXPECT_EQ(Decompose(PowerOfTen(m)), NearestExtendedPowerOfTen(m));
  }
}

TEST(Numeric, PowersOfTenThatExtendedHoldsAreExact) {
  // 10^27 = 5^27 x 2^27 with 5^27 < 2^64; 10^28 is the first that rounds.
  for (int m = 0; m <= 27; ++m) {
    SCOPED_TRACE("10^" + std::to_string(m));
    EXPECT_EQ(Decompose(PowerOfTen(m)), NearestExtendedPowerOfTen(m));
    EXPECT_EQ(Decompose(Power(10, m)), NearestExtendedPowerOfTen(m));
  }
}

TEST(Numeric, PowerOfTenStaysWithinAFewUnitsOfTheExactPower) {
  // Every n up to the top of the extended range, both sides of the 4096 split.
  PowerOfFive five;
  for (int n = 0; n <= 4932; ++n, five.Next()) {
    const Extended reference = Composed(Nearest(five.Limbs(), n));  // correctly rounded
    const Extended relative = Abs(PowerOfTen(n) - reference) / reference;
    ASSERT_LE(relative, 0x1p-60) << "10^" << n;
  }
}

TEST(Numeric, PowerOfTenOutsideTheTableIsAMisuse) {
  VirtualTerminal vt;
  EXPECT_EQ(vt.Run([] { PowerOfTen(-1); }), VirtualTerminal::Outcome::kEnded);
  EXPECT_NE(vt.Screen().RowText(2).find("Error 5 at pgm-ctr:"), std::string::npos);
}

TEST(Numeric, OneTenthIsRoundedOnceToExtended) {
  const Extended tenth = Power(10, -1);
  // 2^67 / 10 = 0xCCCCCCCCCCCCCCCC.CC..., rounded up: one tenth plus 0.2 x 2^-67,
  // about 1.36e-21.
  EXPECT_EQ(Decompose(tenth), (Binary{0xCCCCCCCCCCCCCCCD, -67}));
  // The series value 1.2 one decade down: not the single nearest to 0.12.
  EXPECT_EQ(Store(tenth * Ext(1.2f)), 0.12000000476837158203125f);
  EXPECT_NE(Store(tenth * Ext(1.2f)), 0.12f);
  EXPECT_EQ(Store(Power(10, 2) * Ext(1.2f)), 120.00000762939453125f);
}

TEST(Numeric, PowerCases) {
  struct Case {
    Extended base, exponent, expected;
  };
  const Case cases[] = {
      {10, 0, 1},
      {0, 0, 1},
      {2, 10, 1024},
      {-2, 3, -8},
      {-2, -2, 0.25},
      {2, -3, 0.125},
      {3, 40, std::uint64_t{12157665459056928801u}},  // 3^40 < 2^64
      {1.5, 2, 2.25},
      {10, -2, Extended(1) / 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Power(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
  }
  // Exponents that are not whole, or too large for square-and-multiply.
  EXPECT_NEAR(static_cast<double>(Power(2, 0.5)), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(Power(-1, 65536)), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(Power(-1, 65537)), -1.0, 1e-15);
}

TEST(Numeric, NegativeBaseWithAFractionalExponentIsFatal) {
  VirtualTerminal vt;
  EXPECT_EQ(vt.Run([] { Power(-8, Extended(1) / 3); }), VirtualTerminal::Outcome::kEnded);
  EXPECT_NE(vt.Screen().RowText(2).find("Error 5 at pgm-ctr:"), std::string::npos);
}

}  // namespace
}  // namespace pairohm
