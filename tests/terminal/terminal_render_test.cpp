#include "terminal/terminal_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"
#include "console/cp437.h"
#include "flow/driver.h"
#include "search/program_data.h"
#include "support/mini_terminal.h"
#include "support/recorded_session.h"
#include "support/utf8.h"

namespace pairohm {
namespace {

::testing::AssertionResult ShowsScreen(const MiniTerminal& term, const CellScreen& screen) {
  const std::string difference = DifferenceFrom(term, screen);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << difference;
}

void Put(CellScreen& screen, int row, int column, std::uint8_t attribute, std::string_view text) {
  screen.MoveCursor(row, column);
  screen.SetAttribute(attribute);
  screen.PutText(text);
}

CellScreen BlankScreen(std::uint8_t attribute = 7) {
  CellScreen screen;
  screen.SetAttribute(attribute);
  screen.Clear();
  return screen;
}

// Random cells, one in four in a random attribute, one in three a random code.
CellScreen RandomScreen(std::mt19937& random) {
  CellScreen screen;
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      if (r == CellScreen::kRows && c == CellScreen::kColumns) continue;  // would leave a line break pending
      const char ch = static_cast<char>(random() % 3 == 0 ? random() : ' ');
      Put(screen, r, c, static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 7), std::string_view(&ch, 1));
    }
  }
  return screen;
}

// A screen like the program's: rows of text and blank runs in a few
// attributes, some rows blank, some bars; made from the one before by
// changing some of its rows, so that the renderer meets long unchanged runs,
// short gaps, blanks over text and text over blanks.
CellScreen RandomPage(std::mt19937& random, const CellScreen& before) {
  static constexpr std::uint8_t kAttributes[] = {0x07, 0x0F, 0x87, 0x70, 0x1E};
  CellScreen screen = before;
  if (random() % 8 == 0) screen = BlankScreen(kAttributes[random() % 5]);
  const int changes = 1 + static_cast<int>(random() % 25);
  for (int k = 0; k < changes; ++k) {
    const int row = 1 + static_cast<int>(random() % CellScreen::kRows);
    const std::uint8_t attribute = kAttributes[random() % 5];
    switch (random() % 4) {
      case 0:  // a whole row blank
        Put(screen, row, 1, attribute, std::string(row == CellScreen::kRows ? 79 : 80, ' '));
        break;
      case 1: {  // a run of text or blanks somewhere in it
        const int column = 1 + static_cast<int>(random() % CellScreen::kColumns);
        const int length = 1 + static_cast<int>(random() % (CellScreen::kColumns + 1 - column));
        std::string text(length, ' ');
        if (random() % 2) {
          for (char& ch : text) ch = static_cast<char>(random() % 5 == 0 ? ' ' : "a1.\xC4\xDB\xEA"[random() % 6]);
        }
        if (row == CellScreen::kRows && column + length - 1 == CellScreen::kColumns) text.pop_back();
        if (!text.empty()) Put(screen, row, column, attribute, text);
        break;
      }
      case 2: {  // one cell
        const int column = 1 + static_cast<int>(random() % (row == CellScreen::kRows ? 79 : 80));
        const char ch = static_cast<char>(random());
        Put(screen, row, column, attribute, std::string_view(&ch, 1));
        break;
      }
      default:  // the same row in another attribute
        for (int c = 1; c <= CellScreen::kColumns; ++c) {
          if (row == CellScreen::kRows && c == CellScreen::kColumns) break;
          const char ch = static_cast<char>(screen.At(row, c).ch);
          Put(screen, row, c, attribute, std::string_view(&ch, 1));
        }
    }
  }
  screen.MoveCursor(1 + static_cast<int>(random() % CellScreen::kRows),
                    1 + static_cast<int>(random() % CellScreen::kColumns));
  return screen;
}

// The final bytes of the CSI sequences in a frame, with 'r' for each
// carriage return: which sequences it used.
std::string SequencesOf(std::string_view frame) {
  std::string finals;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] == '\r') finals += 'r';
    if (frame[i] != '\x1b') continue;
    i += 2;
    while (i < frame.size() &&
           (std::isdigit(static_cast<unsigned char>(frame[i])) || frame[i] == ';' || frame[i] == '?'))
      ++i;
    if (i < frame.size()) finals += frame[i];
  }
  return finals;
}

std::string Render(TerminalRenderer& renderer, const CellScreen& screen, bool cursorVisible = false) {
  std::string out;
  renderer.Render(screen, cursorVisible, out);
  return out;
}

TEST(TerminalRender, PcColoursToSgr) {
  struct Case {
    const char* name;
    std::uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {
      {"normal 7 on 0", 0x07, "\x1b[0;37;40m"},
      {"bar 0 on 7", 0x70, "\x1b[0;30;47m"},
      {"bright white 15 on 0", 0x0F, "\x1b[0;97;40m"},
      {"blinking 7 on 0", 0x87, "\x1b[0;37;40;5m"},
      {"blue is ANSI 4", 0x01, "\x1b[0;34;40m"},
      {"red is ANSI 1", 0x04, "\x1b[0;31;40m"},
      {"cyan is ANSI 6", 0x03, "\x1b[0;36;40m"},
      {"brown is ANSI 3", 0x06, "\x1b[0;33;40m"},
      {"dark grey is bright black", 0x08, "\x1b[0;90;40m"},
      {"light blue", 0x09, "\x1b[0;94;40m"},
      {"light red", 0x0C, "\x1b[0;91;40m"},
      {"yellow", 0x0E, "\x1b[0;93;40m"},
      {"blue background", 0x10, "\x1b[0;30;44m"},
      {"red background", 0x40, "\x1b[0;30;41m"},
      {"brown background", 0x60, "\x1b[0;30;43m"},
      {"blinking yellow on magenta", 0xDE, "\x1b[0;93;45;5m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AttributeSgr(c.attribute), c.sgr) << c.name;
  }
}

TEST(TerminalRender, Cp437Glyphs) {
  struct Case {
    std::uint8_t code;
    const char* utf8;
  };
  const Case cases[] = {
      {0, " "},   {1, "☺"},   {2, "☻"},   {3, "♥"},   {7, "•"},   {8, "◘"},   {9, "○"},
      {10, "◙"},  {13, "♪"},  {26, "→"},  {27, "←"},  {30, "▲"},  {31, "▼"},  {32, " "},
      {65, "A"},  {127, "⌂"}, {128, "Ç"}, {176, "░"}, {179, "│"}, {196, "─"}, {201, "╔"},
      {205, "═"}, {219, "█"}, {220, "▄"}, {223, "▀"}, {234, "Ω"}, {241, "±"}, {255, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlyphUtf8(c.code), c.utf8) << "code " << int(c.code);
  }
  // 176 to 223 are the shades, box-drawing characters and blocks.
  for (int code = 176; code <= 223; ++code) {
    const std::string_view glyph = GlyphUtf8(static_cast<std::uint8_t>(code));
    std::size_t i = 0;
    const long cp = DecodeUtf8(glyph, i);
    EXPECT_TRUE(cp >= 0x2500 && cp <= 0x259F && i == glyph.size()) << "code " << code;
  }
}

TEST(TerminalRender, FirstRenderDrawsEveryCellAndDiffsFollow) {
  std::mt19937 random(437);
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  for (int step = 0; step < 20; ++step) {
    const CellScreen screen = RandomScreen(random);
    term.Feed(Render(renderer, screen));
    ASSERT_TRUE(ShowsScreen(term, screen)) << "after step " << step;
    EXPECT_FALSE(term.CursorShown());
  }
}

// Screens like the program's, one after the other, with the cursor shown or
// not: whatever mix of erases, moves and rewrites the renderer picks, the
// terminal shows exactly the cells, and an unchanged screen costs nothing.
TEST(TerminalRender, RandomPageSequencesEndAsTheScreen) {
  std::mt19937 random(1000);
  for (int run = 0; run < 40; ++run) {
    TerminalRenderer renderer;
    MiniTerminal term(25, 80);
    CellScreen screen = RandomScreen(random);
    for (int step = 0; step < 30; ++step) {
      screen = RandomPage(random, screen);
      const bool cursorVisible = random() % 3 == 0;
      term.Feed(Render(renderer, screen, cursorVisible));
      ASSERT_TRUE(ShowsScreen(term, screen)) << "run " << run << " step " << step;
      if (cursorVisible) {
        ASSERT_TRUE(term.CursorShown());
        ASSERT_EQ(term.Row(), screen.Row());
        ASSERT_EQ(term.Column(), screen.Column());
      }
      ASSERT_EQ(Render(renderer, screen, cursorVisible), "") << "the same screen again";
    }
  }
}

// A terminal without back-colour erase (GNU screen by default) blanks what it
// erases in its default colours: the same kind of screens, on such a model,
// on the program's own size and on a larger terminal, come out whole.
TEST(TerminalRender, WithoutBackColourEraseEveryBlankIsWritten) {
  std::mt19937 random(2000);
  for (const auto& [rows, columns] : {std::pair{25, 80}, std::pair{30, 90}}) {
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + ", run " + std::to_string(run));
      TerminalRenderer renderer;
      renderer.SetBackColourErase(false);
      renderer.Resize(rows, columns);
      MiniTerminal term(rows, columns, false);
      CellScreen screen = RandomScreen(random);
      for (int step = 0; step < 30; ++step) {
        screen = step == 10 ? BlankScreen() : RandomPage(random, screen);
        term.Feed(Render(renderer, screen, random() % 3 == 0));
        ASSERT_TRUE(ShowsScreen(term, screen)) << "step " << step;
      }
    }
  }
}

// Each way of reaching and drawing cells, against the model: the frame must
// use the sequence named, and the terminal must show the screen after it.
TEST(TerminalRender, EveryStrategyShowsTheScreen) {
  struct Case {
    const char* name;
    void (*before)(CellScreen&);
    void (*after)(CellScreen&);
    std::string_view sequences;  // in the order sent; 'r' a carriage return
    std::string_view contains;
    std::size_t atMostBytes;
  };
  const Case cases[] = {
      {"a row of text blanked: erase to the end of the line",
       [](CellScreen& s) { Put(s, 5, 1, 7, "some text on the row, long enough that erasing wins"); },
       [](CellScreen& s) { Put(s, 5, 1, 7, std::string(80, ' ')); }, "rK", "\x1b[K", 10},
      {"a blank run inside a row: erase characters",
       [](CellScreen& s) { Put(s, 6, 1, 7, "left part ........................................ right"); },
       [](CellScreen& s) { Put(s, 6, 11, 7, std::string(40, ' ')); }, "GX", "\x1b[42X", 16},
      {"a bar blanked takes the bar's background, not the cell after it",
       [](CellScreen& s) {
         Put(s, 24, 1, 0x70, " Press spacebar to continue or <F10> to quit." + std::string(34, ' '));
       },
       [](CellScreen& s) { Put(s, 24, 1, 0x70, std::string(79, ' ')); }, "rX", "\r\x1b[46X", 16},
      {"the whole screen cleared: erase the screen",
       [](CellScreen& s) {
         for (int r = 1; r <= 20; ++r) Put(s, r, 1, 0x0F, "Row of bright text that goes away");
       },
       [](CellScreen& s) { s = BlankScreen(); }, "J", "\x1b[2J", 16},
      {"a cell on the row below: a relative move", [](CellScreen& s) { Put(s, 10, 40, 7, "x"); },
       [](CellScreen& s) {
         Put(s, 10, 40, 7, "xy");
         Put(s, 11, 41, 7, "z");
       },
       "DB", "\x1b[D\x1b[B", 12},
      {"a far cell on the same row: the column alone", [](CellScreen& s) { Put(s, 12, 2, 7, "a"); },
       [](CellScreen& s) {
         Put(s, 12, 1, 7, "b");
         Put(s, 12, 70, 7, "c");
       },
       "rG", "\x1b[70G", 12},
      {"the start of the next row: carriage return", [](CellScreen& s) { Put(s, 14, 70, 7, "end"); },
       [](CellScreen& s) {
         Put(s, 14, 70, 7, "END");
         Put(s, 15, 1, 7, "start");
       },
       "DrB", "\r\x1b[B", 20},
      {"a gap of one unchanged cell: written again instead of a move",
       [](CellScreen& s) { Put(s, 16, 1, 7, "abcdef"); }, [](CellScreen& s) { Put(s, 16, 1, 7, "AbCdEf"); }, "r",
       "\rAbCdEf", 12},
      {"only the colour of text changes: the parts of SGR that change",
       [](CellScreen& s) { Put(s, 18, 1, 7, "Required"); }, [](CellScreen& s) { Put(s, 18, 1, 0x0F, "Required"); },
       "rm", "\x1b[97m", 16},
      {"the last column, then the next row", [](CellScreen& s) { Put(s, 20, 1, 7, "q"); },
       [](CellScreen& s) {
         Put(s, 20, 80, 7, "Z");
         Put(s, 21, 80, 7, "Y");
       },
       "GGB", "\x1b[80G\x1b[B", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellScreen screen = BlankScreen();
    c.before(screen);
    TerminalRenderer renderer;
    MiniTerminal term(25, 80);
    term.Feed(Render(renderer, screen));
    ASSERT_TRUE(ShowsScreen(term, screen));
    c.after(screen);
    const std::string frame = Render(renderer, screen);
    term.Feed(frame);
    EXPECT_TRUE(ShowsScreen(term, screen));
    EXPECT_EQ(SequencesOf(frame), c.sequences) << "frame: " << testing::PrintToString(frame);
    EXPECT_NE(frame.find(c.contains), std::string::npos) << "frame: " << testing::PrintToString(frame);
    EXPECT_LE(frame.size(), c.atMostBytes) << "frame: " << testing::PrintToString(frame);
  }
}

TEST(TerminalRender, DiffIsMinimal) {
  CellScreen screen = BlankScreen();
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  term.Feed(Render(renderer, screen));

  EXPECT_EQ(Render(renderer, screen), "") << "an unchanged screen sends nothing";

  screen.MoveCursor(5, 10);
  screen.PutText("x");
  std::string frame = Render(renderer, screen);
  term.Feed(frame);
  EXPECT_TRUE(ShowsScreen(term, screen));
  EXPECT_LE(frame.size(), std::string_view("\x1b[5;10Hx").size()) << "one changed cell: a move and its glyph";
  EXPECT_TRUE(term.Painted(5, 10));

  screen.MoveCursor(5, 11);
  screen.PutText("y");
  frame = Render(renderer, screen);
  EXPECT_EQ(frame, "y") << "the cursor already stands at the next cell";
  term.Feed(frame);

  screen.MoveCursor(24, 1);
  screen.SetColors(0, 7);
  screen.PutText(" Press any key");
  screen.PadToColumn(79);
  frame = Render(renderer, screen);
  term.Feed(frame);
  EXPECT_TRUE(ShowsScreen(term, screen));
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 'm'), 1) << "one SGR for a run of one attribute";
  EXPECT_LT(frame.size(), 14u + 20u) << "the bar's blanks are erased, not written one by one";

  renderer.Invalidate();
  MiniTerminal fresh(25, 80);
  fresh.Feed(Render(renderer, screen));
  EXPECT_TRUE(ShowsScreen(fresh, screen)) << "a full repaint after Invalidate";
}

// A glyph replaced by another redraws its neighbours too, so that what a
// terminal drew outside the old glyph's cell is wiped; a glyph written over a
// blank does not.
TEST(TerminalRender, ReplacedGlyphRedrawsItsNeighbours) {
  CellScreen screen = BlankScreen();
  Put(screen, 3, 1, 7,
      "a\xDB"
      "b");  // a █ b
  Put(screen, 3, 10, 7, "\xDB");
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  term.Feed(Render(renderer, screen));

  struct Case {
    const char* name;
    int column;
    const char* text;
    std::vector<int> painted;
    std::vector<int> notPainted;
  };
  const Case cases[] = {
      {"the blanked block and both its neighbours", 2, " ", {1, 2, 3}, {}},
      {"a block blanked between blanks: the blanks beside it too", 10, " ", {9, 10, 11}, {}},
      {"a glyph over a blank: that cell alone", 80, "\xDB", {80}, {79}},
      {"the last column has one neighbour", 80, "z", {79, 80}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(screen, 3, c.column, 7, c.text);
    term.Feed(Render(renderer, screen));
    EXPECT_TRUE(ShowsScreen(term, screen));
    for (int col : c.painted) EXPECT_TRUE(term.Painted(3, col)) << "column " << col;
    for (int col : c.notPainted) EXPECT_FALSE(term.Painted(3, col)) << "column " << col;
  }
}

TEST(TerminalRender, VisibleCursor) {
  CellScreen screen = BlankScreen();
  screen.MoveCursor(10, 31);
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  term.Feed(Render(renderer, screen, true));
  EXPECT_TRUE(term.CursorShown());
  EXPECT_EQ(term.Row(), 10);
  EXPECT_EQ(term.Column(), 31);
  EXPECT_EQ(Render(renderer, screen, true), "") << "shown where it already is";

  EXPECT_EQ(Render(renderer, screen, false), "") << "hiding alone waits for the next change";
  Put(screen, 12, 1, 7, "next prompt");
  screen.MoveCursor(12, 13);
  std::string frame = Render(renderer, screen, true);
  term.Feed(frame);
  EXPECT_EQ(frame.find("\x1b[?25"), std::string::npos) << "shown again by then: neither hidden nor shown";
  EXPECT_TRUE(term.CursorShown());
  EXPECT_EQ(Render(renderer, screen, false), "");
  Put(screen, 20, 1, 7, "a page");
  term.Feed(Render(renderer, screen, false));
  EXPECT_FALSE(term.CursorShown()) << "hidden with the change that followed";
  EXPECT_TRUE(ShowsScreen(term, screen));

  // A 24-row terminal cannot show a cursor on row 25.
  screen.MoveCursor(25, 1);
  renderer.Resize(24, 80);
  MiniTerminal small(24, 80);
  small.Feed(Render(renderer, screen, true));
  EXPECT_FALSE(small.CursorShown());
}

TEST(TerminalRender, SizeOfTheTerminal) {
  struct Case {
    int rows, columns;
  };
  const Case cases[] = {{24, 80}, {20, 40}, {1, 1}, {25, 80}, {30, 100}, {25, 81}, {50, 80}, {26, 79}};
  std::mt19937 random(25);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    TerminalRenderer renderer;
    renderer.Resize(c.rows, c.columns);
    MiniTerminal term(c.rows, c.columns);
    // Random cells, then screens whose blanks invite erasing, in several
    // backgrounds: no erase may reach the cells beyond the screen.
    std::vector<CellScreen> screens{RandomScreen(random), BlankScreen(0x70), RandomScreen(random)};
    for (int k = 0; k < 10; ++k) screens.push_back(RandomPage(random, screens.back()));
    screens.push_back(BlankScreen(0x17));
    for (const CellScreen& screen : screens) {
      term.Feed(Render(renderer, screen));
      ASSERT_TRUE(ShowsScreen(term, screen));
      // Beyond the screen, a larger terminal is blank in its own colours.
      for (int r = 1; r <= c.rows; ++r) {
        for (int col = 1; col <= c.columns; ++col) {
          if (r <= CellScreen::kRows && col <= CellScreen::kColumns) continue;
          const MiniTerminal::Cell& cell = term.At(r, col);
          ASSERT_TRUE(cell.glyph == ' ' && cell.sgr == Sgr{}) << "cell (" << r << ", " << col << ")";
        }
      }
    }
  }
}

TEST(TerminalRender, ResizeRepaintsEverything) {
  CellScreen screen = BlankScreen();
  screen.PutText("hello");
  TerminalRenderer renderer;
  renderer.Resize(25, 80);
  Render(renderer, screen);
  renderer.Resize(25, 80);
  EXPECT_EQ(Render(renderer, screen), "") << "the same size is no change";
  renderer.Resize(30, 90);
  MiniTerminal term(30, 90);  // the old contents are gone or moved
  term.Feed(Render(renderer, screen));
  EXPECT_TRUE(ShowsScreen(term, screen));
}

// Every code in every attribute: nothing but ESC sequences and printable
// characters reaches the terminal.
TEST(TerminalRender, NoControlCodeReachesTheTerminal) {
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  const int cells = CellScreen::kRows * CellScreen::kColumns - 1;
  for (int first = 0; first < 256 * 256; first += cells) {
    CellScreen screen;
    for (int i = 0; i < cells; ++i) {
      const int combination = (first + i) % (256 * 256);
      const char ch = static_cast<char>(combination % 256);
      Put(screen, i / CellScreen::kColumns + 1, i % CellScreen::kColumns + 1,
          static_cast<std::uint8_t>(combination / 256), std::string_view(&ch, 1));
    }
    term.Feed(Render(renderer, screen));
    ASSERT_TRUE(ShowsScreen(term, screen)) << "from combination " << first;
  }
}

// The session of the terminal measurements against what ncurses 6.4 sent for
// the same screens (ncursesw, TERM=xterm-256color, erase() and refresh()):
// no change above 1.25 times that, the digit's echo one byte, the session no
// more than ncurses in all; every frame shows its screen, and no frame is
// the cursor's shape alone.
TEST(TerminalRender, MeasuredSessionWithinTheBytesOfNcurses) {
  const std::vector<SessionStep> steps = RecordSession(
      [] {
        ResetProgramData();
        RunProgram();
      },
      MeasuredSessionKeys());
  // ncurses' bytes for the step, 0 where it has no figure of its own.
  const auto ncurses = [&steps](std::size_t i) -> double {
    const std::string& what = steps[i].what;
    if (i == 0) return 1022;                // start: the title
    if (what == "a typed digit") return 1;  // ncurses 35: ours must stay the one byte
    if (what == "Enter") return i + 1 < steps.size() && steps[i + 1].what.starts_with("SPACE") ? 2455 : 70;
    if (what == "SPACE: parallel page 2") return 801;
    if (what == "SPACE: parallel page 3") return 837;
    if (what == "SPACE: parallel page 4") return 720;
    if (what == "SPACE: about again") return 857;
    if (what == "ESC") return 83;
    return 0;
  };
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  std::size_t total = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].what);
    ASSERT_FALSE(steps[i].frames.empty());
    std::size_t bytes = 0;
    for (const PresentedFrame& frame : steps[i].frames) {
      const std::string out = Render(renderer, frame.screen, frame.cursorVisible);
      term.Feed(out);
      ASSERT_TRUE(ShowsScreen(term, frame.screen));
      EXPECT_TRUE(out.empty() || (out != "\x1b[?25l" && out != "\x1b[?25h")) << "the cursor's shape alone";
      bytes += out.size();
    }
    total += bytes;
    const double figure = ncurses(i);
    if (figure == 1) {
      EXPECT_EQ(bytes, 1u);
    } else if (figure > 0) {
      EXPECT_LE(static_cast<double>(bytes), 1.25 * figure);
    }
  }
  EXPECT_LE(total, 9393u);
}

}  // namespace
}  // namespace pairohm
