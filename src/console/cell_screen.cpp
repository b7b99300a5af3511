/*
 * Text reaches the cells through WriteChar alone: PutText and PadToColumn feed it one character at
 * a time, and it moves the cursor, wrapping and scrolling through AdvanceRow. A character or a
 * line end first carries out a scroll that an earlier write put off. Between calls the cursor
 * stays within the screen, so WriteChar indexes the cells without a check.
 */
#include "console/cell_screen.h"

namespace pairohm {

CellScreen::CellScreen() = default;

void CellScreen::Clear() {
  for (auto& row : cells_) row.fill(Cell{' ', attribute_});
  row_ = 1;
  column_ = 1;
  breakPending_ = false;
}

bool CellScreen::MoveCursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return false;
  row_ = row;
  column_ = column;
  breakPending_ = false;
  return true;
}

bool CellScreen::SetColors(int foreground, int background) {
  if (foreground < 0 || foreground > 31) return false;
  // Only the background bits survive, so a foreground below 16 also ends blinking. On background
  // 0, foreground 20 gives 4 | 0x80 = 0x84.
  std::uint8_t attr = attribute_ & 0x70;
  attr |= foreground % 16;
  if (foreground >= 16) attr |= 0x80;
  attribute_ = attr;
  if (background < 0 || background > 15) return false;
  attribute_ = (attribute_ & 0x8F) | ((background % 8) << 4);
  return true;
}

void CellScreen::PutText(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // From column 75 a text of 6 still fits (75 + 6 - 1 = 80); one of 7 moves down.
  if (length <= kColumns && column_ + length - 1 > kColumns) EndLine();
  for (int i = 0; i < length; ++i) WriteChar(static_cast<std::uint8_t>(text[i]), i == length - 1);
}

void CellScreen::EndLine() {
  // With a break pending the screen scrolls twice: once for that break, once for this line end.
  CarryOutPendingBreak();
  column_ = 1;
  AdvanceRow();
}

void CellScreen::PadToColumn(int column) {
  int target = 1;
  // Column 85 becomes 84 % 80 + 1 = 5, and 160 becomes 80.
  if (column >= 1 && column <= 256) target = (column - 1) % kColumns + 1;
  if (column_ > target) EndLine();
  while (column_ < target) WriteChar(' ', column_ + 1 == target);
}

std::string CellScreen::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int c = 0; c < kColumns; ++c) text[c] = static_cast<char>(cells_[row - 1][c].ch);
  return text;
}

void CellScreen::WriteChar(std::uint8_t ch, bool lastOfOperation) {
  CarryOutPendingBreak();
  cells_[row_ - 1][column_ - 1] = Cell{ch, attribute_};
  if (++column_ <= kColumns) return;
  column_ = 1;
  if (row_ == kRows && lastOfOperation) {
    breakPending_ = true;
    return;
  }
  AdvanceRow();
}

void CellScreen::CarryOutPendingBreak() {
  if (!breakPending_) return;
  breakPending_ = false;
  ScrollUp();
  row_ = kRows;
  column_ = 1;
}

// Next row, scrolling when the cursor is on the bottom row already.
void CellScreen::AdvanceRow() {
  if (row_ < kRows) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void CellScreen::ScrollUp() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kRows - 1].fill(Cell{' ', attribute_});
}

}  // namespace pairohm
