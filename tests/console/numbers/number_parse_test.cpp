#include "console/numbers/number_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

struct ParseCase {
  std::string text;
  Extended value;
  bool isNumber;
  std::size_t end;
};

void ExpectParses(const ParseCase& c) {
  const ParsedNumber got = ParseNumber(c.text);
  EXPECT_EQ(got.value, c.value) << '"' << c.text << '"';
  EXPECT_EQ(got.isNumber, c.isNumber) << '"' << c.text << '"';
  EXPECT_EQ(got.end, c.end) << '"' << c.text << '"';
}

TEST(ParseNumber, TypedLinesGiveTheirValue) {
  const ParseCase cases[] = {
      {"4700", 4700, true, 4},
      {"4.7E3", 4700, true, 5},
      {"4.7D3", 4700, true, 5},
      {"4.7e3", 4700, true, 5},
      {"4.7d+3", 4700, true, 6},
      {"4.7k", Extended(47) / 10, true, 3},
      {"  \t\n12.5", 12.5, true, 8},
      {"1,5", 1, true, 1},
      {"abc", 0, false, 0},
      {"", 0, false, 0},
      {"   ", 0, false, 3},
      {"-2", -2, true, 2},
      {"+.5", 0.5, true, 3},
      {"5.", 5, true, 2},
      {".", 0, false, 1},
      {"1E", 1, true, 2},
      {"1E+", 1, true, 3},
      {"1E2E3", 100, true, 3},
      {"1e-2", Extended(1) / 100, true, 4},
      {"1.2.3", Extended(12) / 10, true, 3},
      {"1 2", 1, true, 1},
      {"000", 0, true, 3},
      {"-0.000", 0, true, 6},
      {"0E5000", 0, true, 6},
      {"1E5000", 0x1p127, false, 6},
      {"-1E5000", -0x1p127, false, 7},
      {"1E-5000", 0, false, 7},
      {"1E99999", 0x1p127, false, 7},  // the exponent stops growing at 9999
      {"1234567890123456789", std::int64_t{1234567890123456780}, true, 19},
      // Later digits are dropped, not rounded, but still count.
      {"1.99999999999999999999", Extended(std::int64_t{199999999999999999}) / 1e17, true, 22},
      {"12345678901234567890123E-10", Extended(std::int64_t{123456789012345678}) / 100000, true, 27},
      {"0.000123", Extended(123) / 1000000, true, 8},
      {"00.05", Extended(5) / 100, true, 5},
      {"0.09", Extended(9) / 100, true, 4},
      {"-0.5e1", -5, true, 6},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

// A number past a limit of the reading is told from a text without one.
TEST(ParseNumber, ALimitHitIsToldFromNoNumberAtAll) {
  const std::pair<const char*, bool> cases[] = {
      {"1E5000", true},
      {"-1E4932", true},
      {"1E-5000", true},
      {"0.01E-4932", true},
      {"&H10000000000000000", true},
      {"&H8000000000000000?", true},
      {"4700", false},
      {"1E4931", false},
      {"", false},
      {"-", false},
      {".", false},
      {"abc", false},
      {"&", false},
      {"&H", false},
  };
  for (const auto& [text, limitHit] : cases) {
    const ParsedNumber got = ParseNumber(text);
    EXPECT_EQ(got.limitHit, limitHit) << '"' << text << '"';
    EXPECT_TRUE(!limitHit || !got.isNumber) << '"' << text << '"';
  }
}

TEST(ParseNumber, SignAloneIsMinusZero) {
  const ParsedNumber minus = ParseNumber("-");
  EXPECT_FALSE(minus.isNumber);
  EXPECT_EQ(minus.value, 0);
  EXPECT_TRUE(SignBit(minus.value));
  EXPECT_EQ(minus.end, 1u);
}

TEST(ParseNumber, ZerosAfterThePointLowerTheExponent) {
  // The scale of the digits of N is counted from the first significant digit,
  // as the decimal limits are: 0.05 is not 0.5, and 0.09 stays below 0.1.
  EXPECT_EQ(Store(ParseNumber("0.05").value), 0.05f);
  EXPECT_LT(Store(ParseNumber("0.09").value), 0.1f);
  EXPECT_EQ(Store(ParseNumber("0.1").value), 0.100000001490116119384765625f);
}

// The extended numbers nearest to 9 x 10^4931 and 10^-4932 (a denormal), as
// the x87 unit's own decimal conversion gives them.
const Extended kNear9E4931 = Extended::FromParts(false, 0x7FFE, 0xC1A83A6539A577B8);
const Extended kNear1EMinus4932 = Extended::FromParts(false, 0, 0x261247C8F29357F0);

TEST(ParseNumber, DecimalLimits) {
  struct LimitCase {
    const char* text;
    bool isNumber;
    Extended near;  // expected value, to within a few units of extended
  };
  const LimitCase cases[] = {
      {"9E4931", true, kNear9E4931},        // D = 4932: still a number
      {"1E4932", false, 0x1p127},           // D = 4933
      {"1E-4932", true, kNear1EMinus4932},  // D = -4931: an extended denormal
      {"1E-4933", true, 0},                 // D = -4932, but 10^4933 is beyond extended
      {"11E-4933", true, 0},
      {"0.1E-4932", true, 0},
      {"0.01E-4932", false, 0},  // D = -4933
  };
  for (const LimitCase& c : cases) {
    ClearArithmeticFlags();
    const ParsedNumber got = ParseNumber(c.text);
    // Quietly: no power of ten beyond the extended range is formed.
    EXPECT_FALSE(ArithmeticFlags() & kOverflow) << c.text;
    EXPECT_EQ(got.isNumber, c.isNumber) << c.text;
    if (c.near == 0 || Abs(c.near) == 0x1p127) {
      EXPECT_EQ(got.value, c.near) << c.text;
    } else {
      EXPECT_LE(Abs(got.value - c.near) / c.near, 1e-18) << c.text;
    }
  }
}

TEST(ParseNumber, RadixForms) {
  const ParseCase cases[] = {
      {"&H10", 16, true, 4},
      {"&HFFFF", -1, true, 6},
      {"&H0FFFF", 65535, true, 7},
      {"&hff", 255, true, 4},
      {"&H7FFF", 32767, true, 6},
      {"&H8000", -32768, true, 6},
      {"&H8000&", 32768, true, 7},
      {"&H8000&&", 32768, true, 8},
      {"&H8000%", -32768, true, 7},
      {"&H80000000", -2147483648.0, true, 10},
      {"&H80000000&", -2147483648.0, true, 11},
      {"&H80000000&&", 2147483648.0, true, 12},
      {"&H080000000", 2147483648.0, true, 11},
      {"&HFFFFFFFFFFFFFFFF", -1, true, 18},
      {"&H10000000000000000", 0, false, 19},
      {"&HFFFF?", 65535, true, 7},
      {"&HFFFF???", 65535, true, 9},
      {"&HFFFF????", 65535, true, 9},
      {"&H8000000000000000?", 0, false, 19},
      {"&H7FFFFFFFFFFFFFFF??", std::int64_t{9223372036854775807}, true, 20},
      {"&O17", 15, true, 4},
      {"&q17", 15, true, 4},
      {"&17", 15, true, 3},
      {"&B101", 5, true, 5},
      {"&B102", 2, true, 4},
      {"&o8", 0, false, 2},
      {"&9", 0, false, 1},
      {"&", 0, false, 1},
      {"&H", 0, false, 2},
      {"&HG", 0, false, 2},
      {"  &H1F,2", 31, true, 6},
      {"-&H10", 0, false, 1},
  };
  for (const ParseCase& c : cases) ExpectParses(c);
}

// Random decimal texts of up to 18 significant digits across the normal
// single range, against the correctly rounded strtof. Texts whose value lies
// too near a midpoint between two singles are left out: there the few units
// of extended error may decide the rounding.
TEST(ParseNumber, StoredValueIsTheNearestSingle) {
  std::mt19937_64 random(20240611);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int compared = 0;
  constexpr int kTexts = 4000;
  for (int i = 0; i < kTexts; ++i) {
    const int digits = uniform(1, 18);
    std::string mantissa(1, static_cast<char>('0' + uniform(1, 9)));
    for (int d = 1; d < digits; ++d) mantissa += static_cast<char>('0' + uniform(0, 9));
    const int decimalExponent = uniform(-37, 39);  // value = 0.mantissa x 10^this
    std::string text;
    if (uniform(0, 1)) {
      const int point = uniform(0, digits);
      text = mantissa.substr(0, point) + "." + mantissa.substr(point) + "E" + std::to_string(decimalExponent - point);
    } else {
      const int zeros = uniform(0, 5);
      text = "0." + std::string(zeros, '0') + mantissa + "e" + std::to_string(decimalExponent + zeros);
    }

    const long double exact = std::strtold(text.c_str(), nullptr);
    if (exact < FLT_MIN || exact > FLT_MAX) continue;
    const float nearest = std::strtof(text.c_str(), nullptr);
    const long double below = std::nextafter(nearest, 0.0f);
    const long double above = nearest == FLT_MAX ? 0x1.ffffffp127L : std::nextafter(nearest, HUGE_VALF);
    bool nearMidpoint = false;
    for (const long double midpoint : {(nearest + below) / 2, (nearest + above) / 2}) {
      nearMidpoint = nearMidpoint || std::fabs(exact - midpoint) / midpoint < 1e-18L;
    }
    if (nearMidpoint) continue;

    ++compared;
    ASSERT_EQ(Store(ParseNumber(text).value), nearest) << text;
  }
  EXPECT_GT(compared, kTexts * 9 / 10);
}

// Entries of 18 digits next to the midpoint between two singles, where the
// one rounding of the extended quotient decides which single is stored, with
// the x87 unit's values. An 80-bit format that is not there (the IEEE quad
// long double of 64-bit ARM, the double of 32-bit ARM) rounds differently;
// the comment names the formats that stored the other single.
TEST(ParseNumber, EighteenDigitsNextToASingleMidpointGiveTheX87Values) {
  const auto X = [](int exponent, std::uint64_t significand) {
    return Extended::FromParts(false, exponent, significand);
  };
  struct Case {
    const char* text;
    Extended value;
    Single stored;
  };
  const Case cases[] = {
      {"0.679365307092666626", X(0x3FFE, 0xADEAE28000000000), 0x1.5bd5c4p-1f},  // quad; R of a request below
      {"390.025009155273438", X(0x4007, 0xC303338000000012), 0x1.860668p+8f},   // double; R of a request below
      {"0.893915325403213501", X(0x3FFE, 0xE4D7A28000000000), 0x1.c9af44p-1f},  // quad
      {"0.918176800012588501", X(0x3FFE, 0xEB0DA28000000000), 0x1.d61b44p-1f},  // quad
      {"0.595331043004989624", X(0x3FFE, 0x98679D8000000000), 0x1.30cf3cp-1f},  // quad
      {"0.892278522253036499", X(0x3FFE, 0xE46C5D8000000000), 0x1.c8d8bcp-1f},  // quad
      {"0.689558178186416626", X(0x3FFE, 0xB086E28000000000), 0x1.610dc4p-1f},  // quad
      {"2.03883683681488037", X(0x4000, 0x827C4D7FFFFFFFFB), 0x1.04f89ap+1f},   // double
      {"7.09359383583068848", X(0x4001, 0xE2FEB88000000008), 0x1.c5fd72p+2f},   // double
      {"54.9937229156494141", X(0x4004, 0xDBF992800000000B), 0x1.b7f326p+5f},   // double
      {"4.01402688026428223", X(0x4001, 0x8072E88000000008), 0x1.00e5d2p+2f},   // double
      {"0.533696800470352173", X(0x3FFE, 0x88A05A8000000003), 0x1.1140b6p-1f},  // double
      // Exactly the midpoint: to the even single (double loses the tie).
      {"30374.6708984375000", X(0x400D, 0xED4D578000000000), 0x1.da9ab0p+14f},
  };
  for (const Case& c : cases) {
    const ParsedNumber got = ParseNumber(c.text);
    EXPECT_EQ(got.value, c.value) << c.text << ": " << got.value;
    EXPECT_EQ(StoreEntered(got.value), c.stored) << c.text;
  }
}

TEST(StoreEntered, OverRangeEntriesLieOutsideEveryRange) {
  struct Case {
    Extended entered;
    Single stored;
  };
  constexpr Single kInfinity = std::numeric_limits<Single>::infinity();
  const Case cases[] = {
      {ParseNumber("1E39").value, kInfinity},
      {ParseNumber("-1E39").value, -kInfinity},
      {ParseNumber("1E4000").value, kInfinity},
      {0x1.ffffffp127, kInfinity},   // the midpoint above FLT_MAX rounds up
      {0x1.fffffefffp127, FLT_MAX},  // below it, down to FLT_MAX
      {0x1p127, 0x1p127f},           // what 1E5000 gives
      {ParseNumber("1E-50").value, 0},
      {ParseNumber("4.7").value, 4.69999980926513671875f},
  };
  for (const Case& c : cases) EXPECT_EQ(StoreEntered(c.entered), c.stored) << static_cast<double>(c.entered);
}

TEST(NextSeriesNumber, ItemsAndTheirErrors) {
  struct Case {
    const char* text;
    std::vector<Extended> values;  // read before the error
    int error;
  };
  const Case cases[] = {
      {" 1 ,\t2.5 ,,3  ", {1, 2.5, 0, 3}, 4},  // blanks around items, an empty item
      {"7", {7}, 4},
      {"", {0}, 4},         // one empty item before the CR
      {"1,\"2\"", {1}, 2},  // quoted
      {"1, \"2", {1}, 2},
      {"1,abc,3", {1}, 2},  // no digit
      {"1E5000", {}, 2},    // beyond the decimal limits
      {"-,1", {}, 2},       // a sign alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Extended> got;
    VirtualTerminal vt;
    const auto outcome = vt.Run([&] {
      SetSeriesText(c.text);
      for (;;) got.push_back(NextSeriesNumber());
    });
    EXPECT_EQ(outcome, VirtualTerminal::Outcome::kEnded);
    EXPECT_EQ(got, c.values);
    const std::string message = "Error " + std::to_string(c.error) + " at pgm-ctr:";
    EXPECT_EQ(vt.Screen().RowText(2).rfind(message, 0), 0u) << vt.Screen().RowText(2);
  }
}

}  // namespace
}  // namespace pairohm
