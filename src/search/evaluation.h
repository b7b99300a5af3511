// Which candidate pairs are results, and the numbers shown for them.
#pragma once

#include <cstdint>

namespace pairohm {

// RH = R x (T + 100) / 100, then RL = R x (100 - T) / 100.
void ComputeAcceptanceWindow();

// Evaluates the pair in the mode M; accepts it when RL <= nominal <= RH and
// then prints its result line. Writes Accepted on every call.
void EvaluateAndShow(std::int16_t& I1, std::int16_t& I2, std::int16_t& E1, std::int16_t& E2);

}  // namespace pairohm
