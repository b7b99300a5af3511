// Requests typed with 18-digit values next to the midpoint between two
// singles, where the one rounding of the conversion decides which single is
// stored and the screens show the difference; with the result lines of every
// page of both passes as the x87 unit's program drew them.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pairohm::testing_support {

// The values as typed at the prompts.
struct TypedRequest {
  const char *R, *T, *T1, *T2;
};

using Pages = std::vector<std::vector<std::string>>;  // the result lines of each page

struct MidpointRequest {
  const char* name;
  TypedRequest typed;
  std::string_view shownT1, shownT2;  // as row 6 shows them
  std::string windowRow;              // row 2
  Pages parallel, serial;
};

void PrintTo(const MidpointRequest& request, std::ostream* out);

// The requests, each named for what it holds.
const std::vector<MidpointRequest>& MidpointRequestTable();

}  // namespace pairohm::testing_support
