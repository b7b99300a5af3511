// The 80x25 cell screen: pure data plus the operations that write it.
//
// Rows and columns count from 1. Each cell holds a code page 437 byte and an
// attribute (bits 0-3 foreground, 4-6 background, 7 blink). After a write into
// the bottom-right cell a line break is left pending instead of scrolling, so
// that a full screen can be drawn; the next output carries it out, while
// MoveCursor and Clear drop it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pairohm {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  CellScreen();

  // Every cell a space in the current attribute; cursor to (1, 1).
  void Clear();
  // False, and nothing changed, when the cell is off the screen.
  bool MoveCursor(int row, int column);
  // False when an argument is out of range (foreground 0-31, background
  // 0-15). A valid foreground takes effect even when the background is not.
  bool SetColors(int foreground, int background);
  // Writes at the cursor; a text of at most 80 characters that would run past
  // column 80 starts on the next row instead.
  void PutText(std::string_view text);
  void EndLine();
  // Writes spaces up to the column (taken modulo 80 for 1-256, else 1).
  void PadToColumn(int column);

  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The characters of one row as code page 437 bytes, 80 of them.
  std::string RowText(int row) const;
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool LineBreakPending() const { return breakPending_; }
  std::uint8_t Attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  friend bool operator==(const CellScreen&, const CellScreen&) = default;

 private:
  void WriteChar(std::uint8_t ch, bool lastOfOperation);
  void CarryOutPendingBreak();
  void AdvanceRow();
  void ScrollUp();

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool breakPending_ = false;
  std::uint8_t attribute_ = 7;
};

}  // namespace pairohm
