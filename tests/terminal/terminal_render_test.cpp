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
#include "support/utf8.h"

namespace pairohm {
namespace {

// ANSI numbers the eight basic colours with red as 1 and blue as 4; the PC
// the other way round.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Sgr {
  int foreground = -1;  // -1: the terminal's default
  int background = -1;
  bool blink = false;
  friend bool operator==(const Sgr&, const Sgr&) = default;
};

Sgr ExpectedSgr(std::uint8_t attribute) {
  const int fg = attribute & 0x0F;
  return {fg < 8 ? 30 + kAnsiOfPc[fg] : 90 + kAnsiOfPc[fg - 8], 40 + kAnsiOfPc[(attribute >> 4) & 7],
          (attribute & 0x80) != 0};
}

// A terminal just capable enough to check what the renderer sends: cursor
// positioning, SGR, erase in line and in display, cursor visibility, and
// glyphs written with auto-wrap off. Anything else counts as a fault.
class MiniTerminal {
 public:
  struct Cell {
    long glyph = '#';  // what a terminal shows before the program draws
    Sgr sgr{33, 45, false};
  };

  MiniTerminal(int rows, int columns) : rows_(rows), columns_(columns), cells_(rows * columns) {}

  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = Escape(bytes, i + 1);
        continue;
      }
      const long cp = DecodeUtf8(bytes, i);
      if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
        faults.push_back("control code " + std::to_string(cp));
        continue;
      }
      if (row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_) CellAt(row_, column_) = {cp, sgr_};
      if (column_ < columns_) ++column_;
    }
  }

  const Cell& At(int row, int column) const { return cells_[(row - 1) * columns_ + column - 1]; }
  bool cursorShown = true;
  int Row() const { return row_; }
  int Column() const { return column_; }
  std::vector<std::string> faults;

 private:
  Cell& CellAt(int row, int column) { return cells_[(row - 1) * columns_ + column - 1]; }

  std::size_t Escape(std::string_view s, std::size_t i) {
    if (i >= s.size() || s[i] != '[') {
      faults.push_back("ESC not followed by [");
      return i;
    }
    ++i;
    const bool privateMode = i < s.size() && s[i] == '?';
    if (privateMode) ++i;
    std::vector<int> params{0};
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';')) {
      if (s[i] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (s[i] - '0');
      }
      ++i;
    }
    if (i >= s.size()) {
      faults.push_back("cut-off sequence");
      return i;
    }
    const char final = s[i++];
    if (privateMode && params == std::vector<int>{25} && (final == 'h' || final == 'l')) {
      cursorShown = final == 'h';
    } else if (privateMode) {
      faults.push_back(std::string("private mode ") + final);
    } else if (final == 'H') {
      row_ = params[0] ? params[0] : 1;
      column_ = params.size() > 1 && params[1] ? params[1] : 1;
      if (row_ > rows_ || column_ > columns_) faults.push_back("cursor moved off the terminal");
    } else if (final == 'm') {
      for (int p : params) {
        if (p == 0)
          sgr_ = Sgr{};
        else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))
          sgr_.foreground = p;
        else if (p >= 40 && p <= 47)
          sgr_.background = p;
        else if (p == 5)
          sgr_.blink = true;
        else
          faults.push_back("SGR " + std::to_string(p));
      }
    } else if (final == 'K' && params[0] == 0) {
      for (int c = column_; c <= columns_; ++c) CellAt(row_, c) = {' ', sgr_};
    } else if (final == 'J' && params[0] == 0) {
      for (int c = column_; c <= columns_; ++c) CellAt(row_, c) = {' ', sgr_};
      for (int r = row_ + 1; r <= rows_; ++r)
        for (int c = 1; c <= columns_; ++c) CellAt(r, c) = {' ', sgr_};
    } else {
      faults.push_back(std::string("sequence ") + final);
    }
    return i;
  }

  int rows_, columns_;
  std::vector<Cell> cells_;
  int row_ = 1, column_ = 1;
  Sgr sgr_{};
};

// Every cell of the screen that lies on the terminal shows its glyph in its
// colours; reports the first cell that does not.
::testing::AssertionResult ShowsScreen(const MiniTerminal& term, const CellScreen& screen, int rows, int columns) {
  if (!term.faults.empty()) return ::testing::AssertionFailure() << "fault: " << term.faults.front();
  for (int r = 1; r <= std::min(rows, CellScreen::kRows); ++r) {
    for (int c = 1; c <= std::min(columns, CellScreen::kColumns); ++c) {
      const Cell& want = screen.At(r, c);
      const MiniTerminal::Cell& got = term.At(r, c);
      if (got.glyph != static_cast<long>(Cp437ToUnicode(want.ch)) || !(got.sgr == ExpectedSgr(want.attr))) {
        return ::testing::AssertionFailure()
               << "cell (" << r << ", " << c << ") shows U+" << std::hex << got.glyph << " for code " << std::dec
               << int(want.ch) << " attribute " << int(want.attr);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

CellScreen RandomScreen(std::mt19937& random) {
  CellScreen screen;
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      if (r == CellScreen::kRows && c == CellScreen::kColumns) continue;  // would leave a line break pending
      screen.MoveCursor(r, c);
      screen.SetAttribute(static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 7));
      const char ch = static_cast<char>(random() % 3 == 0 ? random() : ' ');
      screen.PutText(std::string_view(&ch, 1));
    }
  }
  return screen;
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
    ASSERT_TRUE(ShowsScreen(term, screen, 25, 80)) << "after step " << step;
    EXPECT_FALSE(term.cursorShown);
  }
}

TEST(TerminalRender, DiffIsMinimal) {
  CellScreen screen;
  screen.Clear();
  TerminalRenderer renderer;
  Render(renderer, screen);

  EXPECT_EQ(Render(renderer, screen), "") << "an unchanged screen sends nothing";

  screen.MoveCursor(5, 10);
  screen.PutText("x");
  EXPECT_EQ(Render(renderer, screen), "\x1b[5;10Hx") << "one changed cell: a move and its glyph";

  screen.MoveCursor(5, 11);
  screen.PutText("y");
  EXPECT_EQ(Render(renderer, screen), "y") << "the cursor already stands at the next cell";

  screen.MoveCursor(24, 1);
  screen.SetColors(0, 7);
  screen.PutText(" Press any key");
  screen.PadToColumn(79);
  std::string bar(" Press any key");
  bar.resize(78, ' ');
  EXPECT_EQ(Render(renderer, screen), "\x1b[24;1H\x1b[0;30;47m" + bar) << "one SGR for a run of one attribute";

  screen.MoveCursor(1, 80);
  screen.SetColors(7, 0);
  screen.PutText("a");
  screen.MoveCursor(2, 1);
  screen.PutText("b");
  EXPECT_EQ(Render(renderer, screen), "\x1b[1;80H\x1b[0;37;40ma\x1b[2;1Hb") << "each row is reached by a cursor move";

  renderer.Invalidate();
  MiniTerminal term(25, 80);
  term.Feed(Render(renderer, screen));
  EXPECT_TRUE(ShowsScreen(term, screen, 25, 80)) << "a full repaint after Invalidate";
}

// A glyph replaced by another redraws its neighbours too, so that what a
// terminal drew outside the old glyph's cell is wiped; a glyph written over a
// blank does not.
TEST(TerminalRender, ReplacedGlyphRedrawsItsNeighbours) {
  CellScreen screen;
  screen.Clear();
  screen.MoveCursor(3, 1);
  screen.PutText(
      "a\xDB"
      "b");  // a █ b
  TerminalRenderer renderer;
  Render(renderer, screen);

  screen.MoveCursor(3, 2);
  screen.PutText(" ");
  EXPECT_EQ(Render(renderer, screen), "\x1b[3;1Ha b") << "the blanked block and both its neighbours";

  screen.MoveCursor(3, 80);
  screen.PutText("\xDB");
  EXPECT_EQ(Render(renderer, screen), "\x1b[3;80H\xE2\x96\x88") << "a glyph over a blank: that cell alone";
  screen.MoveCursor(3, 80);
  screen.PutText("z");
  EXPECT_EQ(Render(renderer, screen), "\x1b[3;79H z") << "the last column has one neighbour";
}

TEST(TerminalRender, VisibleCursor) {
  CellScreen screen;
  screen.Clear();
  screen.MoveCursor(10, 31);
  TerminalRenderer renderer;
  MiniTerminal term(25, 80);
  term.Feed(Render(renderer, screen, true));
  EXPECT_TRUE(term.cursorShown);
  EXPECT_EQ(term.Row(), 10);
  EXPECT_EQ(term.Column(), 31);
  EXPECT_EQ(Render(renderer, screen, true), "") << "shown where it already is";

  const std::string hide = Render(renderer, screen, false);
  EXPECT_EQ(hide, "\x1b[?25l");

  // A 24-row terminal cannot show a cursor on row 25.
  screen.MoveCursor(25, 1);
  renderer.Resize(24, 80);
  term.Feed(Render(renderer, screen, true));
  EXPECT_FALSE(term.cursorShown);
}

TEST(TerminalRender, SizeOfTheTerminal) {
  struct Case {
    int rows, columns;
  };
  const Case cases[] = {{24, 80}, {20, 40}, {1, 1}, {25, 80}, {30, 100}, {25, 81}, {50, 80}};
  std::mt19937 random(25);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.columns));
    TerminalRenderer renderer;
    renderer.Resize(c.rows, c.columns);
    MiniTerminal term(c.rows, c.columns);
    const CellScreen first = RandomScreen(random);
    term.Feed(Render(renderer, first));
    EXPECT_TRUE(ShowsScreen(term, first, c.rows, c.columns));
    const CellScreen second = RandomScreen(random);
    term.Feed(Render(renderer, second));
    EXPECT_TRUE(ShowsScreen(term, second, c.rows, c.columns));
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

TEST(TerminalRender, ResizeRepaintsEverything) {
  CellScreen screen;
  screen.Clear();
  screen.PutText("hello");
  TerminalRenderer renderer;
  renderer.Resize(25, 80);
  Render(renderer, screen);
  renderer.Resize(25, 80);
  EXPECT_EQ(Render(renderer, screen), "") << "the same size is no change";
  renderer.Resize(30, 90);
  MiniTerminal term(30, 90);  // the old contents are gone or moved
  term.Feed(Render(renderer, screen));
  EXPECT_TRUE(ShowsScreen(term, screen, 30, 90));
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
      screen.MoveCursor(i / CellScreen::kColumns + 1, i % CellScreen::kColumns + 1);
      screen.SetAttribute(static_cast<std::uint8_t>(combination / 256));
      const char ch = static_cast<char>(combination % 256);
      screen.PutText(std::string_view(&ch, 1));
    }
    term.Feed(Render(renderer, screen));
    ASSERT_TRUE(ShowsScreen(term, screen, 25, 80)) << "from combination " << first;
  }
}

}  // namespace
}  // namespace pairohm
