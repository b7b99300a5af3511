// A terminal just capable enough to check what the renderer sends, strict
// about everything else: the cursor positioned absolutely (CUP, CHA, HPA),
// relatively (CUU, CUD, CUF, CUB) and by carriage return; SGR colours and
// blink; erase in line (EL), erase characters (ECH), erase in display (ED 0
// and 2); the visible cursor (DECTCEM); UTF-8 glyphs, written with auto-wrap
// off. Any other byte or sequence, a move off the terminal, and anything
// that depends on what real terminals do differently is noted as a fault:
// after a glyph in the last column some keep a wrap pending and some do not,
// so the column counts as unknown until an absolute horizontal move; after
// erasing the display some take the cursor home and some leave it, so the
// position counts as unknown until a CUP.
//
// Erased cells are blanks in the current background colour, with the
// terminal's default foreground and no blink (back-colour erase), or, for a
// terminal without it, blanks in the default colours.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"

namespace pairohm {

struct Sgr {
  int foreground = -1;  // an SGR colour number; -1: the terminal's default
  int background = -1;
  bool blink = false;
  friend bool operator==(const Sgr&, const Sgr&) = default;
};

// The colours a PC attribute byte must show in.
Sgr ExpectedSgr(std::uint8_t attribute);

class MiniTerminal {
 public:
  struct Cell {
    long glyph = '#';  // what a terminal shows before the program draws
    Sgr sgr{33, 45, false};
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  MiniTerminal(int rows, int columns, bool backColourErase = true);

  // Interprets the bytes; each Feed starts a new count of painted cells.
  void Feed(std::string_view bytes);

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  // Whether the last Feed wrote or erased the cell.
  bool Painted(int row, int column) const { return painted_[Index(row, column)]; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool CursorShown() const { return cursorShown_; }
  const std::vector<std::string>& Faults() const { return faults_; }

 private:
  int Index(int row, int column) const { return (row - 1) * columns_ + column - 1; }
  std::size_t Escape(std::string_view s, std::size_t i);
  void Csi(char final, const std::vector<int>& params, bool privateMode);
  void Put(int row, int column, const Cell& cell);
  void Erase(int row, int from, int to);
  void MoveTo(int row, int column);
  bool Fault(const std::string& what);

  int rows_, columns_;
  bool backColourErase_;
  std::vector<Cell> cells_;
  std::vector<bool> painted_;
  int row_ = 1, column_ = 1;
  bool rowKnown_ = true;
  bool columnKnown_ = true;
  bool cursorShown_ = true;
  Sgr sgr_{};
  std::vector<std::string> faults_;
};

// Whether every cell of the screen that lies on the terminal shows its glyph
// in its colours (for a blank, its background and blink: its foreground
// cannot be seen) and the terminal saw no fault; "" if so, else the first
// difference.
std::string DifferenceFrom(const MiniTerminal& term, const CellScreen& screen);

// The same with the glyphs judged by `shows` (whether a code may show as a
// code point) instead of the program's own table.
using GlyphCheck = std::function<bool(std::uint8_t code, char32_t glyph)>;
std::string DifferenceFrom(const MiniTerminal& term, const CellScreen& screen, const GlyphCheck& shows);

}  // namespace pairohm
