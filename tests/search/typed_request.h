// The program's variables as the value prompts would leave them, for the
// search tests that start behind those prompts.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "console/numbers/numeric.h"
#include "exact_results.h"
#include "search/program_data.h"
#include "search/standard_series.h"

namespace pairohm::testing_support {

// A decimal text as the single the prompt stores for it.
inline Single Entered(std::string_view decimal) { return std::strtof(std::string(decimal).c_str(), nullptr); }

// Every variable reset, the series loaded, the request stored and M set to
// `mode` (Parallel or Serial).
inline void SetRequest(const DecimalRequest& request, Single mode) {
  ResetProgramData();
  LoadStandardSeries();
  R = Entered(request.R);
  T = Entered(request.T);
  T1 = Entered(request.T1);
  T2 = Entered(request.T2);
  M = mode;
}

}  // namespace pairohm::testing_support
