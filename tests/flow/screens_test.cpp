/*
 * Runs the title, the about screen and the continue prompt one at a time on a virtual terminal and
 * checks text, colours, cursor and tones. The outcome tells how a run stopped: kWaitingForInput
 * when the function wants a key the script does not have, kReturned when it came back to its
 * caller, kEnded when it quit the program. Tests of quitting by F10 install the handler inside the
 * run, before the function under test draws.
 */
#include "flow/screens.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "flow/continue_prompt.h"
#include "flow/driver.h"
#include "support/keys.h"
#include "support/screen_expectations.h"

namespace pairohm {
namespace {

using Outcome = VirtualTerminal::Outcome;

const std::string kAboutBar = AboutBar();

TEST(TitleScreen, BoxAndBarCellForCell) {
  VirtualTerminal vt;
  // The run starts on a screen with text on it: from a blank one the test would pass even if the
  // title did not clear first.
  CellScreen littered;
  littered.PutText("left over from the shell");
  EXPECT_EQ(vt.Run(ShowTitleScreen, littered), Outcome::kWaitingForInput);
  EXPECT_TRUE(ScreenTextIs(vt.Screen(), TitleScreen()));
  EXPECT_TRUE(AttributeIs(vt.Screen(), 1, 23, 1, 80, 7));
  // The bar is 78 columns wide in 112 (7 * 16 + 0, black on light grey); the last two columns and
  // row 25 keep 7, light grey on black.
  EXPECT_TRUE(AttributeIs(vt.Screen(), 24, 24, 1, 78, 112));
  EXPECT_TRUE(AttributeIs(vt.Screen(), 24, 24, 79, 80, 7));
  EXPECT_TRUE(AttributeIs(vt.Screen(), 25, 25, 1, 80, 7));
  EXPECT_EQ(vt.Screen().Attribute(), 7);
  EXPECT_TRUE(vt.Tones().empty());
  // The box spans columns 14 to 67, 54 in all, which leaves 13 blank columns on either side.
  for (int row = 3; row <= 11; ++row) {
    EXPECT_NE(vt.Screen().At(row, 14).ch, ' ') << row;
    EXPECT_NE(vt.Screen().At(row, 67).ch, ' ') << row;
    EXPECT_EQ(vt.Screen().At(row, 68).ch, ' ') << row;
  }
}

TEST(TitleScreen, AnyKeyEndsTheWait) {
  // No handler is set here, so F10 ends the wait like the other keys and does not quit.
  for (const KeyValue& key : Keys({"Space", "Escape", "q", "F10", "Up"})) {
    VirtualTerminal vt;
    vt.Press(key);
    EXPECT_EQ(vt.Run(ShowTitleScreen), Outcome::kReturned);
    EXPECT_TRUE(ScreenTextIs(vt.Screen(), TitleScreen()));
  }
}

TEST(AboutScreen, TextRuleAndBarThenSpaceReturns) {
  VirtualTerminal vt;
  // Extended keys 27 and 32 carry the codes of ESC and SPACE but must not be taken for them.
  for (const KeyValue& key : Keys({"x", "Enter", "F1", ExtendedKey(27), ExtendedKey(32)})) vt.Press(key);
  EXPECT_EQ(vt.Run(ShowAboutScreen), Outcome::kWaitingForInput);  // none of those continue
  EXPECT_TRUE(ScreenTextIs(vt.Screen(), AboutScreen(kAboutBar)));
  EXPECT_TRUE(AttributeIs(vt.Screen(), 1, 23, 1, 80, 7));
  EXPECT_TRUE(AttributeIs(vt.Screen(), 24, 24, 1, 78, 112));
  EXPECT_TRUE(AttributeIs(vt.Screen(), 24, 24, 79, 80, 7));
  // One tone in all: the five refused keys add none.
  EXPECT_EQ(vt.Tones(), std::vector<int>{3000});

  VirtualTerminal space;
  space.Press(CharKey('a')).Press(Key("Space"));
  EXPECT_EQ(space.Run(ShowAboutScreen), Outcome::kReturned);
  EXPECT_TRUE(ScreenTextIs(space.Screen(), AboutScreen(kAboutBar)));
  EXPECT_EQ(space.Screen().Attribute(), 7);
}

void ArmQuit() {
  SetKeyHandler(10, QuitHandler);
  EnableKey(10);
}

// F10 arriving in the middle of a step is taken at the boundary after that
// step: the last screen drawn before the quit shows how far it got, and the
// clear uses the colours in force at that boundary.
TEST(AboutScreen, F10IsTakenAtTheNextStepBoundary) {
  struct Case {
    const char* name;
    VirtualTerminal::Condition pressAfter;
    // The row that shows how far the drawing got: a blank row 8, for example, means that the rule
    // was not drawn yet.
    int row;
    std::string rowBeforeQuit;
    bool toneHeard;
    // It is 112 only in the last case, where the quit comes after the bar but before the colour
    // goes back to 7.
    int clearedAttribute;
  } cases[] = {
      {"between the two texts of row 3", [](const CellScreen& s) { return s.At(3, 1).ch != ' '; }, 3,
       "This program iterates the value of an unstandard resistor using", false, 7},
      {"after row 7, before the rule", [](const CellScreen& s) { return s.At(7, 1).ch != ' '; }, 8, "", false, 7},
      {"after the rule, before the tone", [](const CellScreen& s) { return s.At(8, 1).ch != ' '; }, 24, "", false, 7},
      {"inside the bar, which is finished first", [](const CellScreen& s) { return s.At(24, 17).ch != ' '; }, 24,
       kAboutBar, true, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTerminal vt;
    CellScreen beforeQuit;
    vt.PressWhen(c.pressAfter, Key("F10"));
    // Never fires: it keeps a copy of the screen after every output.
    vt.PressWhen(
        [&beforeQuit](const CellScreen& s) {
          beforeQuit = s;
          return false;
        },
        {});
    EXPECT_EQ(vt.Run([] {
      ArmQuit();
      ShowAboutScreen();
    }),
              Outcome::kEnded);
    EXPECT_EQ(TrimmedRow(beforeQuit, c.row), c.rowBeforeQuit);
    EXPECT_EQ(vt.Tones().empty(), !c.toneHeard);
    EXPECT_TRUE(ScreenTextIs(vt.Screen(), {}));
    EXPECT_TRUE(AttributeIs(vt.Screen(), 1, 25, 1, 80, c.clearedAttribute));
  }
}

TEST(ContinuePrompt, EscAndF10ClearTheScreenAndEnd) {
  // Only key 10 is armed, yet F10 with Shift, Ctrl or Alt must quit in the same way.
  for (const KeyValue& key : Keys({"Escape", "F10", "S-F10", "C-F10", "M-F10"})) {
    SCOPED_TRACE(static_cast<int>(key.back()));
    VirtualTerminal vt;
    vt.Press(CharKey('z')).Press(key);
    EXPECT_EQ(vt.Run([] {
      ArmQuit();
      PutText("result line");
      EndLine();
      WaitForContinue("for more combinations");
    }),
              Outcome::kEnded);
    EXPECT_TRUE(ScreenTextIs(vt.Screen(), {}));
    EXPECT_TRUE(AttributeIs(vt.Screen(), 1, 25, 1, 80, 7));
  }
}

TEST(ContinuePrompt, RuleUnderTheCallersTextAndTheBarOnRow24) {
  struct Case {
    const char* message;
    std::string bar;
  } cases[] = {
      {"for more combinations", PromptBar("for more combinations")},
      {"for SERIAL combinations", PromptBar("for SERIAL combinations")},
      {"for another resistor iteration", PromptBar("for another resistor iteration")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    VirtualTerminal vt;
    vt.Press(CharKey(' '));
    EXPECT_EQ(vt.Run([&c] {
      PutText("one");
      EndLine();
      PutText("two");
      EndLine();
      WaitForContinue(c.message);
    }),
              Outcome::kReturned);
    // The rule goes directly under the caller's two lines, on row 3, while the bar's row does not
    // depend on that text.
    std::vector<std::string> expected = ScreenFromTop({"one", "two", Rule()});
    expected[23] = c.bar;
    EXPECT_TRUE(ScreenTextIs(vt.Screen(), expected));
    EXPECT_TRUE(AttributeIs(vt.Screen(), 24, 24, 1, 78, 112));
    EXPECT_TRUE(AttributeIs(vt.Screen(), 24, 24, 79, 80, 7));
    EXPECT_EQ(vt.Screen().Row(), 24);
    EXPECT_EQ(vt.Screen().Column(), 79);
  }
}

TEST(ContinuePrompt, SpaceTypedAheadGoesThroughAtOnce) {
  VirtualTerminal vt;
  // A key that is already waiting when the prompt starts still counts, so the prompt must not
  // empty the keyboard buffer first.
  vt.TypeAhead(CharKey(' '));
  EXPECT_EQ(vt.Run([] { WaitForContinue("to continue"); }), Outcome::kReturned);
}

TEST(ContinuePrompt, BreakEndsAtTheNextKeyWithoutClearing) {
  VirtualTerminal vt;
  // No handler is set and k is not a key that continues, so it is the break that ends the run.
  vt.PressBreak().Press(CharKey('k'));
  EXPECT_EQ(vt.Run([] { WaitForContinue("to continue"); }), Outcome::kEnded);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 24), kAboutBar);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 1), Rule());
}

}  // namespace
}  // namespace pairohm
