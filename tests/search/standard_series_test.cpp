#include "search/standard_series.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "console/numbers/number_parse.h"
#include "search/program_data.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

// The mantissas as decimal texts, the test's own copy of the series.
const char* const kMantissas[16] = {"",    "1",   "1.2", "1.5", "1.8", "2.2", "2.7", "3.3",
                                    "3.6", "3.9", "4.7", "5.1", "5.6", "6.2", "6.8", "8.2"};

// The single nearest to the decimal standard value mantissa x 10^decade.
Single NearestSingle(int decade, int index) {
  const std::string text = std::string(kMantissas[index]) + "e" + std::to_string(decade);
  return std::strtof(text.c_str(), nullptr);
}

// The values that scaling the stored mantissa puts one unit in the last place
// away from the nearest single; every digit below is exact.
struct OffByOne {
  int decade, index;
  Single value;
};
constexpr OffByOne kOffByOne[] = {
    {-1, 2, 0.12000000476837158203125f},
    {-1, 4, 0.17999999225139617919921875f},
    {-1, 7, 0.329999983310699462890625f},
    {-1, 8, 0.3599999845027923583984375f},
    {-1, 9, 0.3900000154972076416015625f},
    {-1, 10, 0.469999969005584716796875f},
    {2, 2, 120.00000762939453125f},
    {2, 10, 469.999969482421875f},
    {5, 2, 120000.0078125f},
    {5, 10, 469999.96875f},
};

class StandardSeries : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramData();
    VirtualTerminal vt;
    ASSERT_EQ(vt.Run(LoadStandardSeries), VirtualTerminal::Outcome::kReturned);
  }
};

TEST_F(StandardSeries, LoadsEachMantissaAsItsNearestSingle) {
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(V[k], NearestSingle(0, k)) << "V(" << k << ")";
}

TEST_F(StandardSeries, AllHundredTwentyValuesBitForBit) {
  int offByOne = 0;
  for (int decade = -1; decade <= 6; ++decade) {
    for (int index = 1; index <= 15; ++index) {
      Single expected = NearestSingle(decade, index);
      for (const OffByOne& v : kOffByOne) {
        if (v.decade == decade && v.index == index) {
          EXPECT_NE(v.value, expected);
          expected = v.value;
          ++offByOne;
        }
      }
      EXPECT_EQ(StandardValue(decade, index), expected) << "decade " << decade << ", index " << index;
    }
  }
  EXPECT_EQ(offByOne, 10);
}

TEST_F(StandardSeries, EdgeValues) {
  EXPECT_EQ(StandardValue(-1, 1), 0.100000001490116119384765625f);
  EXPECT_EQ(StandardValue(6, 15), 8200000.0f);
  EXPECT_EQ(StandardValue(3, 10), 4700.0f);
}

// Each value as a short decimal: the same number as mantissa x 10^decade,
// with no leading zero before a digit, no trailing zero after the point and
// no point without a fraction.
TEST(StandardValueText, EveryValueAsAShortDecimal) {
  const std::regex shortDecimal("(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?");
  for (int decade = -1; decade <= 6; ++decade) {
    for (int index = 1; index <= 15; ++index) {
      const std::string text = StandardValueText(static_cast<std::int16_t>(decade), static_cast<std::int16_t>(index));
      const std::string scaled = std::string(kMantissas[index]) + "e" + std::to_string(decade);
      EXPECT_TRUE(std::regex_match(text, shortDecimal)) << text;
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(scaled.c_str(), nullptr)) << scaled << " as " << text;
    }
  }
  const struct {
    std::int16_t decade, index;
    const char* text;
  } cases[] = {{-1, 1, "0.1"}, {-1, 2, "0.12"}, {0, 1, "1"},       {0, 15, "8.2"},    {1, 10, "47"},
               {2, 2, "120"},  {3, 3, "1500"},  {5, 10, "470000"}, {6, 15, "8200000"}};
  for (const auto& c : cases) EXPECT_EQ(StandardValueText(c.decade, c.index), c.text);
}

// The series text read by the console's number reader, item by item.
TEST(NextSeriesNumber, TheProgramsSeriesGivesTheNearestSingles) {
  const Single expected[15] = {1.0f, 1.2f, 1.5f, 1.8f, 2.2f, 2.7f, 3.3f, 3.6f,
                               3.9f, 4.7f, 5.1f, 5.6f, 6.2f, 6.8f, 8.2f};
  std::vector<Single> got;
  VirtualTerminal vt;
  const auto outcome = vt.Run([&] {
    SetSeriesText(kSeriesText);
    for (int i = 0; i < 15; ++i) got.push_back(Store(NextSeriesNumber()));
  });
  ASSERT_EQ(outcome, VirtualTerminal::Outcome::kReturned);
  EXPECT_EQ(got, std::vector<Single>(std::begin(expected), std::end(expected)));
  EXPECT_EQ(got[1], 1.2000000476837158203125f);
  EXPECT_EQ(got[9], 4.69999980926513671875f);
}

}  // namespace
}  // namespace pairohm
