// The standard resistor values: 15 mantissas over the decades -1 to 6.
#pragma once

#include <cstdint>
#include <string>

#include "console/numbers/numeric.h"

namespace pairohm {

// The series text, read once at start into V[1] to V[kSeriesLength].
inline constexpr const char* kSeriesText = "1,1.2,1.5,1.8,2.2,2.7,3.3,3.6,3.9,4.7,5.1,5.6,6.2,6.8,8.2";
inline constexpr std::int16_t kSeriesLength = 15;

void LoadStandardSeries();

// 10^decade times V[index], evaluated in extended and rounded once.
Single StandardValue(std::int16_t decade, std::int16_t index);

// The standard value as a short decimal: item `index` of the series text
// times 10^decade, written out from the text, not from the single ("0.1",
// "1500", "8200000").
std::string StandardValueText(std::int16_t decade, std::int16_t index);

}  // namespace pairohm
