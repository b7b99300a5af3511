// The terminal's stateless helpers that decide what is written to it.
#include "terminal/terminal_io.h"

#include <gtest/gtest.h>

namespace pairohm {
namespace {

// rxvt-unicode ignores OSC 112: the cursor is set to the foreground colour
// that COLORFGBG names, but only from a palette index it really holds.
TEST(UsersCursorColour, Osc112AndTheForegroundThatColorfgbgNames) {
  struct Case {
    const char* colorfgbg;
    const char* expected;
  };
  const Case cases[] = {
      {"0;default;15", "\x1b]112\a\x1b]12;0\a"},   // urxvt's default colours
      {"15;default;0", "\x1b]112\a\x1b]12;15\a"},  // urxvt -fg white -bg black
      {"7;0", "\x1b]112\a\x1b]12;7\a"},
      {"255;0", "\x1b]112\a\x1b]12;255\a"},
      {nullptr, "\x1b]112\a"},
      {"", "\x1b]112\a"},
      {"default;default;0", "\x1b]112\a"},
      {"256;0", "\x1b]112\a"},
      {"-1;0", "\x1b]112\a"},
      {"7x;0", "\x1b]112\a"},
      {"7\a\x1b]2;title;0", "\x1b]112\a"},  // nothing of the variable is written but a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colorfgbg ? c.colorfgbg : "(unset)");
    EXPECT_EQ(UsersCursorColour(c.colorfgbg), c.expected);
  }
}

// The shell's rows after the end are erased in the terminal's colours only
// where the program left nothing: a cleared screen, the row under a prompt
// bar; not above a page's status line (a break during a search pass).
TEST(ShellRowsBlank, FromTheRowTheShellGoesOnIn) {
  struct Case {
    const char* name;
    bool inverse;  // cleared in colours 0 on 7
    int textRow;   // one text, "x", in column 80 of this row; 0 for none
    int row, column;
    bool blank;
  };
  const Case cases[] = {
      {"cleared", false, 0, 1, 1, true},
      {"cleared in colours 0 on 7", true, 0, 1, 1, true},
      {"under the bar", false, 24, 24, 80, true},
      {"text on the cursor's row, cursor in column 1", false, 12, 12, 1, false},
      {"text on the cursor's row, cursor after column 1", false, 12, 12, 5, true},
      {"text on the next row", false, 13, 12, 5, false},
      {"status line below", false, 24, 9, 1, false},
      {"cursor on the last row", false, 25, 25, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellScreen screen;
    if (c.inverse) screen.SetColors(0, 7);
    screen.Clear();
    if (c.textRow > 0) {
      screen.MoveCursor(c.textRow, 80);
      screen.PutText("x");
    }
    screen.MoveCursor(c.row, c.column);
    EXPECT_EQ(ShellRowsBlank(screen), c.blank);
  }
}

TEST(IsRxvt, ByTerm) {
  EXPECT_TRUE(IsRxvt("rxvt-unicode-256color"));
  EXPECT_TRUE(IsRxvt("rxvt"));
  EXPECT_FALSE(IsRxvt("xterm-256color"));
  EXPECT_FALSE(IsRxvt(nullptr));
}

}  // namespace
}  // namespace pairohm
