#include "flow/value_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/keyboard.h"
#include "support/recorded_quit.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using Outcome = VirtualTerminal::Outcome;

struct Prompt {
  std::string_view text;
  Single row, low, high;
};

const Prompt kResistor{"Resistor (0.5 to 16400000 Ω) "_cp437, 10, 0.5f, 16400000.0f};
const Prompt kWindow{"Nominal tolerance required (0.1 to 5 %) ", 12, 0.1f, 5.0f};
const Prompt kPart1{"Tolerance of R1 (0.25 to 5 %) ", 14, 0.25f, 5.0f};
const Prompt kPart2{"Tolerance of R2 (0.25 to 5 %) ", 16, 0.25f, 5.0f};

// A screen with every cell 'x', to show which cells the entry writes.
CellScreen FilledScreen() {
  CellScreen screen;
  for (int row = 1; row <= CellScreen::kRows; ++row) screen.PutText(std::string(80, 'x'));
  return screen;
}

struct Entry {
  Outcome outcome;
  Single result;
  CellScreen screen;
};

// Runs one entry with the typed text; a rejected answer leaves the entry
// waiting at the prompt again when the script runs out.
Entry Enter(const Prompt& prompt, std::string_view typed, Single before = 0) {
  VirtualTerminal vt;
  vt.Type(typed);
  Single result = before;
  const Outcome outcome =
      vt.Run([&] { ReadBoundedValue(prompt.text, prompt.row, prompt.low, prompt.high, result); }, FilledScreen());
  return {outcome, result, vt.Screen()};
}

std::string Row(const CellScreen& screen, Single row) { return Cp437ToUtf8(screen.RowText(static_cast<int>(row))); }

// The prompt row with an answer after the prompt: blanked to column 79,
// column 80 untouched.
std::string PromptRow(const Prompt& prompt, std::string_view answer = "") {
  std::string row = std::string(prompt.text) + std::string(answer);
  row.resize(79, ' ');
  return Cp437ToUtf8(row + "x");
}

TEST(ReadBoundedValue, BoundsOfEveryPrompt) {
  struct Case {
    const Prompt* prompt;
    const char* typed;
    bool accepted;
    Single stored;  // when accepted
  };
  const Case cases[] = {
      {&kResistor, "0.5", true, 0.5f},
      {&kResistor, "16400000", true, 16400000.0f},
      {&kResistor, "16400000.4", true, 16400000.0f},  // rounds to the bound
      {&kResistor, "0.49999999", true, 0.5f},         // rounds to the bound
      {&kResistor, "1234", true, 1234.0f},
      {&kResistor, "0.49", false, 0},
      {&kResistor, "16400001", false, 0},
      {&kResistor, "1E39", false, 0},
      {&kResistor, "1E5000", false, 0},
      {&kResistor, "-1234", false, 0},
      {&kResistor, "", false, 0},
      {&kResistor, "abc", false, 0},
      {&kWindow, "0.1", true, 0.100000001490116119384765625f},
      {&kWindow, "5", true, 5.0f},
      {&kWindow, "0.1000000001", true, 0.1f},
      {&kWindow, "0.09", false, 0},
      {&kWindow, "0.05", false, 0},
      {&kWindow, "5.01", false, 0},
      {&kWindow, "-1", false, 0},
      {&kWindow, "", false, 0},
      {&kWindow, "%", false, 0},
      {&kPart1, "0.25", true, 0.25f},
      {&kPart1, "5", true, 5.0f},
      {&kPart1, "4.9999999", true, 5.0f},
      {&kPart1, "0.24", false, 0},
      {&kPart1, "5.01", false, 0},
      {&kPart1, "-0.25", false, 0},
      {&kPart1, "x1", false, 0},
      {&kPart2, "0.25", true, 0.25f},
      {&kPart2, "5", true, 5.0f},
      {&kPart2, "1,5", true, 1.0f},
      {&kPart2, "0.24", false, 0},
      {&kPart2, "5.01", false, 0},
      {&kPart2, "-5", false, 0},
      {&kPart2, "", false, 0},
  };
  const CellScreen filled = FilledScreen();
  for (const Case& c : cases) {
    const Prompt& prompt = *c.prompt;
    SCOPED_TRACE(Cp437ToUtf8(prompt.text) + "<- " + c.typed);
    const Entry entry = Enter(prompt, std::string(c.typed) + "\r");
    if (c.accepted) {
      ASSERT_EQ(entry.outcome, Outcome::kReturned);
      EXPECT_EQ(entry.result, c.stored);
      EXPECT_EQ(Row(entry.screen, prompt.row), PromptRow(prompt, c.typed));
    } else {
      // Asked again on the same row, the old answer erased.
      ASSERT_EQ(entry.outcome, Outcome::kWaitingForInput);
      EXPECT_FALSE(entry.result >= prompt.low && entry.result <= prompt.high);
      EXPECT_EQ(Row(entry.screen, prompt.row), PromptRow(prompt));
    }
    // No other row is written.
    for (int row = 1; row <= CellScreen::kRows; ++row) {
      if (row != static_cast<int>(prompt.row)) {
        EXPECT_EQ(entry.screen.RowText(row), filled.RowText(row)) << row;
      }
    }
  }
}

TEST(ReadBoundedValue, EveryRetryIsOnTheSameRowUntilInRange) {
  VirtualTerminal vt;
  vt.Type("99\r-3\r\r2.5\r");
  Single result = 0;
  const Outcome outcome = vt.Run([&] { ReadBoundedValue(kPart1.text, kPart1.row, kPart1.low, kPart1.high, result); });
  ASSERT_EQ(outcome, Outcome::kReturned);
  EXPECT_EQ(result, 2.5f);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 14), "Tolerance of R1 (0.25 to 5 %) 2.5");
  EXPECT_EQ(vt.Screen().Row(), 15);
  EXPECT_EQ(vt.Screen().Column(), 1);
}

TEST(ReadBoundedValue, OverRangeEntryIsAskedAgainWhateverTheVariableHeld) {
  // At the first prompt of a run the variable is 0; at a later cycle it
  // holds the previous resistor's valid value, which must not pass instead.
  for (const Single before : {0.0f, 1234.0f}) {
    for (const char* typed : {"1E39\r", "-1E39\r", "1E38\r"}) {
      SCOPED_TRACE(std::string(typed) + " with " + std::to_string(before));
      const Entry entry = Enter(kResistor, typed, before);
      EXPECT_EQ(entry.outcome, Outcome::kWaitingForInput);
      EXPECT_NE(entry.result, before);
      EXPECT_EQ(Row(entry.screen, kResistor.row), PromptRow(kResistor));
    }
  }
}

TEST(ReadBoundedValue, RowIsRoundedToNearest) {
  VirtualTerminal vt;
  vt.Type("3\r");
  Single result = 0;
  ASSERT_EQ(vt.Run([&] { ReadBoundedValue(kPart2.text, 15.6f, kPart2.low, kPart2.high, result); }), Outcome::kReturned);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 16), "Tolerance of R2 (0.25 to 5 %) 3");
}

// An entry with the F10 trap armed, as it is after the title screen.
Outcome RunArmed(VirtualTerminal& vt, const Prompt& prompt, Single& result) {
  quitCalls = 0;
  return vt.Run([&] {
    SetKeyHandler(10, RecordQuit);
    EnableKey(10);
    ReadBoundedValue(prompt.text, prompt.row, prompt.low, prompt.high, result);
  });
}

TEST(ReadBoundedValue, F10WhileTypingEndsAfterTheStoreBeforeTheRangeTest) {
  // Out of range, the row would be blanked and asked again had the range
  // test run; in range, the entry would have returned.
  struct Case {
    const char* before;
    const char* after;
    Single stored;
  };
  const Case cases[] = {{"0.0", "5", 0.05f}, {"0.", "5", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + "<F10>" + c.after);
    VirtualTerminal vt;
    vt.Type(c.before).Press(ExtendedKey(scan::kF1 + 9)).Type(c.after).Type("\r");
    Single result = 0;
    EXPECT_EQ(RunArmed(vt, kWindow, result), Outcome::kEnded);
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(result, c.stored);
    EXPECT_EQ(TrimmedRow(vt.Screen(), 12),
              "Nominal tolerance required (0.1 to 5 %) " + std::string(c.before) + c.after);
  }
}

TEST(ReadBoundedValue, BreakDuringTheKeyWaitEndsWithoutClearing) {
  VirtualTerminal vt;
  vt.Type("12").PressBreak().Type("\r");
  Single result = 7;
  const Outcome outcome = RunArmed(vt, kResistor, result);
  EXPECT_EQ(outcome, Outcome::kEnded);
  EXPECT_EQ(quitCalls, 0);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 10), "Resistor (0.5 to 16400000 Ω) 12");
}

// A value given whole (the command line) is the value the prompt stores for
// the same text typed, or nothing where the prompt would drop part of it.
TEST(ValueOfText, TheNumberThePromptStoresButOnlyForAWholeNumber) {
  struct Case {
    const char* text;
    bool whole;
  };
  const Case cases[] = {
      {"4700", true},
      {"4.7E3", true},
      {"4.7D3", true},
      {" 12.5 ", true},
      {"&H10", true},
      {"&HFFFF", true},  // -1
      {"-2", true},
      {"0.1", true},
      {"1E", true},
      {"1E39", true},  // beyond the single range: infinite, outside every range
      {"1234567890123456789", true},
      {"0.679365307092666626", true},
      {"4.7k", false},
      {"1,5", false},
      {"1.2.3", false},
      {"12 5", false},
      {"abc", false},
      {"", false},
      {"-", false},
      {".", false},
      // Past a limit of the reading: the number the limit gives.
      {"1E5000", true},
      {"1E-5000", true},
      {"&H10000000000000000", true},
      {"&", false},
      {"&H", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    const std::optional<Single> value = ValueOfText(c.text);
    ASSERT_EQ(value.has_value(), c.whole);
    if (c.whole) {
      EXPECT_EQ(*value, Enter(kResistor, std::string(c.text) + "\r").result);
    }
  }
}

// The program's four prompts are the ones these tests write out.
TEST(ValueOfText, TheRangesAreThePrompts) {
  const Prompt* const prompts[] = {&kResistor, &kWindow, &kPart1, &kPart2};
  for (std::size_t k = 0; k < kRequestPrompts.size(); ++k) {
    EXPECT_EQ(kRequestPrompts[k].prompt, prompts[k]->text);
    EXPECT_EQ(kRequestPrompts[k].row, prompts[k]->row);
    EXPECT_EQ(kRequestPrompts[k].low, prompts[k]->low);
    EXPECT_EQ(kRequestPrompts[k].high, prompts[k]->high);
    EXPECT_TRUE(WithinRange(kRequestPrompts[k], prompts[k]->low));
    EXPECT_TRUE(WithinRange(kRequestPrompts[k], prompts[k]->high));
    EXPECT_FALSE(WithinRange(kRequestPrompts[k], std::nextafter(prompts[k]->low, 0.0f)));
    EXPECT_FALSE(WithinRange(kRequestPrompts[k], std::nextafter(prompts[k]->high, 1e30f)));
  }
}

}  // namespace
}  // namespace pairohm
