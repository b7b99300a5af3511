/*
 * Runs a benchmark request through globals: the program data is reset and loaded, the request's
 * four values are stored, and two search passes follow with a prompt between them.
 */
#include "request_runner.h"

#include "console/keyboard.h"
#include "flow/continue_prompt.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"

namespace pairohm {

namespace {

// Built on the first call only; later requests share this terminal, so the setup cost isn't paid
// again.
VirtualTerminal& PressingSpaceAtEveryPrompt() {
  static VirtualTerminal vt = [] {
    VirtualTerminal terminal;
    for (int k = 0; k < kSpacesForARequest; ++k) terminal.Press(CharKey(' '));
    return terminal;
  }();
  return vt;
}

}  // namespace

void RunBothPasses(const BenchRequest& request) {
  ResetProgramData();
  LoadStandardSeries();
  R = request.R;
  T = request.T;
  T1 = request.T1;
  T2 = request.T2;
  M = Parallel;
  RunSearchPass(ContinuePromptAtEachPage());
  WaitForContinue("for SERIAL combinations");
  // Both passes make the same call, so this assignment must come before the second.
  M = Serial;
  RunSearchPass(ContinuePromptAtEachPage());
}

bool RunWholeRequest(const BenchRequest& request) {
  const auto outcome = PressingSpaceAtEveryPrompt().Run([&] { RunBothPasses(request); });
  return outcome == VirtualTerminal::Outcome::kReturned;
}

}  // namespace pairohm
