/*
 * Computes the acceptance window around R and judges candidate pairs against it, printing a result
 * line for each accepted one. The window must be computed for the current R and T, and the series
 * loaded into V, before a pair is evaluated. Results travel through the program-wide variables: RL
 * and RH carry the window in, and Accepted tells the search pass whether to count a line.
 */
#include "search/evaluation.h"

#include <string_view>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/numbers/masks.h"
#include "console/screen.h"
#include "search/program_data.h"
#include "search/resistance.h"
#include "search/standard_series.h"

namespace pairohm {

namespace {

constexpr std::string_view kParallelSeparator = "   //   ";
constexpr std::string_view kSerialSeparator = "    +   ";
constexpr std::string_view kNominalMask = "          ########.## Ω"_cp437;
constexpr std::string_view kDeviationMask = "           +##.##  +##.##  +##.##";

// A value's deviation from R, in percent.
Single DeviationFromR(Single value) { return Store(100 * ((Ext(value) / Ext(R)) - 1)); }

}  // namespace

// R = 100 and T = 5 give RH = 105 and RL = 95. Each bound is worked out in extended and rounded
// once, when stored.
void ComputeAcceptanceWindow() {
  CheckEvents();
  RH = Store(Ext(R) * (Ext(T) + 100) / 100);
  CheckEvents();
  RL = Store(Ext(R) * (100 - Ext(T)) / 100);
}

void EvaluateAndShow(std::int16_t& I1, std::int16_t& I2, std::int16_t& E1, std::int16_t& E2) {
  CheckEvents();
  const Single A = StandardValue(E1, I1);
  CheckEvents();
  const Single B = StandardValue(E2, I2);
  CheckEvents();
  // The extremes of each part come from its own tolerance: A = 100 with T1 = 5 ranges from 95 to
  // 105.
  const Single Amax = Store((Ext(T1) + 100) * Ext(A) / 100);
  CheckEvents();
  const Single Bmax = Store((Ext(T2) + 100) * Ext(B) / 100);
  CheckEvents();
  const Single Amin = Store((100 - Ext(T1)) * Ext(A) / 100);
  CheckEvents();
  const Single Bmin = Store((100 - Ext(T2)) * Ext(B) / 100);
  CheckEvents();
  // Set before the test; the refusing branch below puts it back to 0, so no value from an earlier
  // pair survives.
  Accepted = 1;
  CheckEvents();
  Single Nom, Max, Min;
  std::string_view separator;
  // For 100 and 220 the parallel branch gives 22000 / 320 = 68.75 and the other 320. A mode other
  // than Parallel is treated as serial here.
  if (M == Parallel) {
    // Product and sum stay extended; only the quotient is rounded.
    Nom = Store((Ext(B) * Ext(A)) / (Ext(B) + Ext(A)));
    Max = Store((Ext(Bmax) * Ext(Amax)) / (Ext(Bmax) + Ext(Amax)));
    Min = Store((Ext(Bmin) * Ext(Amin)) / (Ext(Bmin) + Ext(Amin)));
    separator = kParallelSeparator;
  } else {
    Nom = Store(Ext(B) + Ext(A));
    Max = Store(Ext(Bmax) + Ext(Amax));
    Min = Store(Ext(Bmin) + Ext(Amin));
    separator = kSerialSeparator;
  }
  CheckEvents();
  // Only the nominal value decides; both bounds belong to the window.
  if (RL > Nom || RH < Nom) {
    Accepted = 0;
    return;
  }
  CheckEvents();
  const Single DevNom = DeviationFromR(Nom);
  CheckEvents();
  // Max and Min were not tested, so their deviations may exceed T even for an accepted pair.
  const Single DevMax = DeviationFromR(Max);
  CheckEvents();
  const Single DevMin = DeviationFromR(Min);
  CheckEvents();
  PrintResistance(E1, I1);
  CheckEvents();
  PutText(separator);
  CheckEvents();
  PrintResistance(E2, I2);
  CheckEvents();
  PutMasked(kNominalMask, {Nom});
  CheckEvents();
  // This order matches the column titles "min   nominal   max" in the page header.
  PutMasked(kDeviationMask, {DevMin, DevNom, DevMax});
  CheckEvents();
  EndLine();
}

}  // namespace pairohm
