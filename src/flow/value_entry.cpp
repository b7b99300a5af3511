#include "flow/value_entry.h"

#include <cmath>

#include "console/cell_screen.h"
#include "console/keyboard.h"
#include "console/numbers/line_input.h"
#include "console/numbers/number_parse.h"
#include "console/screen.h"

namespace pairohm {

namespace {

constexpr int kBlankWidth = 79;

// The row is a number like any other and is rounded to nearest when the
// cursor is placed. A row off the screen is passed on as 0, which MoveCursor
// refuses as the misuse it is.
int ScreenRow(Single row) {
  const Single rounded = std::nearbyint(row);
  return rounded >= 1 && rounded <= CellScreen::kRows ? static_cast<int>(rounded) : 0;
}

}  // namespace

void ReadBoundedValue(std::string_view prompt, Single row, Single low, Single high, Single& result) {
  for (;;) {
    CheckEvents();
    MoveCursor(ScreenRow(row), 1);
    CheckEvents();
    PutText(Spaces(kBlankWidth));
    EndLine();
    CheckEvents();
    MoveCursor(ScreenRow(row), 1);
    CheckEvents();
    PutText(prompt);
    CheckEvents();
    result = StoreEntered(ReadNumber());
    // F10 typed during the answer is taken here, after the store and before
    // the range test.
    CheckEvents();
    if (low > result) continue;
    if (high < result) continue;
    return;
  }
}

std::optional<Single> ValueOfText(std::string_view text) {
  // A number past a limit of the reading is still a number: the prompt
  // stores it as the limit gives it (1E-5000 as 0), which its range refuses.
  const ParsedNumber number = ParseNumber(text);
  if (!number.isNumber && !number.limitHit) return std::nullopt;
  const std::size_t rest = text.find_first_not_of(" \t", number.end);
  if (rest != std::string_view::npos) return std::nullopt;
  return StoreEntered(number.value);
}

}  // namespace pairohm
