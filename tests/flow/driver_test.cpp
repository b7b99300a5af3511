/*
 * Runs the whole program on a virtual terminal and checks the screen it stops at: about screen,
 * value prompts, parallel pass, serial pass, about screen again. A test queues keys, runs, looks
 * at the screen or at the globals R and T, and may then queue more and run again. A run gives
 * kWaitingForInput when the script is out of keys and kEnded when the program has quit.
 */
#include "flow/driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"
#include "search/program_data.h"
#include "support/keys.h"
#include "support/screen_expectations.h"

namespace pairohm {
namespace {

using Outcome = VirtualTerminal::Outcome;

std::vector<std::string> Header(bool parallel) { return PageHeader(k1234WindowRow, parallel, "1.00", "1.00"); }

// The program from its start, driven by a script of key presses.
class DriverTest : public testing::Test {
 public:
  // Done once for a test, not before each Run: R and T are globals and would otherwise carry over
  // from the test before.
  void SetUp() override { ResetProgramData(); }

  // Key names from the table, or text typed a byte at a time.
  DriverTest& Press(std::initializer_list<std::string_view> parts) {
    for (const KeyValue& key : Keys(parts)) vt.Press(key);
    return *this;
  }
  // Title, about screen, and the request 1234 Ω, 1 %, 1 %, 1 %.
  DriverTest& FirstRequest() { return Press({"F10", "Space", "1234\r1\r1\r1\r"}); }

  // Starts RunProgram afresh, so a second Run goes through the script again from the title and
  // gets further only by the keys added since.
  Outcome Run() {
    return vt.Run([] { RunProgram(); });
  }

  VirtualTerminal vt;
};

TEST_F(DriverTest, F10AtTheTitleLeadsToTheAboutScreen) {
  Press({"F10"});
  EXPECT_EQ(Run(), Outcome::kWaitingForInput);
  EXPECT_TRUE(ScreenTextIs(vt.Screen(), AboutScreen()));
}

TEST_F(DriverTest, ValuePromptsAppearUnderTheAboutText) {
  Press({"q", "Space", "1234\r1\r"});
  EXPECT_EQ(Run(), Outcome::kWaitingForInput);
  std::vector<std::string> expected = AboutText();
  expected.resize(25);
  expected[9] = "Resistor (0.5 to 16400000 Ω) 1234";
  expected[11] = "Nominal tolerance required (0.1 to 5 %) 1";
  expected[13] = "Tolerance of R1 (0.25 to 5 %)";
  EXPECT_TRUE(ScreenTextIs(vt.Screen(), expected));
  EXPECT_TRUE(vt.CursorVisibleAtEnd());
  EXPECT_EQ(vt.Screen().Row(), 14);
  // The prompt fills columns 1 to 29 and a blank follows, so the answer starts in column 31; the
  // trimmed rows cannot show that blank.
  EXPECT_EQ(vt.Screen().Column(), 31);
}

TEST_F(DriverTest, ParallelPassThenSerialPassThenTheAboutScreenAgain) {
  FirstRequest();
  EXPECT_EQ(Run(), Outcome::kWaitingForInput);
  std::vector<std::string> parallel = Header(true);
  // 1500 * 6800 / 8300 = 1228.92, which is 0.41 % below 1234; with both resistors 1 % low it is
  // 1216.63, or -1.41 %, and with both 1 % high 1241.20, or +0.58 %.
  parallel.push_back("  1.5 K   //     6.8 K              1228.92 Ω            -1.41   -0.41   +0.58");
  parallel.push_back("  1.8 K   //     3.9 K              1231.58 Ω            -1.19   -0.20   +0.80");
  parallel.push_back(Rule());
  parallel = ScreenFromTop(parallel);
  parallel[23] = PromptBar("for SERIAL combinations");
  EXPECT_TRUE(ScreenTextIs(vt.Screen(), parallel));

  Press({"Space"});
  EXPECT_EQ(Run(), Outcome::kWaitingForInput);
  const CellScreen& serial = vt.Screen();
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(TrimmedRow(serial, row), Header(false)[row - 1]) << row;
  EXPECT_EQ(TrimmedRow(serial, 8), "620.0 Ω    +   620.0 Ω              1240.00 Ω            -0.52   +0.49   +1.49");
  EXPECT_EQ(TrimmedRow(serial, 12), "  1.2 K    +    33.0 Ω              1233.00 Ω            -1.08   -0.08   +0.92");
  EXPECT_NE(TrimmedRow(serial, 14), "");
  EXPECT_EQ(TrimmedRow(serial, 15), Rule());
  EXPECT_EQ(TrimmedRow(serial, 24), PromptBar("for another resistor iteration"));

  Press({"Space"});
  EXPECT_EQ(Run(), Outcome::kWaitingForInput);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 1), "About PAIROHM :");
  EXPECT_EQ(TrimmedRow(vt.Screen(), 24), AboutBar());

  // The next resistor is asked from scratch: all four prompts again.
  Press({"Space", "1250\r4\r1\r"});
  EXPECT_EQ(Run(), Outcome::kWaitingForInput);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 14), "Tolerance of R1 (0.25 to 5 %) 1");
  EXPECT_EQ(TrimmedRow(vt.Screen(), 16), "Tolerance of R2 (0.25 to 5 %)");
  EXPECT_EQ(R, 1250.0f);
  EXPECT_EQ(T, 4.0f);
}

TEST_F(DriverTest, F10WhileTypingEndsAfterEnterWithTheScreenCleared) {
  Press({"F10", "Space", "12", "F10", "3", "Enter"});
  EXPECT_EQ(Run(), Outcome::kEnded);
  // The digits on both sides of F10 make one number, 123, and it is stored before the program
  // quits.
  EXPECT_EQ(R, 123.0f);
  EXPECT_TRUE(ScreenTextIs(vt.Screen(), {}));
}

TEST_F(DriverTest, EscAtEveryPromptClearsAndEnds) {
  FirstRequest();
  const char* stops[] = {"between the passes", "end of the cycle", "the next about screen"};
  for (const char* stop : stops) {
    SCOPED_TRACE(stop);
    // ESC goes to a copy, because in vt's own script it would end every later run before the next
    // stop.
    VirtualTerminal escaping = vt;  // the script so far, then ESC
    escaping.Press(Key("Escape"));
    EXPECT_EQ(escaping.Run([] { RunProgram(); }), Outcome::kEnded);
    EXPECT_TRUE(ScreenTextIs(escaping.Screen(), {}));
    EXPECT_TRUE(AttributeIs(escaping.Screen(), 1, 25, 1, 80, 7));
    // Each pass fits on one page for this request, so one SPACE leads to the next stop.
    Press({"Space"});
  }
}

TEST_F(DriverTest, BreakEndsWithoutClearing) {
  // The x is neither SPACE nor ESC, so it would not leave the prompt by itself: the end comes from
  // the break, noticed at that key.
  FirstRequest().vt.PressBreak().Press(CharKey('x'));
  EXPECT_EQ(Run(), Outcome::kEnded);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 8),
            "  1.5 K   //     6.8 K              1228.92 Ω            -1.41   -0.41   +0.58");
  EXPECT_EQ(TrimmedRow(vt.Screen(), 24), PromptBar("for SERIAL combinations"));
}

}  // namespace
}  // namespace pairohm
