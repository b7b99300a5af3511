// The renderer fed any sequence of cell screens, on a terminal of any size,
// with the cursor shown or hidden: after every frame the model terminal must
// show exactly the screen's cells (those that fit), see no sequence it does
// not know, and the same screen again must cost nothing. Each glyph must be
// one that the system's code page 437 table lists for its code.
//
// Input: two bytes for the terminal's rows and columns, then operations of
// four bytes each on the screen: a run of text (blanks, repeated glyphs or
// successive codes, so that every code is soon drawn), one cell, the whole
// screen cleared, or a frame rendered (the cursor placed and shown or
// hidden).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/cell_screen.h"
#include "support/mini_terminal.h"
#include "support/system_cp437.h"
#include "terminal/terminal_render.h"

namespace {

using pairohm::CellScreen;

constexpr std::uint8_t kAttributes[8] = {0x07, 0x0F, 0x87, 0x70, 0x1E, 0x00, 0xFF, 0x4C};

void PutClipped(CellScreen& screen, int row, int column, std::string text) {
  // The bottom-right cell would leave a line break pending that scrolls.
  if (row == CellScreen::kRows && column + static_cast<int>(text.size()) - 1 >= CellScreen::kColumns) {
    text.resize(CellScreen::kColumns - column);
  }
  if (text.empty()) return;
  screen.MoveCursor(row, column);
  screen.PutText(text);
}

void Check(pairohm::TerminalRenderer& renderer, pairohm::MiniTerminal& term, const CellScreen& screen,
           bool cursorVisible) {
  std::string out;
  renderer.Render(screen, cursorVisible, out);
  term.Feed(out);
  if (!pairohm::DifferenceFrom(term, screen, pairohm::testing_support::SystemShows).empty()) std::abort();
  const bool cursorOnTerminal = screen.Row() <= term.Rows() && screen.Column() <= term.Columns();
  if (cursorVisible && cursorOnTerminal &&
      (!term.CursorShown() || term.Row() != screen.Row() || term.Column() != screen.Column())) {
    std::abort();
  }
  out.clear();
  renderer.Render(screen, cursorVisible, out);
  if (!out.empty()) std::abort();
}

}  // namespace

// The system's table is read before the first input: a machine without it
// stops here, saying so.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)pairohm::testing_support::SystemCp437();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int rows = 1 + data[0] % 40;
  const int columns = 1 + data[1] % 100;
  pairohm::TerminalRenderer renderer;
  renderer.Resize(rows, columns);
  pairohm::MiniTerminal term(rows, columns);
  CellScreen screen;
  for (std::size_t at = 2; at + 4 <= size; at += 4) {
    const std::uint8_t* op = data + at;
    const int row = 1 + op[1] % CellScreen::kRows;
    const int column = 1 + op[2] % CellScreen::kColumns;
    screen.SetAttribute(op[0] & 0x80 ? op[3] : kAttributes[(op[0] >> 2) & 7]);
    switch (op[0] & 3) {
      case 0: {  // a run: blanks, a few glyphs repeated, or codes one after the other
        const int length = 1 + op[3] % (CellScreen::kColumns + 1 - column);
        std::string text(length, ' ');
        if (op[0] & 0x20) {
          for (int i = 0; i < length; ++i) text[i] = "a \xC4\xDB\xEA."[(i + op[3]) % 6];
        } else if (op[0] & 0x40) {
          for (int i = 0; i < length; ++i) text[i] = static_cast<char>(op[1] * 7 + i);
        }
        PutClipped(screen, row, column, text);
        break;
      }
      case 1:  // one cell, any code
        PutClipped(screen, row, column, std::string(1, static_cast<char>(op[3])));
        break;
      case 2:
        screen.Clear();
        break;
      default:
        screen.MoveCursor(row, column);
        Check(renderer, term, screen, op[3] & 1);
    }
  }
  Check(renderer, term, screen, false);
  return 0;
}
