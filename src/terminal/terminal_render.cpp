#include "terminal/terminal_render.h"

#include <charconv>

#include "console/cp437.h"

namespace pairohm {

namespace {

// SGR colour numbers of the sixteen PC colours. The PC counts blue as 1 and
// red as 4, ANSI the other way round; 8-15 are the bright colours.
constexpr std::array<int, 16> kForegroundSgr = {
    30, 34, 32, 36, 31, 35, 33, 37,  // black blue green cyan red magenta brown white
    90, 94, 92, 96, 91, 95, 93, 97,  // dark grey ... bright white
};
// Backgrounds are 0-7 only; black is 40, never the terminal's default 49.
constexpr std::array<int, 8> kBackgroundSgr = {40, 44, 42, 46, 41, 45, 43, 47};
constexpr int kBlinkSgr = 5;

// The UTF-8 bytes of every cp437 glyph, worked out once.
struct GlyphTable {
  std::array<std::string, 256> utf8;
  GlyphTable() {
    for (int code = 0; code < 256; ++code) AppendUtf8(utf8[code], Cp437ToUnicode(static_cast<std::uint8_t>(code)));
  }
};

const GlyphTable& Glyphs() {
  static const GlyphTable table;
  return table;
}

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendSgr(std::string& out, std::uint8_t attribute) {
  out += "\x1b[0;";
  AppendNumber(out, kForegroundSgr[attribute & 0x0F]);
  out += ';';
  AppendNumber(out, kBackgroundSgr[(attribute >> 4) & 0x07]);
  if (attribute & 0x80) {
    out += ';';
    AppendNumber(out, kBlinkSgr);
  }
  out += 'm';
}

void AppendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";

}  // namespace

std::string_view GlyphUtf8(std::uint8_t code) { return Glyphs().utf8[code]; }

std::string AttributeSgr(std::uint8_t attribute) {
  std::string out;
  AppendSgr(out, attribute);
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

void TerminalRenderer::Invalidate() {
  known_ = false;
  cursorRow_ = cursorColumn_ = 0;
  attribute_ = -1;
  cursorShape_ = CursorShape::kUnknown;
}

int TerminalRenderer::VisibleRows() const { return rows_ < CellScreen::kRows ? rows_ : CellScreen::kRows; }

int TerminalRenderer::VisibleColumns() const {
  return columns_ < CellScreen::kColumns ? columns_ : CellScreen::kColumns;
}

void TerminalRenderer::Render(const CellScreen& screen, bool cursorVisible, std::string& out) {
  if (!known_) BlankOutside(out);
  const int rows = VisibleRows();
  const int columns = VisibleColumns();
  for (int r = 1; r <= rows; ++r) {
    const std::array<bool, CellScreen::kColumns> repaint = CellsToRepaint(screen, r, columns);
    for (int c = 1; c <= columns; ++c) {
      const Cell& cell = screen.At(r, c);
      Cell& shown = front_[r - 1][c - 1];
      if (known_ && !repaint[c - 1]) continue;
      MoveTo(r, c, out);
      Select(cell.attr, out);
      out += GlyphUtf8(cell.ch);
      shown = cell;
      // With auto-wrap off the cursor stops in the last column, but whether
      // a wrap is then pending differs between terminals: forget it.
      cursorColumn_ = c < columns_ ? c + 1 : 0;
      if (cursorColumn_ == 0) cursorRow_ = 0;
    }
  }
  known_ = true;
  PlaceCursor(screen, cursorVisible, out);
}

// The cells of a row to draw: those that changed, and the neighbours of a
// cell whose old glyph is replaced. Some terminals draw block and line glyphs
// a pixel wider than their cell and, when the cell is redrawn, clear only the
// cell itself; redrawing the neighbours wipes what the old glyph left there.
std::array<bool, CellScreen::kColumns> TerminalRenderer::CellsToRepaint(const CellScreen& screen, int row,
                                                                        int columns) const {
  std::array<bool, CellScreen::kColumns> repaint{};
  for (int c = 0; c < columns; ++c) {
    const Cell& shown = front_[row - 1][c];
    if (screen.At(row, c + 1) == shown) continue;
    repaint[c] = true;
    if (shown.ch == ' ' || shown.ch == 0) continue;  // nothing was drawn there
    if (c > 0) repaint[c - 1] = true;
    if (c + 1 < columns) repaint[c + 1] = true;
  }
  return repaint;
}

// On a terminal larger than the screen, the cells right of column 80 and
// below row 25 are erased in the terminal's own colours.
void TerminalRenderer::BlankOutside(std::string& out) {
  if (rows_ <= CellScreen::kRows && columns_ <= CellScreen::kColumns) return;
  out += kResetAttributes;
  attribute_ = -1;
  if (columns_ > CellScreen::kColumns) {
    for (int r = 1; r <= VisibleRows(); ++r) {
      AppendCursorPosition(out, r, CellScreen::kColumns + 1);
      out += kEraseToLineEnd;
    }
  }
  if (rows_ > CellScreen::kRows) {
    AppendCursorPosition(out, CellScreen::kRows + 1, 1);
    out += kEraseBelow;
  }
  cursorRow_ = cursorColumn_ = 0;
}

void TerminalRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  AppendCursorPosition(out, row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalRenderer::Select(std::uint8_t attribute, std::string& out) {
  if (attribute == attribute_) return;
  AppendSgr(out, attribute);
  attribute_ = attribute;
}

void TerminalRenderer::PlaceCursor(const CellScreen& screen, bool cursorVisible, std::string& out) {
  const bool onTerminal = screen.Row() <= VisibleRows() && screen.Column() <= VisibleColumns();
  if (cursorVisible && onTerminal) {
    MoveTo(screen.Row(), screen.Column(), out);
    if (cursorShape_ != CursorShape::kShown) out += kShowCursor;
    cursorShape_ = CursorShape::kShown;
  } else {
    if (cursorShape_ != CursorShape::kHidden) out += kHideCursor;
    cursorShape_ = CursorShape::kHidden;
  }
}

}  // namespace pairohm
