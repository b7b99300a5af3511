#include "terminal/render_sequences.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "console/cp437.h"

namespace pairohm {

namespace {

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

}  // namespace

std::string_view GlyphUtf8(std::uint8_t code) { return Glyphs().utf8[code]; }

namespace render {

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

void AppendNumber(std::string& out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

int Digits(int value) { return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : 4; }

}  // namespace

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

int CsiLength(int value, char) { return 3 + (value == 1 ? 0 : Digits(value)); }

void AppendCsi(std::string& out, int value, char final) {
  out += "\x1b[";
  if (value != 1) AppendNumber(out, value);
  out += final;
}

namespace {

// CUP, each number left out where it is 1.
int PositionLength(int row, int column) {
  return 3 + (row == 1 ? 0 : Digits(row)) + (column == 1 ? 0 : 1 + Digits(column));
}

}  // namespace

void AppendPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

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

namespace {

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

}  // namespace

int MoveAlongRow(int fromColumn, int column) {
  static const AlongRowTable table;
  return table.length[fromColumn][column];
}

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

}  // namespace render

}  // namespace pairohm
