// Requests typed with 18-digit values next to the midpoint between two
// singles (midpoint_requests.h): every page of both passes, cell for cell,
// as the x87 unit's program drew them; the cross builds run this under
// emulation, so that every processor shows the same pages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "flow/continue_prompt.h"
#include "midpoint_requests.h"
#include "page_image.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using testing_support::ExpectedPage;
using testing_support::MidpointRequest;
using testing_support::PageContent;
using testing_support::Pages;
using testing_support::SameScreen;
using testing_support::TypedRequest;
using Outcome = VirtualTerminal::Outcome;

// Every variable as the value prompts leave them: each text converted and
// stored as an entry is.
void EnterRequest(const TypedRequest& typed, Single mode) {
  ResetProgramData();
  LoadStandardSeries();
  R = StoreEntered(ParseNumber(typed.R).value);
  T = StoreEntered(ParseNumber(typed.T).value);
  T1 = StoreEntered(ParseNumber(typed.T1).value);
  T2 = StoreEntered(ParseNumber(typed.T2).value);
  M = mode;
}

class MidpointRequests : public ::testing::TestWithParam<MidpointRequest> {};

TEST_P(MidpointRequests, EveryPageAsOnTheX87Unit) {
  const MidpointRequest& request = GetParam();
  for (const bool parallel : {true, false}) {
    const Pages& pages = parallel ? request.parallel : request.serial;
    for (std::size_t page = 0; page < pages.size(); ++page) {
      SCOPED_TRACE(std::string(parallel ? "parallel" : "serial") + " page " + std::to_string(page + 1));
      VirtualTerminal vt;
      for (std::size_t k = 0; k < page; ++k) vt.Press(CharKey(' '));
      const Outcome outcome = vt.Run([&] {
        EnterRequest(request.typed, parallel ? Parallel : Serial);
        RunSearchPass(ContinuePromptAtEachPage());
      });
      const bool last = page + 1 == pages.size();
      EXPECT_EQ(outcome, last ? Outcome::kReturned : Outcome::kWaitingForInput);
      PageContent content;
      content.parallel = parallel;
      content.windowRow = request.windowRow;
      content.T1 = request.shownT1;
      content.T2 = request.shownT2;
      content.lines = pages[page];
      content.endMessage = last && pages[page].empty();
      content.waitingForMore = !last;
      EXPECT_TRUE(SameScreen(vt.Screen(), ExpectedPage(content)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, MidpointRequests, ::testing::ValuesIn(testing_support::MidpointRequestTable()),
                         [](const ::testing::TestParamInfo<MidpointRequest>& info) { return info.param.name; });

}  // namespace
}  // namespace pairohm
