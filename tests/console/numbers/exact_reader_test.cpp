// The tests' exact reader (tests/support/exact_reader.h), itself tested:
// against the C library's correctly rounded strtof (and strtold, where long
// double is the x87 extended format) on texts both read alike, and on the
// number pattern's own rules, which no C library knows.
#include "support/exact_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace pairohm::testing_support {
namespace {

std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// What strtof and strtold give for a text in their spelling (E for D).
void ExpectAsTheCLibrary(const std::string& text) {
  const ExactReading reading = ReadExactly(text);
  std::string c = text;
  for (char& ch : c) {
    if (ch == 'D' || ch == 'd') ch = 'e';
  }
  EXPECT_EQ(reading.single, BitsOf(std::strtof(c.c_str(), nullptr))) << text;
#if LDBL_MANT_DIG == 64
  const long double expected = std::strtold(c.c_str(), nullptr);
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, &expected, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&expected) + 8, 2);
  const ExtendedBits bits{(signAndExponent & 0x8000) != 0, signAndExponent & 0x7FFF, significand};
  EXPECT_EQ(reading.extended, bits) << text << ": significand " << std::hex << reading.extended.significand
                                    << " exponent " << reading.extended.biasedExponent << ", the C library's "
                                    << significand << " " << bits.biasedExponent;
#endif
}

// Cases near the formats' edges: a tenth, whole numbers past 2^24 and 2^53,
// a single's tie, the largest single and the first value that overflows it,
// the smallest singles, and the extended format's smallest normal and
// denormal numbers and its largest.
TEST(ExactReader, ReadsAsTheCLibraryAtTheFormatsEdges) {
  for (const char* text : {"0.1",
                           "1.2",
                           "4.7",
                           "0.5",
                           "16400000",
                           "16400001",
                           "16777217",
                           "9007199254740993",
                           "1.00000005960464478",
                           "1.00000017881393433",
                           "3.40282346e38",
                           "3.40282357e38",
                           "3.4028236e38",
                           "1.17549435E-38",
                           "1.4e-45",
                           "7.0e-46",
                           "7.1e-46",
                           "3.3621031431120935E-4932",
                           "2.5e-4933",
                           "9.99999999999999999e4931",
                           "-2.5D-3",
                           "123456789012345678",
                           "1e-4932",
                           "-.000000000000000001",
                           "987654321098765432d-4900"}) {
    ExpectAsTheCLibrary(text);
  }
}

// Random texts of up to 18 significant digits over the whole exponent range.
TEST(ExactReader, ReadsRandomDecimalsAsTheCLibrary) {
  std::mt19937_64 random(1987);
  for (int i = 0; i < 1500; ++i) {
    const int digits = 1 + static_cast<int>(random() % 18);
    const int point = static_cast<int>(random() % (digits + 1));
    std::string text = (random() & 1) ? "-" : "";
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + (d == 0 ? 1 + random() % 9 : random() % 10));
    }
    if (point == digits) text += '.';
    const long long exponent =
        i % 3 == 0 ? static_cast<long long>(random() % 9800) - 4900 : static_cast<long long>(random() % 90) - 45;
    text += 'E';
    text += std::to_string(exponent);
    ExpectAsTheCLibrary(text);
  }
}

// The pattern's own rules: where a number ends, the 18 digits kept, the
// exponent's limit of 9999 and the decimal exponents' limits, the radix
// texts with their widths and suffixes.
TEST(ExactReader, FollowsThePatternsRules) {
  // 2^127, the value past the upper limit, and 2^63 - 1, which no text
  // of 18 digits gives.
  const ExtendedBits kLimit{false, 16383 + 127, std::uint64_t{1} << 63};
  const ExtendedBits kMinusLimit{true, 16383 + 127, std::uint64_t{1} << 63};
  const ExtendedBits kLargestWhole{false, 16383 + 62, ~std::uint64_t{1}};
  const ExtendedBits kMinusZero{true, 0, 0};
  struct Case {
    const char* text;
    bool isNumber;
    std::size_t end;
    const char* sameAs;  // a text the C library (and, with at most 18 digits, this reader) reads as its value
    const ExtendedBits* extended = nullptr;  // the value, where no such text has at most 18 digits
  };
  const Case cases[] = {
      {"4700", true, 4, "4700"},
      {"4.7E3", true, 5, "4700"},
      {"4.7D3", true, 5, "4700"},
      {"4.7k", true, 3, "4.7"},
      {"  12.5", true, 6, "12.5"},
      {"1,5", true, 1, "1"},
      {"abc", false, 0, "0"},
      {"", false, 0, "0"},
      {"-", false, 1, "-0", &kMinusZero},
      {"-2", true, 2, "-2"},
      {".", false, 1, "0"},
      {"1E", true, 2, "1"},
      {"1E+", true, 3, "1"},
      {"1.2.3", true, 3, "1.2"},
      {"-0.000", true, 6, "0"},
      {"-1E-5000", false, 8, "0"},
      {"1234567890123456789", true, 19, "1234567890123456780"},
      {"0.000123456789012345678999E5", true, 28, "12.3456789012345678"},
      {"1E5000", false, 6, "1.7014118346046923e38", &kLimit},
      {"-1E4932", false, 7, "-1.7014118346046923e38", &kMinusLimit},
      {"1E99999", false, 7, "1.7014118346046923e38", &kLimit},
      {"1E-5000", false, 7, "0"},
      {"0.1E-4932", true, 9, "1e-4933"},
      {"0.01E-4932", false, 10, "0"},
      {"1E-4932", true, 7, "1e-4932"},
      {"1E-99999", false, 8, "0"},
      {"&H10", true, 4, "16"},
      {"&HFFFF", true, 6, "-1"},
      {"&H0FFFF", true, 7, "65535"},
      {"&HFFFF&", true, 7, "65535"},
      {"&h8000%", true, 7, "-32768"},
      {"&H80000000", true, 10, "-2147483648"},
      {"&H80000000&", true, 11, "-2147483648"},
      {"&H80000000&&", true, 12, "2147483648"},
      {"&HFFFFFFFFFFFFFFFF", true, 18, "-1"},
      {"&HFFFFFFFFFFFFFFFF?", false, 19, "0"},
      {"&H7FFFFFFFFFFFFFFF???", true, 21, "9223372036854775807", &kLargestWhole},
      {"&H10000000000000000", false, 19, "0"},
      {"&B101", true, 5, "5"},
      {"&b1111111111111111", true, 18, "-1"},
      {"&777", true, 4, "511"},
      {"&Q17", true, 4, "15"},
      {"&o19", true, 3, "1"},
      {"&", false, 1, "0"},
      {"&HG", false, 2, "0"},
  };
  for (const Case& c : cases) {
    const ExactReading reading = ReadExactly(c.text);
    EXPECT_EQ(reading.isNumber, c.isNumber) << c.text;
    EXPECT_EQ(reading.end, c.end) << c.text;
    EXPECT_EQ(reading.single, BitsOf(std::strtof(c.sameAs, nullptr))) << c.text;
    EXPECT_EQ(reading.extended, c.extended ? *c.extended : ReadExactly(c.sameAs).extended) << c.text;
  }
}

// Units between extended values, across a binade and into the denormals,
// and the steps that the agreement's reach is measured in.
TEST(ExactReader, CountsUnitsBetweenExtendedValues) {
  const ExtendedBits one{false, 16383, std::uint64_t{1} << 63};
  const ExtendedBits belowOne{false, 16382, ~std::uint64_t{0}};
  const ExtendedBits smallestNormal{false, 1, std::uint64_t{1} << 63};
  const ExtendedBits largestDenormal{false, 0, (std::uint64_t{1} << 63) - 1};
  EXPECT_EQ(UnitsApart(one, belowOne), 1u);
  EXPECT_EQ(UnitsApart(smallestNormal, largestDenormal), 1u);
  EXPECT_EQ(Stepped(belowOne, 1), one);
  EXPECT_EQ(Stepped(one, -1), belowOne);
  EXPECT_EQ(Stepped(largestDenormal, 1), smallestNormal);
  EXPECT_EQ(Stepped(smallestNormal, -1), largestDenormal);
  EXPECT_EQ(UnitsApart(Stepped(one, 40), Stepped(one, -24)), 64u);
  EXPECT_EQ(UnitsApart(one, ExtendedBits{true, 16383, std::uint64_t{1} << 63}), ~std::uint64_t{0});
  EXPECT_EQ(SingleOf(one), 0x3F800000u);
  EXPECT_EQ(SingleOf(Stepped(one, std::int64_t{1} << 39)), 0x3F800000u);        // halfway: to even
  EXPECT_EQ(SingleOf(Stepped(one, (std::int64_t{1} << 39) + 1)), 0x3F800001u);  // just above
}

// The agreement the fuzz targets ask for: the exact value where one rounding
// makes it, near it where the powers round, and the single wherever that
// nearness cannot move it.
TEST(ExactReader, TellsAConversionFromTheReading) {
  const ExactReading tenth = ReadExactly("0.1");
  EXPECT_EQ(ReadingDifference("0.1", tenth.extended, tenth.single), "");
  EXPECT_NE(ReadingDifference("0.1", Stepped(tenth.extended, 1), tenth.single), "");
  EXPECT_NE(ReadingDifference("0.1", tenth.extended, tenth.single + 1), "");
  const ExactReading far = ReadExactly("1.5E300");
  EXPECT_EQ(ReadingDifference("1.5E300", Stepped(far.extended, kPowerUnits), SingleOf(Stepped(far.extended, 64))), "");
  EXPECT_NE(ReadingDifference("1.5E300", Stepped(far.extended, kPowerUnits + 1), 0x7F800000u), "");
  EXPECT_EQ(ReadingDifference("1E-4940", ExtendedBits{}, 0), "");  // 10^4940 is beyond the extended range
  EXPECT_NE(ReadingDifference("-", ExtendedBits{}, 0), "");        // minus zero
}

}  // namespace
}  // namespace pairohm::testing_support
