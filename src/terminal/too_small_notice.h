// A terminal too small for the screen: the size needed, and the notice shown
// in the screen's place until the terminal is large enough.
#pragma once

#include <string>
#include <utility>

#include "console/cell_screen.h"

namespace pairohm {

// The smallest terminal that shows everything: the program's screens leave
// the 25th row unused, so 24 rows are enough.
inline constexpr int kNeededRows = CellScreen::kRows - 1;
inline constexpr int kNeededColumns = CellScreen::kColumns;

// Whether a terminal of that size is too small for the screen (an unknown
// size is not).
bool TooSmall(std::pair<int, int> size);

// What a terminal too small for the screen shows in its place.
std::string TooSmallNotice(int rows, int columns);

}  // namespace pairohm
