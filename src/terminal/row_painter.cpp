#include "terminal/row_painter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace pairohm::render {

namespace {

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
             const std::array<bool, CellScreen::kColumns>& repaint, ShownScreen& shown)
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
  ShownScreen& shown_;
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

void PaintRow(const CellScreen& screen, int row, int width, int terminalColumns, bool erase, bool eraseLine,
              const std::array<bool, CellScreen::kColumns>& repaint, const NextStop& stop, ShownScreen& shown,
              std::string& out) {
  RowPainter(screen, row, width, terminalColumns, erase, eraseLine, repaint, shown).Paint(stop, out);
}

}  // namespace pairohm::render
