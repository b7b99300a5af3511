/*
 * Defines the variables the search routines share; one added here needs its own entry in
 * ResetProgramData, which names each.
 */
#include "search/program_data.h"

#include <algorithm>
#include <iterator>

namespace pairohm {

Single R, T, T1, T2;
Single M;
Single RL, RH;
std::int16_t N;
std::int16_t E1, I1, E2, I2;
Single R1, R2;
std::int16_t X, Y;
Single Accepted;
Single V[16];

void ResetProgramData() {
  R = T = T1 = T2 = M = RL = RH = R1 = R2 = Accepted = 0;
  N = E1 = I1 = E2 = I2 = X = Y = 0;
  // The series is cleared too, so LoadStandardSeries must run again before the next search.
  std::fill(std::begin(V), std::end(V), Single{0});
}

}  // namespace pairohm
