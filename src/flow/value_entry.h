// Entry of one value on a screen row, asked again until it lies in range.
#pragma once

#include <string_view>

#include "console/numbers/numeric.h"

namespace pairohm {

// Blanks the row, writes the prompt at column 1 and reads a number after it,
// until low <= value <= high. Every value entered is stored in `result`.
void ReadBoundedValue(std::string_view prompt, Single row, Single low, Single high, Single& result);

}  // namespace pairohm
