// Entry of one value on a screen row, asked again until it lies in range;
// the four values of a request, and a value given whole as text.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/numbers/numeric.h"

namespace pairohm {

// Blanks the row, writes the prompt at column 1 and reads a number after it,
// until low <= value <= high. Every value entered is stored in `result`.
void ReadBoundedValue(std::string_view prompt, Single row, Single low, Single high, Single& result);

// One value of a request: its prompt (code page 437, ending with a space,
// the range written in it), the row it is asked on and the range enforced.
struct ValuePrompt {
  std::string_view prompt;
  Single row, low, high;
};

// R, T, T1 and T2, in the order they are asked.
inline constexpr std::array<ValuePrompt, 4> kRequestPrompts = {{
    {"Resistor (0.5 to 16400000 Ω) "_cp437, 10, 0.5f, 16400000.0f},
    {"Nominal tolerance required (0.1 to 5 %) ", 12, 0.1f, 5.0f},
    {"Tolerance of R1 (0.25 to 5 %) ", 14, 0.25f, 5.0f},
    {"Tolerance of R2 (0.25 to 5 %) ", 16, 0.25f, 5.0f},
}};

inline void ReadBoundedValue(const ValuePrompt& value, Single& result) {
  ReadBoundedValue(value.prompt, value.row, value.low, value.high, result);
}

// A value given whole, as on the command line: converted and stored as the
// prompt converts and stores what is typed, but only when the text is one
// number and nothing else (blanks around it aside), past a limit of the
// reading or not (1E-5000 is stored as 0); nullopt otherwise.
std::optional<Single> ValueOfText(std::string_view text);

// The prompt's own range test: both bounds belong to the range.
inline bool WithinRange(const ValuePrompt& value, Single v) { return !(value.low > v) && !(value.high < v); }

}  // namespace pairohm
