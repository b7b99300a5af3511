#include "search/result_page.h"

#include <gtest/gtest.h>

#include "search/program_data.h"
#include "search/resistance.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

struct ResistanceCase {
  std::int16_t decade, index;
  const char* text;
};

// Seven characters at the cursor, no line end; values a unit below the
// decimal one (469.99997, 469999.97) still round to it.
TEST(PrintResistance, DecadesAndUnits) {
  const ResistanceCase cases[] = {
      {-1, 1, " 0.10 Ω"}, {-1, 11, " 0.51 Ω"}, {-1, 15, " 0.82 Ω"}, {0, 2, "  1.2 Ω"},
      {1, 5, " 22.0 Ω"},  {2, 10, "470.0 Ω"},  {2, 2, "120.0 Ω"},   {3, 3, "  1.5 K"},
      {4, 10, " 47.0 K"}, {5, 10, "470.0 K"},  {6, 1, "  1.0 M"},   {6, 15, "  8.2 M"},
  };
  for (const ResistanceCase& c : cases) {
    std::int16_t decade = c.decade, index = c.index;
    VirtualTerminal vt;
    vt.Run([&] {
      ResetProgramData();
      LoadStandardSeries();
      PrintResistance(decade, index);
    });
    EXPECT_EQ(TrimmedRow(vt.Screen(), 1), c.text) << "decade " << c.decade << ", index " << c.index;
    EXPECT_EQ(vt.Screen().Row(), 1);
    EXPECT_EQ(vt.Screen().Column(), 8);
  }
}

}  // namespace
}  // namespace pairohm
