// Requests typed with 18-digit values next to the midpoint between two
// singles, where the one rounding of the conversion decides which single is
// stored and the screens show the difference. Every page of both passes,
// cell for cell, as the x87 unit's program drew them; the cross builds run
// this under emulation, so that every processor shows the same pages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "page_image.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using testing_support::ExpectedPage;
using testing_support::PageContent;
using testing_support::SameScreen;
using Outcome = VirtualTerminal::Outcome;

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

void PrintTo(const MidpointRequest& request, std::ostream* out) { *out << request.name; }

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

const MidpointRequest kRequests[] = {
    // R lies next to the midpoint of two singles: the parallel pass's row 21 shows -0.21 only for the single the x87
    // conversion stores.
    {
        "IssueRequestParallelRow21",
        {"0.679365307092666626", "2", "1", "2.5"},
        "1.00",
        "2.50",
        "Required Ω =        0.68 Ω ;  2.00 %   (From         0.67 Ω  to         0.69 Ω)",
        // parallel
        {
            {
                " 0.68 Ω   //    33.0 Ω                 0.67 Ω            -2.94   -1.93   -0.92",
                " 0.68 Ω   //    36.0 Ω                 0.67 Ω            -2.77   -1.76   -0.75",
                " 0.68 Ω   //    39.0 Ω                 0.67 Ω            -2.63   -1.62   -0.61",
                " 0.68 Ω   //    47.0 Ω                 0.67 Ω            -2.34   -1.33   -0.33",
                " 0.68 Ω   //    51.0 Ω                 0.67 Ω            -2.23   -1.22   -0.22",
                " 0.68 Ω   //    56.0 Ω                 0.67 Ω            -2.11   -1.11   -0.10",
                " 0.68 Ω   //    62.0 Ω                 0.67 Ω            -2.00   -0.99   +0.01",
                " 0.68 Ω   //    68.0 Ω                 0.67 Ω            -1.90   -0.90   +0.11",
                " 0.68 Ω   //    82.0 Ω                 0.67 Ω            -1.73   -0.73   +0.27",
                " 0.68 Ω   //   100.0 Ω                 0.68 Ω            -1.59   -0.58   +0.42",
                " 0.68 Ω   //   120.0 Ω                 0.68 Ω            -1.47   -0.47   +0.53",
                " 0.68 Ω   //   150.0 Ω                 0.68 Ω            -1.36   -0.36   +0.64",
                " 0.68 Ω   //   180.0 Ω                 0.68 Ω            -1.29   -0.28   +0.72",
                " 0.68 Ω   //   220.0 Ω                 0.68 Ω            -1.22   -0.21   +0.79",
                " 0.68 Ω   //   270.0 Ω                 0.68 Ω            -1.16   -0.16   +0.84",
            },
            {
                " 0.68 Ω   //   330.0 Ω                 0.68 Ω            -1.11   -0.11   +0.89",
                " 0.68 Ω   //   360.0 Ω                 0.68 Ω            -1.10   -0.10   +0.91",
                " 0.68 Ω   //   390.0 Ω                 0.68 Ω            -1.08   -0.08   +0.92",
                " 0.68 Ω   //   470.0 Ω                 0.68 Ω            -1.05   -0.05   +0.95",
                " 0.68 Ω   //   510.0 Ω                 0.68 Ω            -1.04   -0.04   +0.96",
                " 0.68 Ω   //   560.0 Ω                 0.68 Ω            -1.03   -0.03   +0.97",
                " 0.68 Ω   //   620.0 Ω                 0.68 Ω            -1.02   -0.02   +0.99",
                " 0.68 Ω   //   680.0 Ω                 0.68 Ω            -1.01   -0.01   +0.99",
                " 0.68 Ω   //   820.0 Ω                 0.68 Ω            -0.99   +0.01   +1.01",
                " 0.68 Ω   //     1.0 K                 0.68 Ω            -0.98   +0.03   +1.03",
                " 0.68 Ω   //     1.2 K                 0.68 Ω            -0.96   +0.04   +1.04",
                " 0.68 Ω   //     1.5 K                 0.68 Ω            -0.95   +0.05   +1.05",
                " 0.68 Ω   //     1.8 K                 0.68 Ω            -0.95   +0.06   +1.06",
                " 0.68 Ω   //     2.2 K                 0.68 Ω            -0.94   +0.06   +1.06",
                " 0.68 Ω   //     2.7 K                 0.68 Ω            -0.93   +0.07   +1.07",
            },
            {
                " 0.68 Ω   //     3.3 K                 0.68 Ω            -0.93   +0.07   +1.07",
                " 0.68 Ω   //     3.6 K                 0.68 Ω            -0.93   +0.07   +1.08",
                " 0.68 Ω   //     3.9 K                 0.68 Ω            -0.93   +0.08   +1.08",
                " 0.68 Ω   //     4.7 K                 0.68 Ω            -0.92   +0.08   +1.08",
                " 0.68 Ω   //     5.1 K                 0.68 Ω            -0.92   +0.08   +1.08",
                " 0.68 Ω   //     5.6 K                 0.68 Ω            -0.92   +0.08   +1.08",
                " 0.68 Ω   //     6.2 K                 0.68 Ω            -0.92   +0.08   +1.08",
                " 0.68 Ω   //     6.8 K                 0.68 Ω            -0.92   +0.08   +1.08",
                " 0.68 Ω   //     8.2 K                 0.68 Ω            -0.92   +0.09   +1.09",
                " 0.68 Ω   //    10.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    12.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    15.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    18.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    22.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    27.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
            },
            {
                " 0.68 Ω   //    33.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    36.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    39.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    47.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    51.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    56.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    62.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    68.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //    82.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   100.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   120.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   150.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   180.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   220.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   270.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
            },
            {
                " 0.68 Ω   //   330.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   360.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   390.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   470.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   510.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   560.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   620.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   680.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //   820.0 K                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     1.0 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     1.2 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     1.5 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     1.8 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     2.2 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     2.7 M                 0.68 Ω            -0.91   +0.09   +1.09",
            },
            {
                " 0.68 Ω   //     3.3 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     3.6 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     3.9 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     4.7 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     5.1 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     5.6 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     6.2 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     6.8 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.68 Ω   //     8.2 M                 0.68 Ω            -0.91   +0.09   +1.09",
                " 0.82 Ω   //     3.6 Ω                 0.67 Ω            -2.95   -1.69   -0.44",
                " 0.82 Ω   //     3.9 Ω                 0.68 Ω            -1.53   -0.27   +0.99",
                "  1.0 Ω   //     2.2 Ω                 0.69 Ω            -0.29   +1.20   +2.68",
                "  1.2 Ω   //     1.5 Ω                 0.67 Ω            -3.51   -1.87   -0.24",
            },
        },
        // serial
        {
            {
                " 0.36 Ω    +    0.33 Ω                 0.69 Ω            -0.18   +1.57   +3.31",
                " 0.47 Ω    +    0.22 Ω                 0.69 Ω            +0.06   +1.57   +3.07",
                " 0.51 Ω    +    0.18 Ω                 0.69 Ω            +0.15   +1.57   +2.98",
                " 0.56 Ω    +    0.12 Ω                 0.68 Ω            -1.17   +0.09   +1.36",
            },
        },
    },
    // The header shows 390.03 only for the single the x87 conversion stores.
    {
        "IssueRequestHeader",
        {"390.025009155273438", "1", "0.25", "5"},
        "0.25",
        "5.00",
        "Required Ω =      390.03 Ω ;  1.00 %   (From       386.12 Ω  to       393.93 Ω)",
        // parallel
        {
            {
                "390.0 Ω   //    39.0 K               386.14 Ω            -1.29   -1.00   -0.70",
                "390.0 Ω   //    47.0 K               386.79 Ω            -1.12   -0.83   -0.54",
                "390.0 Ω   //    51.0 K               387.04 Ω            -1.05   -0.77   -0.48",
                "390.0 Ω   //    56.0 K               387.30 Ω            -0.98   -0.70   -0.42",
                "390.0 Ω   //    62.0 K               387.56 Ω            -0.91   -0.63   -0.35",
                "390.0 Ω   //    68.0 K               387.78 Ω            -0.85   -0.58   -0.30",
                "390.0 Ω   //    82.0 K               388.15 Ω            -0.75   -0.48   -0.21",
                "390.0 Ω   //   100.0 K               388.48 Ω            -0.66   -0.39   -0.13",
                "390.0 Ω   //   120.0 K               388.74 Ω            -0.60   -0.33   -0.07",
                "390.0 Ω   //   150.0 K               388.99 Ω            -0.53   -0.27   -0.00",
                "390.0 Ω   //   180.0 K               389.16 Ω            -0.48   -0.22   +0.04",
                "390.0 Ω   //   220.0 K               389.31 Ω            -0.44   -0.18   +0.07",
                "390.0 Ω   //   270.0 K               389.44 Ω            -0.41   -0.15   +0.11",
                "390.0 Ω   //   330.0 K               389.54 Ω            -0.38   -0.12   +0.13",
                "390.0 Ω   //   360.0 K               389.58 Ω            -0.37   -0.11   +0.14",
            },
            {
                "390.0 Ω   //   390.0 K               389.61 Ω            -0.36   -0.11   +0.15",
                "390.0 Ω   //   470.0 K               389.68 Ω            -0.34   -0.09   +0.16",
                "390.0 Ω   //   510.0 K               389.70 Ω            -0.34   -0.08   +0.17",
                "390.0 Ω   //   560.0 K               389.73 Ω            -0.33   -0.08   +0.18",
                "390.0 Ω   //   620.0 K               389.75 Ω            -0.32   -0.07   +0.18",
                "390.0 Ω   //   680.0 K               389.78 Ω            -0.32   -0.06   +0.19",
                "390.0 Ω   //   820.0 K               389.81 Ω            -0.31   -0.05   +0.20",
                "390.0 Ω   //     1.0 M               389.85 Ω            -0.30   -0.05   +0.21",
                "390.0 Ω   //     1.2 M               389.87 Ω            -0.29   -0.04   +0.21",
                "390.0 Ω   //     1.5 M               389.90 Ω            -0.28   -0.03   +0.22",
                "390.0 Ω   //     1.8 M               389.92 Ω            -0.28   -0.03   +0.22",
                "390.0 Ω   //     2.2 M               389.93 Ω            -0.27   -0.02   +0.23",
                "390.0 Ω   //     2.7 M               389.94 Ω            -0.27   -0.02   +0.23",
                "390.0 Ω   //     3.3 M               389.95 Ω            -0.27   -0.02   +0.23",
                "390.0 Ω   //     3.6 M               389.96 Ω            -0.27   -0.02   +0.23",
            },
            {
                "390.0 Ω   //     3.9 M               389.96 Ω            -0.27   -0.02   +0.23",
                "390.0 Ω   //     4.7 M               389.97 Ω            -0.27   -0.01   +0.24",
                "390.0 Ω   //     5.1 M               389.97 Ω            -0.26   -0.01   +0.24",
                "390.0 Ω   //     5.6 M               389.97 Ω            -0.26   -0.01   +0.24",
                "390.0 Ω   //     6.2 M               389.98 Ω            -0.26   -0.01   +0.24",
                "390.0 Ω   //     6.8 M               389.98 Ω            -0.26   -0.01   +0.24",
                "390.0 Ω   //     8.2 M               389.98 Ω            -0.26   -0.01   +0.24",
                "470.0 Ω   //     2.2 K               387.27 Ω            -1.82   -0.71   +0.34",
            },
        },
        // serial
        {
            {
                "270.0 Ω    +   120.0 Ω               390.00 Ω            -1.72   -0.01   +1.71",
                "330.0 Ω    +    62.0 Ω               392.00 Ω            -0.50   +0.51   +1.51",
                "360.0 Ω    +    27.0 Ω               387.00 Ω            -1.35   -0.78   -0.20",
                "360.0 Ω    +    33.0 Ω               393.00 Ω            +0.11   +0.76   +1.42",
            },
        },
    },
    // R typed as exactly the midpoint of two singles: the tie goes to the even one.
    {
        "ExactMidpoint",
        {"30374.6708984375000", "0.5", "1", "1"},
        "1.00",
        "1.00",
        "Required Ω =    30374.67 Ω ;  0.50 %   (From     30222.80 Ω  to     30526.54 Ω)",
        // parallel
        {
            {
                " 33.0 K   //   360.0 K             30229.01 Ω            -1.47   -0.48   +0.52",
                " 33.0 K   //   390.0 K             30425.53 Ω            -0.83   +0.17   +1.17",
            },
        },
        // serial
        {
            {
                " 27.0 K    +     3.3 K             30300.00 Ω            -1.24   -0.25   +0.75",
            },
        },
    },
};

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
        RunSearchPass();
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

INSTANTIATE_TEST_SUITE_P(Requests, MidpointRequests, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<MidpointRequest>& info) { return info.param.name; });

}  // namespace
}  // namespace pairohm
