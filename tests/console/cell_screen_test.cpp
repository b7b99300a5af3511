/*
 * Checks how the 25 by 80 character grid places text, moves its cursor and colours its cells. The
 * tests share no state: each builds its own screen, puts the cursor or colours in place, makes one
 * or a few writes, then reads cells, rows and cursor back. Rows and columns count from 1. Much of
 * it turns on what happens at the right edge and on the bottom row, where a write may wrap, scroll
 * or leave a line break owed.
 */
#include "console/cell_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace pairohm {
namespace {

std::string Fill(int n, char c = 'x') { return std::string(n, c); }

// A non-empty text here must begin with x, because the loop looks for that glyph at the landing
// cell.
struct CursorCase {
  const char* name;
  int row, column;   // start
  std::string text;  // PutText
  bool thenEndLine;
  int endRow, endColumn;      // cursor afterwards
  int firstRow, firstColumn;  // where the first character landed
};

// Text too long for the rest of the row starts on the next one, unless it is longer than a whole
// row. From column 79 two cells remain: three characters move down and end at column 4, while 81
// put two on row 10 and 79 on row 11, leaving the cursor at column 80.
TEST(CellScreen, PutTextFitRuleAndWrapping) {
  const CursorCase cases[] = {
      {"79 at column 1 stays on the row", 10, 1, Fill(79), false, 10, 80, 10, 1},
      {"79 then EndLine leaves no empty row", 10, 1, Fill(79), true, 11, 1, 10, 1},
      {"80 at column 1 moves to the next row", 10, 1, Fill(80), false, 11, 1, 10, 1},
      {"80 then EndLine leaves one empty row", 10, 1, Fill(80), true, 12, 1, 10, 1},
      {"abc at column 79 starts on the next row", 10, 79, "xyz", false, 11, 4, 11, 1},
      {"81 at column 79 wraps from column 79", 10, 79, Fill(81), false, 11, 80, 10, 79},
      {"empty text changes nothing", 10, 79, "", false, 10, 79, 10, 79},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    CellScreen screen;
    screen.Clear();
    ASSERT_TRUE(screen.MoveCursor(c.row, c.column));
    screen.PutText(c.text);
    if (c.thenEndLine) screen.EndLine();
    EXPECT_EQ(screen.Row(), c.endRow);
    EXPECT_EQ(screen.Column(), c.endColumn);
    if (!c.text.empty()) {
      EXPECT_EQ(screen.At(c.firstRow, c.firstColumn).ch, 'x');
    }
  }
}

// Filling the last cell must not scroll at once, or a full-screen picture would lose its top row.
// The scroll waits for the next write.
TEST(CellScreen, BottomRightCellLeavesBreakPending) {
  CellScreen screen;
  screen.Clear();
  screen.MoveCursor(1, 1);
  screen.PutText("top");
  screen.MoveCursor(25, 80);
  screen.PutText("z");
  EXPECT_TRUE(screen.LineBreakPending());
  EXPECT_EQ(screen.At(1, 1).ch, 't');  // not scrolled yet
  EXPECT_EQ(screen.At(25, 80).ch, 'z');

  // A copy lets both ways out of the pending state be tried from the same screen.
  CellScreen moved = screen;
  moved.MoveCursor(1, 1);  // drops the pending break
  EXPECT_FALSE(moved.LineBreakPending());
  EXPECT_EQ(moved.At(1, 1).ch, 't');
  EXPECT_EQ(moved.At(25, 80).ch, 'z');

  screen.PutText("next");  // scrolls first, then writes on row 25
  EXPECT_EQ(screen.At(1, 1).ch, ' ');
  EXPECT_EQ(screen.At(24, 80).ch, 'z');
  EXPECT_EQ(screen.RowText(25).substr(0, 5), "next ");
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Column(), 5);
}

// Unlike a filled last cell, an explicit line end on row 25 scrolls immediately and leaves a blank
// row.
TEST(CellScreen, EndLineOnBottomRowScrolls) {
  CellScreen screen;
  screen.Clear();
  screen.PutText("first");
  screen.MoveCursor(25, 1);
  screen.PutText("last");
  screen.EndLine();
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(screen.RowText(24).substr(0, 4), "last");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
}

// A target left of the cursor is reached on the next row: from column 80 to 79, the 78 spaces
// cover columns 1 to 78 of row 6.
TEST(CellScreen, PadToColumn) {
  struct Case {
    int startColumn, padTo;
    int endRow, endColumn, spaces;
  } cases[] = {
      {1, 79, 5, 79, 78},  {1, 14, 5, 14, 13}, {79, 79, 5, 79, 0},
      {80, 79, 6, 79, 78}, {1, 94, 5, 14, 13},  // 94 is column 14 modulo 80
      {5, 300, 6, 1, 0},                        // out of 1-256: column 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.startColumn << " to " << c.padTo);
    CellScreen screen;
    screen.SetColors(7, 0);
    screen.Clear();
    for (int r = 1; r <= 25; ++r) {
      screen.MoveCursor(r, 1);
      // Row 25 gets one dot fewer, so the bottom right cell stays unwritten and no break is left
      // pending.
      screen.PutText(std::string(r == 25 ? 79 : 80, '.'));
    }
    screen.MoveCursor(5, c.startColumn);
    // Swapped colours give attribute 0x70 against the dots' 7, so cells written by the padding can
    // be counted apart from those merely skipped.
    screen.SetColors(0, 7);
    screen.PadToColumn(c.padTo);
    EXPECT_EQ(screen.Row(), c.endRow);
    EXPECT_EQ(screen.Column(), c.endColumn);
    int written = 0;
    for (int r = 5; r <= 6; ++r)
      for (int col = 1; col <= 80; ++col) written += screen.At(r, col).attr == 0x70;
    EXPECT_EQ(written, c.spaces);
  }
}

// Foregrounds 16 to 31 set the top bit: 23 gives 7 + 128 = 135. Background 12 keeps only its low
// three bits, so 5 on 12 gives 4 x 16 + 5 = 0x45.
TEST(CellScreen, SetColorsAndClearUseTheAttribute) {
  struct Case {
    int foreground, background;
    bool valid;
    int attribute;  // starting from 7
  } cases[] = {
      {7, 0, true, 7},       {15, 0, true, 15}, {23, 0, true, 135},  {0, 7, true, 112}, {5, 12, true, 0x45},
      {32, 0, false, 7},     {-1, 0, false, 7}, {12, 16, false, 12},  // the foreground is taken, the background refused
      {20, -1, false, 0x84},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.foreground << " on " << c.background);
    CellScreen screen;
    EXPECT_EQ(screen.SetColors(c.foreground, c.background), c.valid);
    EXPECT_EQ(screen.Attribute(), c.attribute);
  }

  // Colours set before clearing must survive it and fill the blank cells, first and last alike.
  CellScreen screen;
  screen.SetColors(0, 7);
  screen.PutText("x");
  screen.Clear();
  EXPECT_EQ(screen.At(1, 1), (Cell{' ', 112}));
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', 112}));
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(screen.Attribute(), 112);
}

TEST(CellScreen, MoveCursorRejectsCellsOffTheScreen) {
  CellScreen screen;
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    EXPECT_FALSE(screen.MoveCursor(row, column)) << row << "," << column;
  }
  EXPECT_TRUE(screen.MoveCursor(25, 80));
}

// The 161 characters exceed a row, so they wrap from column 1. Two scrolls lift the first 80 from
// row 25 to row 23.
TEST(CellScreen, LongTextOnBottomRowScrollsAsItGoes) {
  CellScreen screen;
  screen.Clear();
  screen.MoveCursor(25, 1);
  screen.PutText(std::string(80, 'a') + std::string(80, 'b') + "c");
  EXPECT_EQ(screen.RowText(23), std::string(80, 'a'));
  EXPECT_EQ(screen.RowText(24), std::string(80, 'b'));
  EXPECT_EQ(screen.At(25, 1).ch, 'c');
  EXPECT_FALSE(screen.LineBreakPending());
}

}  // namespace
}  // namespace pairohm
