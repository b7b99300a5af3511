// A standard value as the result lines write it: the number scaled to its
// unit, through the mask of its decade.
#pragma once

#include <cstdint>

namespace pairohm {

// Writes one standard value in 7 characters: " 0.10 Ω", "470.0 Ω", "  1.5 K", "  8.2 M".
void PrintResistance(std::int16_t& E, std::int16_t& I);

}  // namespace pairohm
