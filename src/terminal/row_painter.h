// One row of a frame drawn in the fewest bytes the renderer finds: the
// planner and emitter of the renderer (terminal_render), for each row that
// has cells to draw.
#pragma once

#include <array>
#include <string>

#include "console/cell_screen.h"
#include "terminal/render_sequences.h"

namespace pairohm::render {

// Where a row's painting is to leave the cursor well placed for: the next
// row's first cell to draw, or the visible cursor. Row 0: nowhere.
struct NextStop {
  int row = 0;
  int column = 0;
  const Cell* cell = nullptr;  // to draw there, if any
};

// Appends to `out` the bytes that draw the cells of row `row` marked in
// `repaint` (of the `width` visible columns, on a terminal `terminalColumns`
// wide), leaving the cursor and attribute cheap for `stop`, and records in
// `shown` what the terminal then shows. `erase`: whether erasing blanks
// cells in the selected background; `eraseLine`: whether an erase to the end
// of the line stays on the screen.
void PaintRow(const CellScreen& screen, int row, int width, int terminalColumns, bool erase, bool eraseLine,
              const std::array<bool, CellScreen::kColumns>& repaint, const NextStop& stop, ShownScreen& shown,
              std::string& out);

}  // namespace pairohm::render
