// The renderer's building blocks, shared by the frame (terminal_render) and
// the row painter (row_painter): what the terminal shows as far as the
// renderer knows it, when two cells look alike on a terminal, and the escape
// sequences with their lengths in bytes, each written where it is asked for
// and counted where a plan only weighs it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/cell_screen.h"

namespace pairohm {

// The UTF-8 form of the glyph of a code page 437 byte; code 0 is a blank.
std::string_view GlyphUtf8(std::uint8_t code);

namespace render {

inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetAttributes = "\x1b[0m";
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
inline constexpr std::string_view kEraseBelow = "\x1b[J";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";

// What the terminal shows, as far as the renderer knows it.
struct ShownScreen {
  std::array<std::array<Cell, CellScreen::kColumns>, CellScreen::kRows> cells{};
  bool known = false;  // cells is what the terminal shows
  int row = 0;         // the terminal's cursor; 0 when unknown
  int column = 0;      // 0 when unknown (after a glyph in the last column)
  int attribute = -1;  // the terminal's SGR attribute; -1 when unknown
};

// --- Cells ------------------------------------------------------------------

inline int Foreground(int attribute) { return attribute & 0x0F; }
inline int Background(int attribute) { return (attribute >> 4) & 0x07; }
inline bool Blinks(int attribute) { return (attribute & 0x80) != 0; }
inline bool IsBlank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

// Two cells the terminal shows alike: a blank has no visible foreground.
inline bool LookAlike(const Cell& a, const Cell& b) {
  if (IsBlank(a) && IsBlank(b)) return Background(a.attr) == Background(b.attr) && Blinks(a.attr) == Blinks(b.attr);
  return a == b;
}

// Whether the cell's glyph, written with `attribute` selected, shows as it
// should.
inline bool DrawnWith(const Cell& cell, int attribute) {
  if (attribute == cell.attr) return true;
  return attribute >= 0 && IsBlank(cell) && Background(attribute) == Background(cell.attr) &&
         Blinks(attribute) == Blinks(cell.attr);
}

// Whether erasing the cell with `attribute` selected leaves it as it should
// be: an erased cell is a blank in the current background, not blinking.
inline bool ErasedWith(const Cell& cell, int attribute) {
  return attribute >= 0 && IsBlank(cell) && !Blinks(cell.attr) && Background(attribute) == Background(cell.attr);
}

// --- Sequences and their lengths ---------------------------------------------

// Appends AttributeSgr's sequence (terminal_render.h) for `attribute`.
void AppendFullSgr(std::string& out, int attribute);

// CSI, a number left out where it is 1 (every parameter's default here), and
// the final byte.
int CsiLength(int value, char final);
void AppendCsi(std::string& out, int value, char final);

// CUP, each number left out where it is 1.
void AppendPosition(std::string& out, int row, int column);

// The shortest way from the cursor at (fromRow, fromColumn) to (row, column):
// the absolute position, or a vertical step (CUU, CUD) with a horizontal one
// (carriage return, CUF, CUB, or the column alone). A 0 is unknown: an
// unknown row leaves only the absolute position, an unknown column only the
// absolute horizontal moves. Returns its length; appends it to `out` if any.
int MoveCursor(int fromRow, int fromColumn, int row, int column, std::string* out);

// The length of the shortest move along a row, by the columns from and to
// (the from column 0 when unknown), from a table worked out once.
int MoveAlongRow(int fromColumn, int column);

// The shortest SGR sequence that turns attribute `from` (-1: unknown) into
// `to`: the parts that change, or a reset and all of them. Blink is only
// ever switched off by the reset. Returns its length; appends it if asked.
int ChangeAttribute(int from, int to, std::string* out);

}  // namespace render

}  // namespace pairohm
