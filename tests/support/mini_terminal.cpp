/*
 * Plays a renderer's output onto a grid of cells and compares the grid with the screen it should
 * show. Feed writes glyphs itself and hands each ESC to Escape, which parses the parameters and
 * passes them to Csi for moves, colours and erases. Cells, colours, cursor and faults persist from
 * one Feed to the next, and rowKnown_ and columnKnown_ record whether the cursor can be relied on.
 * Faults are collected rather than thrown; DifferenceFrom reports the first of them before it
 * looks at a cell.
 */
#include "support/mini_terminal.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "console/cp437.h"
#include "support/utf8.h"

namespace pairohm {

namespace {

// ANSI numbers the eight basic colours with red as 1 and blue as 4; the PC
// the other way round.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Low four bits are the foreground, the next three the background, the top bit blink. 0x1E has
// foreground 14, so 90 + kAnsiOfPc[6] = 93, and background 1, so 40 + 4 = 44, without blink.
Sgr ExpectedSgr(std::uint8_t attribute) {
  const int fg = attribute & 0x0F;
  return {fg < 8 ? 30 + kAnsiOfPc[fg] : 90 + kAnsiOfPc[fg - 8], 40 + kAnsiOfPc[(attribute >> 4) & 7],
          (attribute & 0x80) != 0};
}

MiniTerminal::MiniTerminal(int rows, int columns, bool backColourErase)
    : rows_(rows),
      columns_(columns),
      backColourErase_(backColourErase),
      cells_(rows * columns),
      painted_(rows * columns) {}

bool MiniTerminal::Fault(const std::string& what) {
  faults_.push_back(what);
  return false;
}

void MiniTerminal::Put(int row, int column, const Cell& cell) {
  cells_[Index(row, column)] = cell;
  painted_[Index(row, column)] = true;
}

void MiniTerminal::Erase(int row, int from, int to) {
  // -1 never equals a background from ExpectedSgr (40-47), so without back-colour erase an erased
  // cell fails the comparison until a glyph is written over it.
  const int background = backColourErase_ ? sgr_.background : -1;
  for (int c = from; c <= to; ++c) Put(row, c, {' ', {-1, background, false}});
}

void MiniTerminal::MoveTo(int row, int column) {
  // A bad target is not clamped: the cursor stays where it was.
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    Fault("cursor moved off the terminal to (" + std::to_string(row) + ", " + std::to_string(column) + ")");
    return;
  }
  row_ = row;
  column_ = column;
}

void MiniTerminal::Feed(std::string_view bytes) {
  std::fill(painted_.begin(), painted_.end(), false);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      i = Escape(bytes, i + 1);
      continue;
    }
    if (b == '\r') {
      ++i;
      if (!rowKnown_) Fault("carriage return with the row unknown");
      column_ = 1;
      columnKnown_ = true;
      continue;
    }
    const long cp = DecodeUtf8(bytes, i);
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      Fault("control code " + std::to_string(cp));
      continue;
    }
    if (!rowKnown_ || !columnKnown_) {
      Fault("glyph written where the cursor is unknown");
      continue;
    }
    Put(row_, column_, {cp, sgr_});
    // On 80 columns, a glyph in column 80 leaves column_ at 80 but unknown; another glyph straight
    // after it is a fault and is not stored.
    if (column_ < columns_) {
      ++column_;
    } else {
      columnKnown_ = false;  // a wrap may be pending, or not
    }
  }
}

std::size_t MiniTerminal::Escape(std::string_view s, std::size_t i) {
  if (i >= s.size() || s[i] != '[') {
    Fault("ESC not followed by [");
    return i;
  }
  ++i;
  const bool privateMode = i < s.size() && s[i] == '?';
  if (privateMode) ++i;
  // Starts with one 0, so params[0] exists even without digits: "m" gives {0}, ";5H" gives {0, 5}.
  std::vector<int> params{0};
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';')) {
    if (s[i] == ';') {
      params.push_back(0);
    } else {
      params.back() = params.back() * 10 + (s[i] - '0');
    }
    ++i;
  }
  // No partial sequence is kept between calls, so each one must arrive whole within a single Feed.
  if (i >= s.size()) {
    Fault("cut-off sequence");
    return i;
  }
  Csi(s[i], params, privateMode);
  return i + 1;
}

void MiniTerminal::Csi(char final, const std::vector<int>& params, bool privateMode) {
  const int n = params[0] ? params[0] : 1;  // a count or a position: 0 and empty mean 1
  // Relative moves and erases start from the cursor; CHA and HPA need its row.
  const bool needsPosition = std::string_view("ABCDG`KXJ").find(final) != std::string_view::npos;
  if (privateMode) {
    if (params == std::vector<int>{25} && (final == 'h' || final == 'l')) {
      cursorShown_ = final == 'h';
    } else {
      Fault(std::string("private mode ") + final);
    }
    return;
  }
  // Handled ahead of the position checks, because it is what makes an unknown position known
  // again.
  if (final == 'H') {
    MoveTo(params[0] ? params[0] : 1, params.size() > 1 && params[1] ? params[1] : 1);
    rowKnown_ = columnKnown_ = true;
    return;
  }
  if (final == 'm') {
    // Parameters apply from left to right: "0;93;44" resets, then sets both colours, while a 0 at
    // the end would undo them.
    for (int p : params) {
      if (p == 0)
        sgr_ = Sgr{};
      else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97))
        sgr_.foreground = p;
      else if (p >= 40 && p <= 47)
        sgr_.background = p;
      else if (p == 5)
        sgr_.blink = true;
      else
        Fault("SGR " + std::to_string(p));
    }
    return;
  }
  // H and m, which take lists, have returned by now; the rest take a single parameter.
  if (params.size() > 1) {
    Fault(std::string("parameters of ") + final);
    return;
  }
  if (final == 'J' && params[0] == 2) {
    for (int r = 1; r <= rows_; ++r) Erase(r, 1, columns_);
    rowKnown_ = columnKnown_ = false;  // home, or where it was
    return;
  }
  if (needsPosition && !rowKnown_) {
    Fault(std::string("sequence ") + final + " with the row unknown");
    return;
  }
  // A and B are absent because they keep the column, known or not; G and ` are absent because they
  // set it.
  if ((final == 'C' || final == 'D' || final == 'K' || final == 'X' || final == 'J') && !columnKnown_) {
    Fault(std::string("sequence ") + final + " with the column unknown");
    return;
  }
  switch (final) {
    case 'A':
      MoveTo(row_ - n, column_);
      return;
    case 'B':
      MoveTo(row_ + n, column_);
      return;
    case 'C':
      MoveTo(row_, column_ + n);
      return;
    case 'D':
      MoveTo(row_, column_ - n);
      return;
    case 'G':
    case '`':
      MoveTo(row_, n);
      columnKnown_ = true;
      return;
    case 'K':
      if (params[0] != 0) break;
      Erase(row_, column_, columns_);
      return;
    case 'X':
      // Stops at the right edge: from column 78 of 80 with n = 5, columns 78 to 80 are erased. The
      // cursor does not move.
      Erase(row_, column_, std::min(columns_, column_ + n - 1));
      return;
    case 'J':
      if (params[0] == 0) {
        Erase(row_, column_, columns_);
        for (int r = row_ + 1; r <= rows_; ++r) Erase(r, 1, columns_);
        return;
      }
      break;
    default:
      break;
  }
  Fault(std::string("sequence ") + final + " " + std::to_string(params[0]));
}

std::string DifferenceFrom(const MiniTerminal& term, const CellScreen& screen) {
  return DifferenceFrom(term, screen, [](std::uint8_t code, char32_t glyph) { return glyph == Cp437ToUnicode(code); });
}

std::string DifferenceFrom(const MiniTerminal& term, const CellScreen& screen, const GlyphCheck& shows) {
  if (!term.Faults().empty()) return "fault: " + term.Faults().front();
  // Compares just the area both have, so a terminal smaller or larger than the screen can be
  // checked.
  for (int r = 1; r <= std::min(term.Rows(), CellScreen::kRows); ++r) {
    for (int c = 1; c <= std::min(term.Columns(), CellScreen::kColumns); ++c) {
      const pairohm::Cell& want = screen.At(r, c);
      const MiniTerminal::Cell& got = term.At(r, c);
      const Sgr expected = ExpectedSgr(want.attr);
      // Erased cells have the default foreground (-1), so they can match a blank only because its
      // foreground is ignored. Blink still counts: a blinking blank has to be written, not erased.
      const bool blank = want.ch == ' ' || want.ch == 0;
      // The sign is tested first, as a negative glyph would turn into a huge code point in the
      // cast.
      const bool same = got.glyph >= 0 && shows(want.ch, static_cast<char32_t>(got.glyph)) &&
                        got.sgr.background == expected.background && got.sgr.blink == expected.blink &&
                        (blank || got.sgr.foreground == expected.foreground);
      if (!same) {
        std::ostringstream what;
        what << "cell (" << r << ", " << c << ") shows U+" << std::hex << got.glyph << std::dec << " in SGR "
             << got.sgr.foreground << ";" << got.sgr.background << (got.sgr.blink ? ";5" : "") << " for code "
             << int(want.ch) << " attribute " << int(want.attr);
        return what.str();
      }
    }
  }
  return "";
}

}  // namespace pairohm
