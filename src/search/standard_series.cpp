#include "search/standard_series.h"

#include <string_view>

#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "console/numbers/power.h"
#include "search/program_data.h"

namespace pairohm {

namespace {

constexpr Extended kTen = 10;

// Item `index` (from 1) of the series text.
std::string_view SeriesItem(std::int16_t index) {
  std::string_view text = kSeriesText;
  for (std::int16_t k = 1; k < index; ++k) text.remove_prefix(text.find(',') + 1);
  return text.substr(0, text.find(','));
}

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

std::string StandardValueText(std::int16_t decade, std::int16_t index) {
  const std::string_view item = SeriesItem(index);
  const std::size_t point = item.find('.');
  std::string digits(item.substr(0, point));
  if (point != std::string_view::npos) digits += item.substr(point + 1);
  // Where the decimal point falls once the item is scaled by 10^decade.
  const int places = static_cast<int>(point == std::string_view::npos ? item.size() : point) + decade;
  if (places <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - places), '0');
    digits.insert(1, 1, '.');
  } else if (static_cast<std::size_t>(places) >= digits.size()) {
    digits.append(static_cast<std::size_t>(places) - digits.size(), '0');
  } else {
    digits.insert(static_cast<std::size_t>(places), 1, '.');
  }
  return digits;
}

}  // namespace pairohm
