// The search, src/search/: the program-wide variables (program_data), the
// standard values (standard_series), which pairs are results and their
// numbers (evaluation), the page header, status line and resistances as
// shown (result_page) and the pass over every pair (search_pass, this
// header). Open it for which pairs are listed and how their lines read. It
// stands on the console core and the numbers; of the flow it uses the
// continue prompt alone, which is a library of its own for that reason.
//
// One search pass: every ordered pair of standard values that passes the
// pre-filters of the mode in M, evaluated and paged 15 results at a time.
#pragma once

#include <cstdint>

#include "console/numbers/numeric.h"

namespace pairohm {

// Draws the first page, evaluates every pair that passes both pre-filters,
// pauses after each full page, and ends with "No more combinations found !"
// when the last page is empty.
void RunSearchPass();

// Whether a candidate may be the first resistor of the mode (X = 1) ...
void FirstResistorFits(Single& M, std::int16_t& X, Single& R1, Single& RL, Single& RH);
// ... or the second (Y = 1).
void SecondResistorFits(Single& M, std::int16_t& Y, Single& R2, Single& R);

}  // namespace pairohm
