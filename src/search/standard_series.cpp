#include "search/standard_series.h"

#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "console/numbers/power.h"
#include "search/program_data.h"

namespace pairohm {

namespace {

constexpr Extended kTen = 10;

}  // namespace

void LoadStandardSeries() {
  CheckEvents();
  SetSeriesText(kSeriesText);
  for (std::int16_t k = 1; k <= kSeriesLength; ++k) {
    CheckEvents();
    V[k] = Store(NextSeriesNumber());
  }
}

// The stored mantissa, not its decimal text, is scaled: ten of the 120
// values therefore sit one unit in the last place away from the single
// nearest to the decimal value (120 Ω is 120.00000762939453125).
Single StandardValue(std::int16_t decade, std::int16_t index) { return Store(Power(kTen, decade) * Ext(V[index])); }

}  // namespace pairohm
