/*
 * Prints a standard value by fetching it from the series, scaling it according to its decade and
 * choosing mask and unit to match, so that result columns line up.
 */
#include "search/resistance.h"

#include <string_view>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/numbers/masks.h"
#include "console/screen.h"
#include "search/standard_series.h"

namespace pairohm {

namespace {

constexpr std::string_view kOhms = "Ω"_cp437;
constexpr std::string_view kKiloOhms = "K";
constexpr std::string_view kMegaOhms = "M";
constexpr std::string_view kScaledMask = "###.# ";
constexpr std::string_view kTenthsMask = " #.## ";

}  // namespace

void PrintResistance(std::int16_t& E, std::int16_t& I) {
  CheckEvents();
  Single value = StandardValue(E, I);
  std::string_view unit = kOhms;
  CheckEvents();
  if (E > -1) {
    CheckEvents();
    if (E > 2) {
      // Decades 3 to 5 are divided once: 1500 becomes 1.5 K.
      value = Store(Ext(value) / 1000);
      unit = kKiloOhms;
    }
    CheckEvents();
    if (E > 5) {
      // Decade 6 has already been divided above, so 8200000 goes to 8200 and then 8.2 M.
      value = Store(Ext(value) / 1000);
      unit = kMegaOhms;
    }
    CheckEvents();
    PutMasked(kScaledMask, {value});
  } else {
    CheckEvents();
    // Decade -1 needs the second decimal: 0.12 would lose its last digit in the other mask.
    PutMasked(kTenthsMask, {value});
  }
  CheckEvents();
  PutText(unit);
}

}  // namespace pairohm
