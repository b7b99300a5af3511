// What a flush sends to a terminal: the cell screen drawn as UTF-8 glyphs and
// SGR colours, as the difference from what the terminal already shows.
//
// Pure: the renderer only builds bytes, it never writes them, so it is tested
// without a terminal. It keeps a front buffer (the cells the terminal shows),
// the terminal's cursor and its current SGR attribute, and sends a cursor
// move only where the next changed cell is not where the cursor stands and an
// SGR sequence only where the attribute changes. When a glyph is replaced,
// its two neighbours in the row are drawn again too (see CellsToRepaint).
//
// The 80x25 screen sits at the top left of the terminal. A smaller terminal
// shows the part that fits (the terminal runs with auto-wrap off, so nothing
// wraps); on a larger one the rest is blanked once per full repaint.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/cell_screen.h"

namespace pairohm {

// The UTF-8 form of the glyph of a code page 437 byte; code 0 is a blank.
std::string_view GlyphUtf8(std::uint8_t code);

// The SGR sequence that selects an attribute byte: everything reset, then the
// foreground, the background (always explicit, black included) and blink.
std::string AttributeSgr(std::uint8_t attribute);

class TerminalRenderer {
 public:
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
  // terminal already shows exactly this.
  void Render(const CellScreen& screen, bool cursorVisible, std::string& out);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

 private:
  enum class CursorShape : std::uint8_t { kUnknown, kHidden, kShown };

  int VisibleRows() const;
  int VisibleColumns() const;
  std::array<bool, CellScreen::kColumns> CellsToRepaint(const CellScreen& screen, int row, int columns) const;
  void BlankOutside(std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void Select(std::uint8_t attribute, std::string& out);
  void PlaceCursor(const CellScreen& screen, bool cursorVisible, std::string& out);

  std::array<std::array<Cell, CellScreen::kColumns>, CellScreen::kRows> front_{};
  bool known_ = false;  // front_ is what the terminal shows
  int rows_ = CellScreen::kRows;
  int columns_ = CellScreen::kColumns;
  int cursorRow_ = 0;  // the terminal's cursor; 0 when unknown
  int cursorColumn_ = 0;
  int attribute_ = -1;  // the terminal's SGR attribute; -1 when unknown
  CursorShape cursorShape_ = CursorShape::kUnknown;
};

}  // namespace pairohm
