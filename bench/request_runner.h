// One whole request for the benchmarks: both passes with the prompt between
// them, as the driver runs them, on a virtual terminal that answers every
// prompt with SPACE. bench/CMakeLists.txt builds it a second time, with the
// x87 unit's own format, into namespace pairohm_hw.
#pragma once

namespace pairohm {

struct BenchRequest {
  float R, T, T1, T2;
};

// False when the request did not run to its end.
bool RunWholeRequest(const BenchRequest& request);

}  // namespace pairohm
