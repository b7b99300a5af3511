#include "terminal/terminal_render.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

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

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseToLineEnd = "\x1b[K";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kEraseScreen = "\x1b[2J";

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

int Digits(int value) { return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4; }

void AppendFullSgr(std::string& out, int attribute) {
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

// --- Cells ------------------------------------------------------------------

int Foreground(int attribute) { return attribute & 0x0F; }
int Background(int attribute) { return (attribute >> 4) & 0x07; }
bool Blinks(int attribute) { return (attribute & 0x80) != 0; }
bool IsBlank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

// Two cells the terminal shows alike: a blank has no visible foreground.
bool LookAlike(const Cell& a, const Cell& b) {
  if (IsBlank(a) && IsBlank(b)) return Background(a.attr) == Background(b.attr) && Blinks(a.attr) == Blinks(b.attr);
  return a == b;
}

// Whether the cell's glyph, written with `attribute` selected, shows as it
// should.
bool DrawnWith(const Cell& cell, int attribute) {
  if (attribute == cell.attr) return true;
  return attribute >= 0 && IsBlank(cell) && Background(attribute) == Background(cell.attr) &&
         Blinks(attribute) == Blinks(cell.attr);
}

// Whether erasing the cell with `attribute` selected leaves it as it should
// be: an erased cell is a blank in the current background, not blinking.
bool ErasedWith(const Cell& cell, int attribute) {
  return attribute >= 0 && IsBlank(cell) && !Blinks(cell.attr) && Background(attribute) == Background(cell.attr);
}

// --- Sequences and their lengths ---------------------------------------------

// CSI, a number left out where it is 1 (every parameter's default here), and
// the final byte.
int CsiLength(int value, char) { return 3 + (value == 1 ? 0 : Digits(value)); }

void AppendCsi(std::string& out, int value, char final) {
  out += "\x1b[";
  if (value != 1) AppendNumber(out, value);
  out += final;
}

// CUP, each number left out where it is 1.
int PositionLength(int row, int column) {
  return 3 + (row == 1 ? 0 : Digits(row)) + (column == 1 ? 0 : 1 + Digits(column));
}

void AppendPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

// The shortest way from the cursor at (fromRow, fromColumn) to (row, column):
// the absolute position, or a vertical step (CUU, CUD) with a horizontal one
// (carriage return, CUF, CUB, or the column alone). A 0 is unknown: an
// unknown row leaves only the absolute position, an unknown column only the
// absolute horizontal moves. Returns its length; appends it to `out` if any.
int MoveCursor(int fromRow, int fromColumn, int row, int column, std::string* out) {
  const int absolute = PositionLength(row, column);
  if (fromRow == 0) {
    if (out) AppendPosition(*out, row, column);
    return absolute;
  }
  const int rowStep = row - fromRow;
  const int vertical = rowStep == 0 ? 0 : CsiLength(std::abs(rowStep), 'A');
  enum class Horizontal { kNone, kReturn, kForward, kBack, kColumn } how = Horizontal::kColumn;
  int horizontal = CsiLength(column, 'G');
  if (fromColumn == column) {
    how = Horizontal::kNone;
    horizontal = 0;
  } else if (column == 1) {
    how = Horizontal::kReturn;
    horizontal = 1;
  } else if (fromColumn != 0 && CsiLength(std::abs(column - fromColumn), 'C') < horizontal) {
    how = column > fromColumn ? Horizontal::kForward : Horizontal::kBack;
    horizontal = CsiLength(std::abs(column - fromColumn), 'C');
  }
  if (absolute < vertical + horizontal) {
    if (out) AppendPosition(*out, row, column);
    return absolute;
  }
  if (out) {
    switch (how) {
      case Horizontal::kNone:
        break;
      case Horizontal::kReturn:
        *out += '\r';
        break;
      case Horizontal::kForward:
        AppendCsi(*out, column - fromColumn, 'C');
        break;
      case Horizontal::kBack:
        AppendCsi(*out, fromColumn - column, 'D');
        break;
      case Horizontal::kColumn:
        AppendCsi(*out, column, 'G');
        break;
    }
    if (rowStep != 0) AppendCsi(*out, std::abs(rowStep), rowStep < 0 ? 'A' : 'B');
  }
  return vertical + horizontal;
}

// The length of the shortest move along a row, by the columns from and to
// (the from column 0 when unknown): worked out once, since the renderer's
// planning asks for it at every step.
struct AlongRowTable {
  std::array<std::array<std::uint8_t, CellScreen::kColumns + 2>, CellScreen::kColumns + 2> length{};
  AlongRowTable() {
    for (int from = 0; from <= CellScreen::kColumns + 1; ++from) {
      for (int to = 1; to <= CellScreen::kColumns + 1; ++to) {
        length[from][to] =
            static_cast<std::uint8_t>(MoveCursor(CellScreen::kRows, from, CellScreen::kRows, to, nullptr));
      }
    }
  }
};

int MoveAlongRow(int fromColumn, int column) {
  static const AlongRowTable table;
  return table.length[fromColumn][column];
}

// The shortest SGR sequence that turns attribute `from` (-1: unknown) into
// `to`: the parts that change, or a reset and all of them. Blink is only
// ever switched off by the reset. Returns its length; appends it if asked.
int ChangeAttribute(int from, int to, std::string* out) {
  if (from == to) return 0;
  const int fullLength = Blinks(to) ? 12 : 10;  // every colour number has two digits
  if (from < 0 || (Blinks(from) && !Blinks(to))) {
    if (out) AppendFullSgr(*out, to);
    return fullLength;
  }
  int parts[3];
  int count = 0;
  if (Foreground(from) != Foreground(to)) parts[count++] = kForegroundSgr[Foreground(to)];
  if (Background(from) != Background(to)) parts[count++] = kBackgroundSgr[Background(to)];
  if (!Blinks(from) && Blinks(to)) parts[count++] = kBlinkSgr;
  int length = 2 + count;  // CSI, the separators and the final byte
  for (int i = 0; i < count; ++i) length += Digits(parts[i]);
  if (length >= fullLength) {
    if (out) AppendFullSgr(*out, to);
    return fullLength;
  }
  if (out) {
    *out += "\x1b[";
    for (int i = 0; i < count; ++i) {
      if (i > 0) *out += ';';
      AppendNumber(*out, parts[i]);
    }
    *out += 'm';
  }
  return length;
}

// --- One row --------------------------------------------------------------

// The cells of a row to draw: those that look different, and the neighbours
// of a cell whose old glyph is replaced. Some terminals draw block and line
// glyphs a pixel wider than their cell and, when the cell is redrawn, clear
// only the cell itself; drawing or erasing the neighbours wipes what the old
// glyph left there.
std::array<bool, CellScreen::kColumns> CellsToRepaint(const CellScreen& screen, int row,
                                                      const TerminalRenderer::Shown& shown, int columns) {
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

// Where a row's painting is to leave the cursor well placed for: the next
// row's first cell to draw, or the visible cursor. Row 0: nowhere.
struct NextStop {
  int row = 0;
  int column = 0;
  const Cell* cell = nullptr;  // to draw there, if any
};

// The cheapest way to draw one row, found over the columns from left to
// right: at each column, for each attribute the terminal may have selected,
// the fewest bytes that leave every cell to the left as it should be and
// the cursor on this column. From there the cell is written (its attribute
// selected first where needed), or erased with those after it (ECH, then a
// move on; EL, ending the row), or, when it needs no drawing, passed over by
// a cursor move to a later column. Landing a few cells short of the next cell
// to draw and writing the unchanged ones again is how a rewritten gap comes
// out cheaper than a move; no gain needs more than seven of them.
class RowPainter {
 public:
  // `erase`: whether erasing blanks cells in the selected background;
  // `eraseLine`: whether an erase to the end of the line stays on the screen.
  RowPainter(const CellScreen& screen, int row, int width, int terminalColumns, bool erase, bool eraseLine,
             const std::array<bool, CellScreen::kColumns>& repaint, TerminalRenderer::Shown& shown)
      : screen_(screen),
        row_(row),
        width_(width),
        terminalColumns_(terminalColumns),
        erase_(erase),
        eraseLine_(eraseLine),
        shown_(shown) {
    for (int c = 1; c <= width_; ++c) need_[c] = repaint[c - 1];
    next_[width_ + 1] = width_ + 1;
    for (int c = width_; c >= 1; --c) next_[c] = need_[c] ? c : next_[c + 1];
    last_[0] = 0;
    for (int c = 1; c <= width_; ++c) last_[c] = need_[c] ? c : last_[c - 1];
    attributes_.push_back(shown.attribute);
    for (int c = 1; c <= width_; ++c) {
      const int a = Target(c).attr;
      auto it = std::find(attributes_.begin(), attributes_.end(), a);
      if (it == attributes_.end()) it = attributes_.insert(it, a);
      ownAttribute_[c] = static_cast<int>(it - attributes_.begin());
    }
    std::array<bool, 8> done{};
    for (const int a : attributes_) {
      if (a < 0 || done[Background(a)]) continue;
      done[Background(a)] = true;
      auto& run = run_[Background(a)];
      run[width_ + 1] = 0;
      for (int c = width_; c >= 1; --c) run[c] = ErasedWith(Target(c), a) ? run[c + 1] + 1 : 0;
    }
    const std::size_t n = attributes_.size();
    change_.assign(n * n, -1);  // worked out when first needed
    states_.assign((width_ + 2) * n, State{});
  }

  void Paint(const NextStop& stop, std::string& out) {
    Plan(stop);
    // Never empty: any cell can be written once its own attribute is selected.
    if (ends_.empty()) return;
    const End* best = &ends_.front();
    int bestCost = kNever;
    for (const End& end : ends_) {
      const int cost = end.cost + CostOnwards(end, stop);
      if (cost < bestCost) {
        bestCost = cost;
        best = &end;
      }
    }
    Emit(*best, out);
  }

 private:
  static constexpr int kNever = std::numeric_limits<int>::max() / 2;
  static constexpr int kLandShort = 7;

  enum class Op : std::uint8_t { kNone, kStart, kSelect, kWrite, kMove, kEraseAndMove };
  struct State {
    int cost = kNever;
    Op op = Op::kNone;
    std::uint8_t fromColumn = 0;
    std::uint8_t fromAttribute = 0;
    std::uint8_t count = 0;  // cells erased
  };
  enum class Finish : std::uint8_t { kWritten, kNothingLeft, kEraseCharacters, kEraseLine };
  struct End {
    int cost;
    int column;  // where the cursor stands
    int attribute;
    Finish how;
    int count;  // cells erased
  };

  const Cell& Target(int column) const { return screen_.At(row_, column); }
  int AttributeCount() const { return static_cast<int>(attributes_.size()); }
  State& At(int column, int attribute) { return states_[column * attributes_.size() + attribute]; }
  int Change(int from, int to) {
    int& length = change_[from * attributes_.size() + to];
    if (length < 0) length = ChangeAttribute(attributes_[from], attributes_[to], nullptr);
    return length;
  }
  int GlyphLength(int column) const { return static_cast<int>(GlyphUtf8(Target(column).ch).size()); }

  void Relax(int column, int attribute, int cost, Op op, int fromColumn, int fromAttribute, int count = 0) {
    State& s = At(column, attribute);
    if (cost >= s.cost) return;
    s = {cost, op, static_cast<std::uint8_t>(fromColumn), static_cast<std::uint8_t>(fromAttribute),
         static_cast<std::uint8_t>(count)};
  }

  // Onto this row from wherever the cursor stands, at the first cell to draw
  // or a few cells short of it.
  void Start() {
    const int first = next_[1];
    for (int d = std::max(1, first - kLandShort); d <= first; ++d) {
      Relax(d, 0, MoveCursor(shown_.row, shown_.column, row_, d, nullptr), Op::kStart, 0, 0);
    }
  }

  // From the cursor on `column`, on to the cells from `from` to `to` whose
  // cells in between need no drawing.
  void MoveOn(int column, int attribute, int base, int from, int to, Op op, int count) {
    for (int d = std::max(from, to - kLandShort); d <= to; ++d) {
      Relax(d, attribute, base + MoveAlongRow(column, d), op, column, attribute, count);
    }
  }

  void Plan(const NextStop& next) {
    const int n = AttributeCount();
    Start();
    // Past the last cell to draw, nothing is gained by going on, unless the
    // cursor is to end a few cells further on this row: writing those cells
    // again may be shorter than the move.
    int stop = std::min(width_ + 1, last_[width_] + 1);
    if (next.row == row_ && next.column > stop && next.column - stop <= kLandShort) stop = next.column;
    for (int c = std::max(1, next_[1] - kLandShort); c <= stop; ++c) {
      // An attribute is selected where a cell needs it: selecting it sooner
      // costs the same, and a cell's own attribute also erases it.
      if (c <= width_) {
        const int j = ownAttribute_[c];
        for (int i = 0; i < n; ++i) {
          if (i != j && At(c, i).cost < kNever) Relax(c, j, At(c, i).cost + Change(i, j), Op::kSelect, c, i);
        }
      }
      for (int i = 0; i < n; ++i) {
        const int base = At(c, i).cost;
        if (base >= kNever) continue;
        if (c == width_ + 1) {
          ends_.push_back({base, width_ < terminalColumns_ ? c : 0, i, Finish::kWritten, 0});
          continue;
        }
        if (c == stop) {
          ends_.push_back({base, c, i, Finish::kNothingLeft, 0});
          continue;
        }
        const int a = attributes_[i];
        const Op arrived = At(c, i).op;
        if (DrawnWith(Target(c), a)) Relax(c + 1, i, base + GlyphLength(c), Op::kWrite, c, i);
        // A second move is never shorter than going there at once.
        if (!need_[c] && arrived != Op::kMove && arrived != Op::kEraseAndMove) {
          if (next_[c] > width_) {
            ends_.push_back({base, c, i, Finish::kNothingLeft, 0});
          } else {
            MoveOn(c, i, base, c + 1, next_[c], Op::kMove, 0);
          }
        }
        // Erasing is tried where a run of such blanks starts, or where the
        // cursor lands in one: starting it later after writing blanks of the
        // run is never shorter.
        const bool inRun = arrived == Op::kWrite && c > 1 && ErasedWith(Target(c - 1), a);
        if (erase_ && ErasedWith(Target(c), a) && !inRun) EraseFrom(c, i, base);
      }
    }
  }

  // ECH over the cells from `column` that are to be blanks in the selected
  // background, as far as the last of them to draw, or all of them, or nine
  // (one digit); EL when they reach the end of the row.
  void EraseFrom(int column, int attribute, int base) {
    const int run = run_[Background(attributes_[attribute])][column];
    const int lastToDraw = last_[column + run - 1];
    if (lastToDraw < column) return;  // nothing there needs erasing
    const int shortest = lastToDraw - column + 1;
    const int counts[] = {shortest, run, std::min(run, 9)};
    for (int k = 0; k < 3; ++k) {
      const int count = counts[k];
      if (count < shortest || (k > 0 && count == counts[k - 1]) || (k == 2 && count == shortest)) continue;
      const int cost = base + CsiLength(count, 'X');
      const int after = column + count;
      if (next_[after] > width_) {
        ends_.push_back({cost, column, attribute, Finish::kEraseCharacters, count});
      } else {
        MoveOn(column, attribute, cost, after, next_[after], Op::kEraseAndMove, count);
      }
    }
    if (eraseLine_ && column + run - 1 == width_) {
      ends_.push_back({base + static_cast<int>(kEraseToLineEnd.size()), column, attribute, Finish::kEraseLine, 0});
    }
  }

  // What the cursor and attribute a row ends with cost the next stop.
  int CostOnwards(const End& end, const NextStop& stop) const {
    if (stop.row == 0) return 0;
    int cost = MoveCursor(row_, end.column, stop.row, stop.column, nullptr);
    const int a = attributes_[end.attribute];
    if (stop.cell && !DrawnWith(*stop.cell, a)) cost += ChangeAttribute(a, stop.cell->attr, nullptr);
    return cost;
  }

  void Erase(int column, int count, std::string& out) {
    for (int c = column; c < column + count; ++c) shown_.cells[row_ - 1][c - 1] = Target(c);
    AppendCsi(out, count, 'X');
  }

  // The chosen steps, from the start to `end`, as bytes; what the terminal
  // then shows goes into the front buffer.
  void Emit(const End& end, std::string& out) {
    struct Taken {
      int column, attribute;
      State state;
    };
    std::vector<Taken> taken;
    int column = end.how == Finish::kWritten ? width_ + 1 : end.column;
    int attribute = end.attribute;
    for (;;) {
      const State& s = At(column, attribute);
      taken.push_back({column, attribute, s});
      if (s.op == Op::kStart) break;
      column = s.fromColumn;
      attribute = s.fromAttribute;
    }
    std::reverse(taken.begin(), taken.end());  // walked back from the end: put in order
    for (const auto& step : taken) {
      const State& s = step.state;
      switch (s.op) {
        case Op::kStart:
          MoveCursor(shown_.row, shown_.column, row_, step.column, &out);
          break;
        case Op::kSelect:
          ChangeAttribute(attributes_[s.fromAttribute], attributes_[step.attribute], &out);
          break;
        case Op::kWrite:
          out += GlyphUtf8(Target(s.fromColumn).ch);
          shown_.cells[row_ - 1][s.fromColumn - 1] = Target(s.fromColumn);
          break;
        case Op::kMove:
          MoveCursor(row_, s.fromColumn, row_, step.column, &out);
          break;
        case Op::kEraseAndMove:
          Erase(s.fromColumn, s.count, out);
          MoveCursor(row_, s.fromColumn, row_, step.column, &out);
          break;
        case Op::kNone:
          break;
      }
    }
    if (end.how == Finish::kEraseCharacters) Erase(end.column, end.count, out);
    if (end.how == Finish::kEraseLine) {
      for (int c = end.column; c <= width_; ++c) shown_.cells[row_ - 1][c - 1] = Target(c);
      out += kEraseToLineEnd;
    }
    shown_.row = row_;
    shown_.column = end.column;
    shown_.attribute = attributes_[end.attribute];
  }

  const CellScreen& screen_;
  const int row_;
  const int width_;
  const int terminalColumns_;
  const bool erase_;
  const bool eraseLine_;
  TerminalRenderer::Shown& shown_;
  // Indexed by column, 1 to width + 1.
  std::array<bool, CellScreen::kColumns + 2> need_{};
  std::array<int, CellScreen::kColumns + 2> next_{};                // the first column from here to draw
  std::array<int, CellScreen::kColumns + 2> last_{};                // the last column up to here to draw
  std::array<std::array<int, CellScreen::kColumns + 2>, 8> run_{};  // cells from here erasable in a background
  std::array<int, CellScreen::kColumns + 2> ownAttribute_{};        // the index of each cell\'s attribute
  std::vector<int> attributes_;                                     // the first is the one selected now
  std::vector<int> change_;                                         // SGR lengths between them
  std::vector<State> states_;
  std::vector<End> ends_;
};

}  // namespace

std::string_view GlyphUtf8(std::uint8_t code) { return Glyphs().utf8[code]; }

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
    RowPainter(screen, r, columns, columns_, backColourErase_, EraseFitsTheLine(), repaint[r - 1], shown)
        .Paint(stop, out);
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
