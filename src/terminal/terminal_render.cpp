#include "terminal/terminal_render.h"

#include <algorithm>

#include "terminal/row_painter.h"

namespace pairohm {

using namespace render;  // the renderer's own building blocks

namespace {

// The cells of a row to draw: those that look different, and the neighbours
// of a cell whose old glyph is replaced. Some terminals draw block and line
// glyphs a pixel wider than their cell and, when the cell is redrawn, clear
// only the cell itself; drawing or erasing the neighbours wipes what the old
// glyph left there.
std::array<bool, CellScreen::kColumns> CellsToRepaint(const CellScreen& screen, int row, const ShownScreen& shown,
                                                      int columns) {
  std::array<bool, CellScreen::kColumns> repaint{};
  for (int c = 0; c < columns; ++c) {
    if (!shown.known) {
      repaint[c] = true;
      continue;
    }
    const Cell& was = shown.cells[row - 1][c];
    if (LookAlike(screen.At(row, c + 1), was)) continue;
    repaint[c] = true;
    if (IsBlank(was)) continue;  // nothing was drawn there
    if (c > 0) repaint[c - 1] = true;
    if (c + 1 < columns) repaint[c + 1] = true;
  }
  return repaint;
}

}  // namespace

std::string AttributeSgr(std::uint8_t attribute) {
  std::string out;
  AppendFullSgr(out, attribute);
  return out;
}

void TerminalRenderer::Resize(int rows, int columns) {
  if (rows <= 0 || columns <= 0) {
    rows = CellScreen::kRows;
    columns = CellScreen::kColumns;
  }
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  Invalidate();
}

void TerminalRenderer::SetBackColourErase(bool erases) {
  backColourErase_ = erases;
  Invalidate();
}

void TerminalRenderer::Invalidate() {
  shown_ = Shown{};
  cursorShape_ = CursorShape::kUnknown;
}

int TerminalRenderer::VisibleRows() const { return rows_ < CellScreen::kRows ? rows_ : CellScreen::kRows; }

int TerminalRenderer::VisibleColumns() const {
  return columns_ < CellScreen::kColumns ? columns_ : CellScreen::kColumns;
}

void TerminalRenderer::Render(const CellScreen& screen, bool cursorVisible, std::string& out) {
  const bool showCursor = cursorVisible && screen.Row() <= VisibleRows() && screen.Column() <= VisibleColumns();
  const int finalRow = showCursor ? screen.Row() : 0;
  const int finalColumn = showCursor ? screen.Column() : 0;

  // Drawing over what the terminal shows, or erasing the screen first.
  Shown next = shown_;
  std::string body;
  if (!next.known) BlankOutside(next, body);
  PaintDifference(screen, next, finalRow, finalColumn, body);
  TryErasingFirst(screen, finalRow, finalColumn, next, body);
  shown_ = next;

  if (showCursor) {
    out += body;
    MoveCursor(shown_.row, shown_.column, finalRow, finalColumn, &out);
    shown_.row = finalRow;
    shown_.column = finalColumn;
    if (cursorShape_ != CursorShape::kShown) out += kShowCursor;
    cursorShape_ = CursorShape::kShown;
  } else {
    // Hidden first, so that it is not seen moving over the changes; and
    // only with a change of cells, never by a write of its own.
    if (cursorShape_ == CursorShape::kUnknown || (cursorShape_ == CursorShape::kShown && !body.empty())) {
      out += kHideCursor;
      cursorShape_ = CursorShape::kHidden;
    }
    out += body;
  }
}

// Erasing the whole screen first, in the background most of the screen's
// blanks have (and the attribute selected if it has that background), then
// drawing what is left: taken instead of `bytes` when shorter. Tried only
// when the cells left to draw could come out shorter.
void TerminalRenderer::TryErasingFirst(const CellScreen& screen, int finalRow, int finalColumn, Shown& shown,
                                       std::string& bytes) const {
  if (!backColourErase_) return;
  std::array<int, 256> blanks{};
  std::array<int, 8> byBackground{};
  for (int r = 1; r <= VisibleRows(); ++r) {
    for (int c = 1; c <= VisibleColumns(); ++c) {
      const Cell& cell = screen.At(r, c);
      if (IsBlank(cell) && !Blinks(cell.attr)) {
        ++blanks[cell.attr];
        ++byBackground[Background(cell.attr)];
      }
    }
  }
  const int background =
      static_cast<int>(std::max_element(byBackground.begin(), byBackground.end()) - byBackground.begin());
  int erasing = shown_.attribute;
  if (erasing < 0 || Blinks(erasing) || Background(erasing) != background) {
    erasing = background << 4;
    for (int a = 0; a < 0x80; ++a) {
      if (Background(a) == background && blanks[a] > blanks[erasing]) erasing = a;
    }
  }
  std::size_t cellsLeft = kEraseScreen.size();
  for (int r = 1; r <= VisibleRows(); ++r) {
    for (int c = 1; c <= VisibleColumns(); ++c) cellsLeft += ErasedWith(screen.At(r, c), erasing) ? 0 : 1;
  }
  if (cellsLeft >= bytes.size()) return;

  Shown erased = shown_;
  std::string erasedBytes;
  ChangeAttribute(shown_.attribute, erasing, &erasedBytes);
  erasedBytes += kEraseScreen;
  for (auto& row : erased.cells) row.fill(Cell{' ', static_cast<std::uint8_t>(erasing)});
  erased.known = true;
  erased.attribute = erasing;
  erased.row = erased.column = 0;  // some terminals take the cursor home, some leave it
  BlankOutside(erased, erasedBytes);
  PaintDifference(screen, erased, finalRow, finalColumn, erasedBytes);
  if (erasedBytes.size() < bytes.size()) {
    shown = erased;
    bytes = std::move(erasedBytes);
  }
}

// Every row with a cell to draw, top to bottom, each left where the next
// one (or the visible cursor) is cheap to reach.
void TerminalRenderer::PaintDifference(const CellScreen& screen, Shown& shown, int finalRow, int finalColumn,
                                       std::string& out) const {
  const int rows = VisibleRows();
  const int columns = VisibleColumns();
  std::array<std::array<bool, CellScreen::kColumns>, CellScreen::kRows> repaint{};
  std::array<int, CellScreen::kRows + 1> firstToDraw{};
  for (int r = 1; r <= rows; ++r) {
    repaint[r - 1] = CellsToRepaint(screen, r, shown, columns);
    firstToDraw[r] = 0;
    for (int c = columns; c >= 1; --c) {
      if (repaint[r - 1][c - 1]) firstToDraw[r] = c;
    }
  }
  for (int r = 1; r <= rows; ++r) {
    if (firstToDraw[r] == 0) continue;
    NextStop stop{finalRow, finalColumn, nullptr};
    for (int next = r + 1; next <= rows; ++next) {
      if (firstToDraw[next] != 0) {
        stop = {next, firstToDraw[next], &screen.At(next, firstToDraw[next])};
        break;
      }
    }
    PaintRow(screen, r, columns, columns_, backColourErase_, EraseFitsTheLine(), repaint[r - 1], stop, shown, out);
  }
  shown.known = true;
}

// On a terminal larger than the screen, the cells right of column 80 and
// below row 25 are erased in the terminal's own colours.
void TerminalRenderer::BlankOutside(Shown& shown, std::string& out) const {
  if (rows_ <= CellScreen::kRows && columns_ <= CellScreen::kColumns) return;
  out += kResetAttributes;
  shown.attribute = -1;
  if (columns_ > CellScreen::kColumns) {
    for (int r = 1; r <= VisibleRows(); ++r) {
      AppendPosition(out, r, CellScreen::kColumns + 1);
      out += kEraseToLineEnd;
    }
  }
  if (rows_ > CellScreen::kRows) {
    AppendPosition(out, CellScreen::kRows + 1, 1);
    out += kEraseBelow;
  }
  shown.row = shown.column = 0;
}

}  // namespace pairohm
