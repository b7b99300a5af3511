// Whole cycles of the real program in tmux, screen after screen, against the
// same key presses played in-process on the virtual terminal: what the user
// sees must be what the program drew, cell for cell. The pages themselves
// are checked against their worked values in the search and driver tests;
// a few rows worked out by hand are also compared literally here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/keyboard.h"
#include "flow/driver.h"
#include "pane_checks.h"
#include "pane_output.h"
#include "search/program_data.h"
#include "support/keys.h"
#include "support/mini_terminal.h"
#include "support/rule_line.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"
#include "tmux_pane.h"

namespace pairohm::e2e {
namespace {

const std::string kProgram = PAIROHM_BINARY;

// Presses by tmux's names, or typed; see support/keys.h.
std::vector<NamedKey> Keys(std::initializer_list<std::string_view> parts) { return NamedKeys(parts); }

// The screen the program shows after these presses, drawn in-process.
Rows ExpectedScreen(const std::vector<NamedKey>& typed, bool& ended, CellScreen* cells = nullptr) {
  VirtualTerminal vt;
  for (const NamedKey& key : typed) vt.Press(key.value);
  ResetProgramData();
  ended = vt.Run([] { RunProgram(); }) == VirtualTerminal::Outcome::kEnded;
  if (cells) *cells = vt.Screen();
  Rows rows;
  for (int r = 1; r <= 25; ++r) rows.push_back(TrimmedRow(vt.Screen(), r));
  return rows;
}

struct Step {
  const char* what;
  std::vector<NamedKey> keys;
  // Rows of this screen worked out by hand: (row, characters).
  std::vector<std::pair<int, std::string>> literalRows;
};

class CycleE2e : public testing::Test {
 protected:
  // Sends each step's keys to the real program and waits for the screen the
  // virtual terminal shows after every key sent so far.
  void Play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      std::vector<std::string> names;
      for (const NamedKey& key : step.keys) {
        typed_.push_back(key);
        names.push_back(key.name);
      }
      if (!names.empty()) pane_.SendKeys(names);
      bool ended = false;
      CellScreen cells;
      const Rows expected = ExpectedScreen(typed_, ended, &cells);
      for (const auto& [row, text] : step.literalRows) EXPECT_EQ(expected[row - 1], text) << "row " << row;
      ASSERT_TRUE(pane_.WaitForScreen(expected)) << DescribeDifference(expected, pane_.LastCapture());
      // At the end the program writes the way back for the shell, not a screen.
      if (output_ && !ended) {
        EXPECT_EQ(output_->WaitForModel([&cells](const MiniTerminal& model) { return DifferenceFrom(model, cells); }),
                  "")
            << "the program's bytes on the model terminal";
      }
      if (ended) {
        ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(pane_));
      }
    }
  }

  // The colours of the first cell of a row that holds a glyph: a blank shows
  // no foreground, and tmux reports an erased one with the default.
  CellColours FirstGlyphColours(int row) {
    const std::string text = pane_.Capture()[row - 1];
    std::size_t cell = 0;
    for (std::size_t i = 0; i < text.size() && text[i] == ' '; ++i) ++cell;
    return pane_.CaptureColours()[row - 1][cell];
  }

  TmuxPane pane_{kProgram};
  std::vector<NamedKey> typed_;  // every key sent so far
  // The program's own bytes from some step on, when a test asks for them.
  std::unique_ptr<PaneOutput> output_;
};

TEST_F(CycleE2e, TwoResistorsAsANewUserWouldDoIt) {
  ASSERT_NO_FATAL_FAILURE(Play({
      {"title", {}, {{24, TitleScreen()[23]}}},
      {"about screen", Keys({"F10"}), {{1, "About PAIROHM :"}, {8, Rule()}}},
      {"first prompt", Keys({"Space"}), {{10, kResistorPrompt}, {24, ""}}},
      {"a value out of range is asked again on its row",
       Keys({"0.4", "Enter"}),
       {{10, kResistorPrompt}, {11, ""}, {12, ""}}},
      {"an edited value",
       Keys({"12", "BSpace", "34", "Enter"}),
       {{10, kResistorPrompt + " 134"}, {12, "Nominal tolerance required (0.1 to 5 %)"}}},
      {"the parallel page of 134 Ω",
       Keys({"1", "Enter", "1", "Enter", "1", "Enter"}),
       {{2, "Required Ω =      134.00 Ω ;  1.00 %   (From       132.66 Ω  to       135.34 Ω)"},
        {5, "Resistor1      Resister2     Parallel combination             Tolerance (%)"},
        {24, PromptBar("for SERIAL combinations")}}},
      {"the serial page of 134 Ω",
       Keys({"Space"}),
       {{5, "Resistor1      Resister2       Serial combination             Tolerance (%)"},
        {24, PromptBar("for another resistor iteration")}}},
      {"the about screen again", Keys({"Space"}), {{1, "About PAIROHM :"}}},
      {"the second resistor, parallel",
       Keys({"Space", "1234", "Enter", "1", "Enter", "1", "Enter", "1", "Enter"}),
       {{2, k1234WindowRow},
        {6, "(± 1.00%)      (± 1.00%)                                  min   nominal   max"},
        {8, "  1.5 K   //     6.8 K              1228.92 Ω            -1.41   -0.41   +0.58"},
        {9, "  1.8 K   //     3.9 K              1231.58 Ω            -1.19   -0.20   +0.80"},
        {10, Rule()}}},
      {"the second resistor, serial",
       Keys({"Space"}),
       {{8, "620.0 Ω    +   620.0 Ω              1240.00 Ω            -0.52   +0.49   +1.49"},
        {12, "  1.2 K    +    33.0 Ω              1233.00 Ω            -1.08   -0.08   +0.92"},
        {15, Rule()}}},
      {"F10 clears the screen and ends", Keys({"F10"}), {{1, ""}, {24, ""}}},
  }));
}

TEST_F(CycleE2e, FullPagesWaitForMoreAndTheColoursHold) {
  ASSERT_NO_FATAL_FAILURE(Play({
      {"title", {}, {}},
      {"about screen", Keys({"Space"}), {}},
      {"the first of four parallel pages of 1000 Ω",
       Keys({"Space", "1000", "Enter", "5", "Enter", "1", "Enter", "1", "Enter"}),
       {{23, Rule()}, {24, PromptBar("for more combinations")}}},
  }));
  const auto colours = pane_.CaptureColours();
  ASSERT_EQ(colours.size(), 25u);
  EXPECT_EQ(colours[1][0], (CellColours{97, 40})) << "row 2 in bright white";
  EXPECT_EQ(FirstGlyphColours(8), (CellColours{37, 40})) << "result lines in light grey";
  EXPECT_EQ(colours[7][0].background, 40);
  EXPECT_EQ(FirstGlyphColours(24), (CellColours{30, 47})) << "the bar";
  EXPECT_EQ(colours[23][0].background, 47);
  // From here on, every screen also cell for cell and colour for colour as
  // the program's bytes draw it, from a full repaint on.
  output_ = std::make_unique<PaneOutput>(pane_);
  ASSERT_NO_FATAL_FAILURE(Play({
      {"the first page repainted", {}, {}},
      {"second page", Keys({"Space"}), {{23, Rule()}}},
      {"third page", Keys({"Space"}), {{23, Rule()}}},
      {"last page of five", Keys({"Space"}), {{13, Rule()}, {14, ""}, {24, PromptBar("for SERIAL combinations")}}},
      {"ESC ends", Keys({"\x1b"}), {{1, ""}}},
  }));
}

}  // namespace
}  // namespace pairohm::e2e
