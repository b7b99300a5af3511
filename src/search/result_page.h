// The result page: header rows 1 to 7, status line on row 24, and the units
// of a resistor value.
#pragma once

#include <cstdint>

namespace pairohm {

// Clears the screen, draws the status line and the header of the mode in M,
// and fixes the acceptance window on the way. Leaves the cursor at row 8.
void ShowPageHeader();

// Writes one standard value in 7 characters: " 0.10 Ω", "470.0 Ω", "  1.5 K", "  8.2 M".
void PrintResistance(std::int16_t& E, std::int16_t& I);

}  // namespace pairohm
