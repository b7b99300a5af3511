#include "web/web_platform.h"

#include "console/keyboard.h"
#include "web/page_seam.h"

namespace pairohm {

void WebPlatform::Present(const CellScreen& screen, bool cursorVisible) {
  std::size_t i = 0;
  for (int row = 1; row <= CellScreen::kRows; ++row) {
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      cells_[i++] = cell.ch;
      cells_[i++] = cell.attr;
    }
  }
  page::ShowScreen(cells_.data(), static_cast<int>(cells_.size()), screen.Row(), screen.Column(), cursorVisible);
}

void WebPlatform::WaitForInput() {
  // A key noted since the last wait needs no wait at all.
  if (KeyWaiting()) return;
  page::WaitForInput();
}

}  // namespace pairohm
