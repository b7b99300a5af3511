// The terminal's output: the rule that decides what the end erases.
#include "terminal/shared_terminal.h"

#include <gtest/gtest.h>

namespace pairohm {
namespace {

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

}  // namespace
}  // namespace pairohm
