// The program-wide variables. They live for the whole run and are zero at
// start; routines read them directly or take them by reference. Each cycle
// writes every value before it reads it.
#pragma once

#include <cstdint>

#include "console/numbers/numeric.h"

namespace pairohm {

// The search request: required resistance (Ω), window tolerance, and the
// tolerances of the first and second resistor (%).
extern Single R, T, T1, T2;

// The combination mode of the running pass: M holds one of these and is
// compared with them as a number.
inline constexpr Single Parallel = 1;
inline constexpr Single Serial = 2;
extern Single M;

// The acceptance window: a pair is accepted when RL <= nominal <= RH.
extern Single RL, RH;

// Accepted results on the current page.
extern std::int16_t N;
inline constexpr std::int16_t ResultsPerPage = 15;

// Decade (-1 to 6) and series index (1 to 15) of the first and second
// resistor, their values, and whether each passed its pre-filter.
extern std::int16_t E1, I1, E2, I2;
extern Single R1, R2;
extern std::int16_t X, Y;

// 1 when the last pair evaluated was accepted and printed, else 0.
extern Single Accepted;

// The standard series: V[1] to V[15]; V[0] is never used.
extern Single V[16];

// Every variable back to zero, as at program start.
void ResetProgramData();

}  // namespace pairohm
