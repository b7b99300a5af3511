/*
 * Types scripted keys into a virtual terminal and checks what ReadNumber makes of them: the value,
 * the cells shown, the cursor and how the run ended. TypeAt and TypeAfterPrompt queue the whole
 * script, run a small program that places the cursor and reads one number, then collect the
 * results in a Typing. A script without Enter leaves the read pending and ends as
 * kWaitingForInput, so a line can be examined in the middle of an edit. The tests for Break and
 * F10 drive the terminal directly, because they need more than a list of keys.
 */
#include "console/numbers/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/keys.h"
#include "support/recorded_quit.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using Outcome = VirtualTerminal::Outcome;

const KeyValue kLeft = Key("Left");
const KeyValue kRight = Key("Right");
const KeyValue kF10 = Key("F10");

struct Typing {
  Outcome outcome = Outcome::kReturned;
  // No script here types -99, so a read that never returned can be told from one that gave 0.
  Extended value = -99;
  CellScreen screen;
};

// Types the keys at `row`, `column` and reads one number there.
Typing TypeAt(int row, int column, const std::vector<KeyValue>& keys, VirtualTerminal& vt,
              const CellScreen& initial = CellScreen{}) {
  // The script has to be complete before Run starts, because the read inside it takes its keys
  // from this queue.
  for (const KeyValue& key : keys) vt.Press(key);
  Typing typing;
  typing.outcome = vt.Run(
      [&] {
        MoveCursor(row, column);
        typing.value = ReadNumber();
      },
      initial);
  typing.screen = vt.Screen();
  return typing;
}

// The prompt fills columns 1 to 7 of row 10, so the first typed character lands in column 8. It
// also serves as a guard: a Backspace or ESC that erased too far would damage it.
Typing TypeAfterPrompt(const std::vector<KeyValue>& keys, VirtualTerminal& vt) {
  for (const KeyValue& key : keys) vt.Press(key);
  Typing typing;
  typing.outcome = vt.Run([&] {
    MoveCursor(10, 1);
    PutText("Value? ");
    typing.value = ReadNumber();
  });
  typing.screen = vt.Screen();
  return typing;
}

TEST(ReadNumber, EditingAndWhatTheLineGives) {
  struct Case {
    const char* name;
    std::vector<KeyValue> keys;
    Extended value;
    std::string shown;  // row 10 after Enter
  };
  // The ESC literals are split because a hex escape takes in every hex digit that follows, so
  // "\x1b7" would be a single character. Extended(47) / 10 keeps the expected 4.7 at extended
  // precision; a plain 4.7 would already be rounded to double.
  const Case cases[] = {
      {"Backspace removes the last", Keys({"12\b5\r"}), 15, "Value? 15"},
      {"Left is Backspace", Keys({"12", kLeft, "5\r"}), 15, "Value? 15"},
      {"ESC erases the line",
       Keys({"12\x1b"
             "7\r"}),
       7, "Value? 7"},
      {"Backspace on an empty line keeps the prompt", Keys({"\b\b7\r"}), 7, "Value? 7"},
      {"ESC on an empty line keeps the prompt",
       Keys({"\x1b\x1b"
             "3\r"}),
       3, "Value? 3"},
      {"Enter alone", Keys({"\r"}), 0, "Value?"},
      {"the rest of the line is dropped", Keys({"4.7k,9\r"}), Extended(47) / 10, "Value? 4.7k,9"},
      {"leading blanks", Keys({"  -2\r"}), -2, "Value?   -2"},
      {"radix form", Keys({"&HFFFF\r"}), -1, "Value? &HFFFF"},
      {"a control character is stored and shown as its glyph", Keys({"1\t2\r"}), 1, "Value? 1○2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new terminal for each case keeps keys and screen contents from carrying over into the
    // next.
    VirtualTerminal vt;
    const Typing typed = TypeAfterPrompt(c.keys, vt);
    ASSERT_EQ(typed.outcome, Outcome::kReturned);
    EXPECT_EQ(typed.value, c.value);
    EXPECT_EQ(TrimmedRow(typed.screen, 10), c.shown);
    // Enter is not echoed; the cursor goes to column 1 of the next row.
    EXPECT_EQ(typed.screen.Row(), 11);
    EXPECT_EQ(typed.screen.Column(), 1);
  }
}

// The cells after the prompt are '1' in column 8, character 0 in column 9 and '2' in column 10.
// The zero is part of the line and ends the number, so the value is 1 and not 12.
TEST(ReadNumber, OtherTwoByteKeysAreABlankCharacterZero) {
  VirtualTerminal vt;
  const Typing typed = TypeAfterPrompt(Keys({"1", kRight, "2\r"}), vt);
  EXPECT_EQ(typed.value, 1);
  EXPECT_EQ(typed.screen.At(10, 9).ch, 0);
  EXPECT_EQ(typed.screen.At(10, 10).ch, '2');
}

// From column 75 the digits 1 to 6 fill the row and 7890 goes to row 11. Five Backspaces remove 0,
// 9, 8, 7 and 6, the last of them back on row 10, and the 9 then takes column 80.
TEST(ReadNumber, LineLongerThanTheRowContinuesAndErasesBackAcrossIt) {
  VirtualTerminal vt;
  const Typing typed = TypeAt(10, 75, Keys({"1234567890\b\b\b\b\b9\r"}), vt);
  ASSERT_EQ(typed.outcome, Outcome::kReturned);
  EXPECT_EQ(typed.value, 123459);
  EXPECT_EQ(typed.screen.RowText(10).substr(74), "123459");
  EXPECT_EQ(TrimmedRow(typed.screen, 11), "");
}

// The 3 lands in column 1 of row 11. The first Backspace removes it, the second has to step back
// to row 10 to remove the 2, and the cursor stays on that freed cell.
TEST(ReadNumber, BackspaceAtColumnOneErasesColumn80Above) {
  VirtualTerminal vt;
  const Typing typed = TypeAt(10, 79, Keys({"123\b\b"}), vt);
  ASSERT_EQ(typed.outcome, Outcome::kWaitingForInput);
  EXPECT_EQ(typed.screen.At(10, 79).ch, '1');
  EXPECT_EQ(typed.screen.At(10, 80).ch, ' ');
  EXPECT_EQ(typed.screen.At(11, 1).ch, ' ');
  EXPECT_EQ(typed.screen.Row(), 10);
  EXPECT_EQ(typed.screen.Column(), 80);
}

TEST(ReadNumber, ErasingTheBottomRightCellIsExact) {
  CellScreen initial;
  // A scroll would push this text out of row 1, which makes it the marker for the check below.
  initial.PutText("top");
  struct Case {
    const char* name;
    std::vector<KeyValue> keys;
    std::string bottomRight;  // columns 78-80 of row 25
    int cursorColumn;
  };
  // Neither script has an Enter, which would move the cursor on from the bottom row. After a
  // character in column 80 the cursor is expected at column 1, still on row 25.
  const Case cases[] = {
      {"retyped over the erased cell", Keys({"123\b4"}), "124", 1},
      {"all erased, cursor where the line began", Keys({"123\b\b\b"}), "   ", 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualTerminal vt;
    const Typing typed = TypeAt(25, 78, c.keys, vt, initial);
    ASSERT_EQ(typed.outcome, Outcome::kWaitingForInput);
    EXPECT_EQ(typed.screen.RowText(25).substr(77), c.bottomRight);
    EXPECT_EQ(TrimmedRow(typed.screen, 1), "top");  // nothing scrolled
    EXPECT_EQ(typed.screen.Row(), 25);
    EXPECT_EQ(typed.screen.Column(), c.cursorColumn);
  }
}

TEST(ReadNumber, AtMost255CharactersButEditingKeysStillWork) {
  VirtualTerminal vt;
  // The 256th '1' is refused, Backspace removes the 255th and the 2 takes its place.
  const Typing typed = TypeAt(1, 1, Keys({std::string(256, '1'), "\b2\r"}), vt);
  ASSERT_EQ(typed.outcome, Outcome::kReturned);
  // 255 characters: three full rows and 15 on the fourth.
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(typed.screen.RowText(row), std::string(80, '1'));
  EXPECT_EQ(TrimmedRow(typed.screen, 4), std::string(14, '1') + "2");
  // 254 ones and a 2: the first 18 digits, scaled by the other 237.
  EXPECT_GT(typed.value, 1.1e254);
  // A 255-digit number starting 1.11 is about 1.11E254; one digit more or less would miss these
  // bounds by a factor of ten.
  EXPECT_LT(typed.value, 1.2e254);
}

TEST(ReadNumber, CursorIsVisibleOnlyWhileWaitingForKeys) {
  VirtualTerminal waiting;
  const Typing typing = TypeAfterPrompt(Keys({"12"}), waiting);
  ASSERT_EQ(typing.outcome, Outcome::kWaitingForInput);
  EXPECT_TRUE(waiting.CursorVisibleAtEnd());
  EXPECT_EQ(waiting.Presented().Row(), 10);
  EXPECT_EQ(waiting.Presented().Column(), 10);
  EXPECT_EQ(TrimmedRow(waiting.Presented(), 10), "Value? 12");

  VirtualTerminal done;
  const Typing typed = TypeAfterPrompt(Keys({"12\r"}), done);
  ASSERT_EQ(typed.outcome, Outcome::kReturned);
  EXPECT_FALSE(done.CursorVisibleAtEnd());
}

TEST(ReadNumber, BreakDuringTheKeyWaitEndsWithoutClearing) {
  VirtualTerminal vt;
  // The 3 and Enter are queued behind Break and must stay unread: the value keeps its marker and
  // the row shows only 12.
  vt.Type("12").PressBreak().Type("3\r");
  Extended value = -99;
  const Outcome outcome = vt.Run([&] {
    MoveCursor(10, 1);
    PutText("Value? ");
    value = ReadNumber();
  });
  EXPECT_EQ(outcome, Outcome::kEnded);
  EXPECT_EQ(value, -99);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 10), "Value? 12");
}

TEST(ReadNumber, ArmedF10IsConsumedAndNeverRunsTheHandler) {
  // The counter is shared with the handler and outlives a single test, so it is cleared first.
  quitCalls = 0;
  VirtualTerminal vt;
  vt.Type("1").Press(kF10).Type("2\r");
  Extended value = -99;
  int callsAtReturn = -1;
  const Outcome outcome = vt.Run([&] {
    SetKeyHandler(10, RecordQuit);
    EnableKey(10);
    MoveCursor(10, 1);
    PutText("Value? ");
    value = ReadNumber();
    // The count is taken before CheckEvents, which runs the handler and ends the program. Starting
    // from -1, a 0 here also proves that the read returned.
    callsAtReturn = quitCalls;
    CheckEvents();  // the next statement boundary takes it
  });
  EXPECT_EQ(outcome, Outcome::kEnded);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(callsAtReturn, 0);
  EXPECT_EQ(quitCalls, 1);
  EXPECT_EQ(TrimmedRow(vt.Screen(), 10), "Value? 12");
}

}  // namespace
}  // namespace pairohm
