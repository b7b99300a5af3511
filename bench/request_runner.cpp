#include "request_runner.h"

#include "console/keyboard.h"
#include "flow/continue_prompt.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"

namespace pairohm {

namespace {

// Enough SPACE presses for every prompt of the benchmarks' requests.
constexpr int kSpaces = 8;

VirtualTerminal& PressingSpaceAtEveryPrompt() {
  static VirtualTerminal vt = [] {
    VirtualTerminal terminal;
    for (int k = 0; k < kSpaces; ++k) terminal.Press(CharKey(' '));
    return terminal;
  }();
  return vt;
}

}  // namespace

bool RunWholeRequest(const BenchRequest& request) {
  const auto outcome = PressingSpaceAtEveryPrompt().Run([&] {
    ResetProgramData();
    LoadStandardSeries();
    R = request.R;
    T = request.T;
    T1 = request.T1;
    T2 = request.T2;
    M = Parallel;
    RunSearchPass();
    WaitForContinue("for SERIAL combinations");
    M = Serial;
    RunSearchPass();
  });
  return outcome == VirtualTerminal::Outcome::kReturned;
}

}  // namespace pairohm
