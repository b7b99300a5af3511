// The search, src/search/: the program-wide variables (program_data), the
// standard values (standard_series), a standard value as the pages write it
// (resistance), which pairs are results and their numbers (evaluation), the
// page header and status line (result_page) and the pass over every pair
// (search_pass, this header). Open it for which pairs are listed and how
// their lines read. It stands on the console core and the numbers alone: the
// pause after a full page is handed to the pass by whoever runs it.
//
// One search pass: every ordered pair of standard values that passes the
// pre-filters of the mode in M, evaluated and paged 15 results at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/numbers/numeric.h"

namespace pairohm {

// What a pass is handed by whoever runs it: the pause after each full page
// (the interactive program's is WaitForContinue) and a look at each result
// line the moment it is written (a run without a terminal takes its lines
// from there).
class PassListener {
 public:
  // After the 15th result of a page, before the next page is drawn; the
  // cursor stands at column 1 of the row below the last result.
  virtual void PageFilled(std::string_view message) = 0;
  // Right after a result line is written, with the cursor at column 1 of the
  // row below it and E1, I1, E2, I2 naming its pair.
  virtual void ResultShown() {}

 protected:
  ~PassListener() = default;
};

// Draws the first page, evaluates every pair that passes both pre-filters,
// hands each full page to the listener's pause, and ends with "No more
// combinations found !" when the last page is empty.
void RunSearchPass(PassListener& listener);

// Whether a candidate may be the first resistor of the mode (X = 1) ...
void FirstResistorFits(Single& M, std::int16_t& X, Single& R1, Single& RL, Single& RH);
// ... or the second (Y = 1).
void SecondResistorFits(Single& M, std::int16_t& Y, Single& R2, Single& R);

}  // namespace pairohm
