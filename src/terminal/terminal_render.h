// What a flush sends to a terminal: the cell screen drawn as UTF-8 glyphs and
// SGR colours, as the difference from what the terminal already shows.
//
// Pure: the renderer only builds bytes, it never writes them, so it is tested
// without a terminal. It keeps a front buffer (the cells the terminal shows),
// the terminal's cursor and its current SGR attribute, and sends each frame
// in as few bytes as it can find: every row that changed is planned cell by
// cell for the cheapest mix of glyphs, erase runs (erase characters, erase to
// the end of the line), cursor moves (absolute, column only or relative,
// carriage return included, or the unchanged cells written again where that
// is shorter) and SGR changes (only the parts that change), and a whole
// frame may start by erasing the screen where that comes out shorter.
// On a terminal with back-colour erase, erased cells take the current
// background colour, so the attribute is set before an erase; on one
// without (GNU screen unless told otherwise, or a terminal nothing is known
// of), erasing would leave cells in the terminal's default colours, so every
// blank of the screen is written as a space and only the cells beyond the
// screen are erased, in the default colours. A blank shows no foreground: a space is taken as drawn
// whatever the foreground it was written in, as long as its background and
// blink match. When a glyph is replaced, its two neighbours in the row are
// drawn again too (see CellsToRepaint). Each row is planned by the row
// painter (row_painter.h).
//
// The 80x25 screen sits at the top left of the terminal. A smaller terminal
// shows the part that fits (the terminal runs with auto-wrap off, so nothing
// wraps); on a larger one the rest is blanked in the terminal's own colours
// once per full repaint, and no erase reaches beyond the screen's cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/cell_screen.h"
#include "terminal/render_sequences.h"

namespace pairohm {

// GlyphUtf8, the glyph of a code page 437 byte: render_sequences.h.

// The SGR sequence that selects an attribute byte: everything reset, then the
// foreground, the background (always explicit, black included) and blink.
std::string AttributeSgr(std::uint8_t attribute);

class TerminalRenderer {
 public:
  // Whether the terminal fills erased cells with the current background
  // colour; by default it is taken to. A change forgets what the terminal
  // shows.
  void SetBackColourErase(bool erases);

  // The terminal's size in cells. A change forgets what the terminal shows,
  // since a resized terminal may have moved or dropped its contents.
  // Zero or negative sizes (the size is unknown) count as 80x25.
  void Resize(int rows, int columns);

  // Forgets what the terminal shows: the next Render draws every visible cell
  // and sets the attribute, the cursor position and its visibility afresh.
  void Invalidate();

  // Appends to `out` the bytes that make the terminal show `screen`, with the
  // visible cursor at the screen's cursor when `cursorVisible` (and that cell
  // is on the terminal), hidden otherwise. Nothing is appended when the
  // terminal already shows exactly this, and nothing either when only the
  // cursor is to be hidden: that waits for the next frame that changes a
  // cell, so that no write carries the cursor's shape alone (Enter at a
  // prompt hides it, and the next prompt shows it again).
  void Render(const CellScreen& screen, bool cursorVisible, std::string& out);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

 private:
  using Shown = render::ShownScreen;
  enum class CursorShape : std::uint8_t { kUnknown, kHidden, kShown };

  int VisibleRows() const;
  int VisibleColumns() const;
  void PaintDifference(const CellScreen& screen, Shown& shown, int finalRow, int finalColumn, std::string& out) const;
  void TryErasingFirst(const CellScreen& screen, int finalRow, int finalColumn, Shown& shown, std::string& bytes) const;
  void BlankOutside(Shown& shown, std::string& out) const;
  bool EraseFitsTheLine() const { return columns_ <= CellScreen::kColumns; }

  Shown shown_;
  int rows_ = CellScreen::kRows;
  int columns_ = CellScreen::kColumns;
  bool backColourErase_ = true;
  CursorShape cursorShape_ = CursorShape::kUnknown;
};

}  // namespace pairohm
