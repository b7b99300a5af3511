// The renderer as it was before erase runs and cheap cursor moves, kept for
// the terminal benchmark to measure against: on an 80x25 terminal it sends
// every changed cell (and the two neighbours of a replaced glyph) as glyphs,
// reaches each one not next to the last by a full cursor position, selects
// every attribute with a full SGR sequence, and writes a change of the
// cursor's shape even when nothing else changes.
#pragma once

#include <array>
#include <string>

#include "console/cell_screen.h"
#include "terminal/terminal_render.h"

namespace pairohm::bench {

class PreviousRenderer {
 public:
  void Invalidate() { *this = PreviousRenderer{}; }

  void Render(const CellScreen& screen, bool cursorVisible, std::string& out) {
    for (int r = 1; r <= CellScreen::kRows; ++r) {
      std::array<bool, CellScreen::kColumns> repaint{};
      for (int c = 0; c < CellScreen::kColumns; ++c) {
        const Cell& shown = front_[r - 1][c];
        if (screen.At(r, c + 1) == shown) continue;
        repaint[c] = true;
        if (shown.ch == ' ' || shown.ch == 0) continue;
        if (c > 0) repaint[c - 1] = true;
        if (c + 1 < CellScreen::kColumns) repaint[c + 1] = true;
      }
      for (int c = 1; c <= CellScreen::kColumns; ++c) {
        if (known_ && !repaint[c - 1]) continue;
        const Cell& cell = screen.At(r, c);
        MoveTo(r, c, out);
        if (cell.attr != attribute_) out += AttributeSgr(cell.attr);
        attribute_ = cell.attr;
        out += GlyphUtf8(cell.ch);
        front_[r - 1][c - 1] = cell;
        cursorColumn_ = c < CellScreen::kColumns ? c + 1 : 0;
        if (cursorColumn_ == 0) cursorRow_ = 0;
      }
    }
    known_ = true;
    if (cursorVisible) {
      MoveTo(screen.Row(), screen.Column(), out);
      if (shape_ != 1) out += "\x1b[?25h";
      shape_ = 1;
    } else {
      if (shape_ != 0) out += "\x1b[?25l";
      shape_ = 0;
    }
  }

 private:
  void MoveTo(int row, int column, std::string& out) {
    if (row == cursorRow_ && column == cursorColumn_) return;
    out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
    cursorRow_ = row;
    cursorColumn_ = column;
  }

  std::array<std::array<Cell, CellScreen::kColumns>, CellScreen::kRows> front_{};
  bool known_ = false;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  int attribute_ = -1;
  int shape_ = -1;  // -1 unknown, 0 hidden, 1 shown
};

}  // namespace pairohm::bench
