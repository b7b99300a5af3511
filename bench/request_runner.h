// One whole request for the benchmarks: both passes with the prompt between
// them, as the driver runs them, on a virtual terminal that answers every
// prompt with SPACE. bench/CMakeLists.txt builds it a second time, with the
// x87 unit's own format, into namespace pairohm_hw.
#pragma once

namespace pairohm {

struct BenchRequest {
  float R, T, T1, T2;
};

// Enough SPACE presses for every prompt of the benchmarks' requests.
inline constexpr int kSpacesForARequest = 8;

// Both passes of the request with the prompt between them, for a routine
// run on a virtual terminal of the caller's.
void RunBothPasses(const BenchRequest& request);

// The request run to its end on a terminal that answers every prompt with
// SPACE; false when it did not run to its end.
bool RunWholeRequest(const BenchRequest& request);

}  // namespace pairohm
