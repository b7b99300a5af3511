/*
 * Checks the window bounds and the evaluation of single resistor pairs against literal values and
 * screen text. Control runs through shared globals, so order matters: SetRequest stores the
 * request and the mode, ComputeAcceptanceWindow derives RL and RH from it, and EvaluateAndShow
 * then judges one pair, leaving its verdict in Accepted and its line on the virtual terminal.
 */
#include "search/evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/cp437.h"
#include "search/program_data.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"
#include "typed_request.h"

namespace pairohm {
namespace {

using testing_support::SetRequest;

struct WindowCase {
  const char *r, *t;
  Single RL, RH;
};

// The bounds rounded once each from the stored R and T.
TEST(AcceptanceWindow, StoredBounds) {
  const WindowCase cases[] = {
      {"1234", "1", 1221.6600341796875f, 1246.3399658203125f},
      {"1250", "4", 1200.0f, 1300.0f},
      {"16400000", "0.1", 16383600.0f, 16416400.0f},
      {"0.5", "5", 0.474999994f, 0.524999976f},
  };
  for (const WindowCase& c : cases) {
    SetRequest({c.r, c.t, "1", "1"}, Parallel);
    ComputeAcceptanceWindow();
    EXPECT_EQ(RL, c.RL) << "R = " << c.r << ", T = " << c.t;
    EXPECT_EQ(RH, c.RH) << "R = " << c.r << ", T = " << c.t;
  }
  // Relies on the 0.5 at 5 % case running last. The long double literal matters: 0.475f rounds to
  // the same single as RL, so a comparison with it would fail.
  EXPECT_LT(RL, 0.475L);  // the last case: why the window row shows 0.47
}

struct EvaluationCase {
  const char* name;
  const char *r, *t;
  Single mode;
  // Decade and 1-based series index of each part: 2, 13 is 620 Ω and 3, 3 is 1.5 K.
  std::int16_t e1, i1, e2, i2;
  bool accepted;
  std::string_view line;  // the line, or its start; empty when rejected
};

// Several pairs sit exactly on a bound, which counts as inside: 620 + 390 = 1010 is RH for 1000 at
// 1 %. Only the nominal value decides, so 1.2K + 33 passes although its minimum, 1220.67, is below
// RL.
const EvaluationCase kCases[] = {
    {"1.5K // 6.8K", "1234", "1", Parallel, 3, 3, 3, 14, true,
     "  1.5 K   //     6.8 K              1228.92 Ω            -1.41   -0.41   +0.58"},
    {"1.5K // 8.2K above RH", "1234", "1", Parallel, 3, 3, 3, 15, false, ""},
    {"1.2K + 33, Min below RL", "1234", "1", Serial, 3, 2, 1, 7, true,
     "  1.2 K    +    33.0 Ω              1233.00 Ω            -1.08   -0.08   +0.92"},
    {"1.2K + 51 above RH", "1234", "1", Serial, 3, 2, 1, 11, false, ""},
    {"1.8K // 3.6K at RL", "1250", "4", Parallel, 3, 4, 3, 8, true, "  1.8 K   //     3.6 K              1200.00 Ω"},
    {"620 + 680 at RH", "1250", "4", Serial, 2, 13, 2, 14, true, "620.0 Ω    +   680.0 Ω              1300.00 Ω"},
    {"620 + 390 at RH", "1000", "1", Serial, 2, 13, 2, 9, true,
     "620.0 Ω    +   390.0 Ω              1010.00 Ω            -0.01   +1.00   +2.01"},
    {"680 + 330 at RH", "1000", "1", Serial, 2, 14, 2, 7, true,
     "680.0 Ω    +   330.0 Ω              1010.00 Ω            -0.01   +1.00   +2.01"},
    {"680 + 360 above RH", "1000", "1", Serial, 2, 14, 2, 8, false, ""},
    {"120 + 120 just above 240", "240", "5", Serial, 2, 2, 2, 2, true,
     "120.0 Ω    +   120.0 Ω               240.00 Ω            -1.00   +0.00   +1.00"},
};

// One call: Accepted written either way; an accepted pair prints one line
// and ends it, a rejected one leaves the screen as it was.
TEST(EvaluateAndShow, WorkedPairs) {
  for (const EvaluationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::int16_t e1 = c.e1, i1 = c.i1, e2 = c.e2, i2 = c.i2;
    VirtualTerminal vt;
    ASSERT_EQ(vt.Run([&] {
      SetRequest({c.r, c.t, "1", "1"}, c.mode);
      ComputeAcceptanceWindow();
      // Starts at the opposite of the expected verdict, so a call that left the flag alone would
      // fail.
      Accepted = c.accepted ? 0 : 1;
      EvaluateAndShow(i1, i2, e1, e2);
    }),
              VirtualTerminal::Outcome::kReturned);
    EXPECT_EQ(Accepted, c.accepted ? 1 : 0);
    EXPECT_EQ(std::vector({e1, i1, e2, i2}), std::vector({c.e1, c.i1, c.e2, c.i2}));
    if (c.accepted) {
      EXPECT_TRUE(TrimmedRow(vt.Screen(), 1).starts_with(c.line)) << TrimmedRow(vt.Screen(), 1);
      // Counted in CP437, where Ω is one byte; in UTF-8 it takes two.
      EXPECT_EQ(Utf8ToCp437(TrimmedRow(vt.Screen(), 1)).size(), 78u);
      EXPECT_EQ(vt.Screen().Row(), 2);
    } else {
      EXPECT_EQ(vt.Screen(), CellScreen{});
    }
  }
}

}  // namespace
}  // namespace pairohm
