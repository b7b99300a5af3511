// Line input of one number at the cursor.
#pragma once

#include <cstddef>

#include "console/numbers/numeric.h"

namespace pairohm {

// The most characters a typed line holds; further character keys are
// ignored.
inline constexpr std::size_t kLineLength = 255;

// Shows the cursor, echoes what is typed after the caller's prompt with
// Backspace, Left and ESC for editing, and returns at Enter with the cursor
// at column 1 of the row below the typed text. The line is read with
// ParseNumber; the rest of it is dropped. Whatever is typed gives a number.
Extended ReadNumber();

}  // namespace pairohm
