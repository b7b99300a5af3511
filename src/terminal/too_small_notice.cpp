#include "terminal/too_small_notice.h"

#include <string>
#include <vector>

namespace pairohm {

bool TooSmall(std::pair<int, int> size) {
  const auto [rows, columns] = size;
  if (rows <= 0 || columns <= 0) return false;  // unknown: taken as 80x25
  return rows < kNeededRows || columns < kNeededColumns;
}

// What a terminal too small for the screen shows instead: the size it is and
// the size needed, each line centred in the terminal. A terminal too small
// even for that gets the two sizes alone.
std::string TooSmallNotice(int rows, int columns) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  const std::string needed = std::to_string(kNeededColumns) + " x " + std::to_string(kNeededRows);
  std::vector<std::string> lines = {
      "This terminal is " + size + ".",
      "PAIROHM needs at least " + needed + ".",
      "Please enlarge it to go on.",
  };
  if (rows < 3 || columns < static_cast<int>(lines[1].size())) lines = {size, "needs " + needed};
  const int count = static_cast<int>(lines.size());
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";  // the terminal's own colours, cursor hidden, all blank
  const int top = rows > count ? (rows - count) / 2 + 1 : 1;
  for (int i = 0; i < count && top + i <= rows; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i)];
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
    const int left = (columns - static_cast<int>(line.size())) / 2 + 1;
    out += "\x1b[" + std::to_string(top + i) + ';' + std::to_string(left) + 'H' + line;
  }
  return out;
}

}  // namespace pairohm
