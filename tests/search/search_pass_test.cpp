#include "search/search_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "exact_results.h"
#include "flow/continue_prompt.h"
#include "page_image.h"
#include "search/program_data.h"
#include "search/standard_series.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"
#include "typed_request.h"

namespace pairohm {
namespace {

using testing_support::DecimalRequest;
using testing_support::ExactLine;
using testing_support::ExactResultLines;
using testing_support::ExpectedPage;
using testing_support::Mode;
using testing_support::PageContent;
using testing_support::PageImage;
using testing_support::SameScreen;
using testing_support::SetRequest;
using Outcome = VirtualTerminal::Outcome;

constexpr std::size_t kPerPage = 15;

// A result worked out by hand for a case: its place among the pass's results
// (0: anywhere) and the line, or the start of it.
struct Listed {
  std::size_t position;
  std::string_view line;
};

struct PassCase {
  const char* name;
  DecimalRequest request;
  Mode mode;
  std::string windowRow;  // row 2, worked out by hand
  int results;            // -1 where no count is known
  std::vector<Listed> listed;
  std::vector<std::string_view> neverStarting;  // no result line starts so
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

void RunPass(const DecimalRequest& request, Mode mode) {
  SetRequest(request, mode == Mode::kParallel ? Parallel : Serial);
  RunSearchPass(ContinuePromptAtEachPage());
}

// Page `page` (from 0) of the pass as the exact lines expect it; where a
// line admits more than one text, the one on `shown` is taken.
PageContent Page(const PassCase& c, const std::vector<ExactLine>& lines, std::size_t page, const CellScreen& shown) {
  PageContent content;
  content.parallel = c.mode == Mode::kParallel;
  content.windowRow = c.windowRow;
  content.T1 = c.request.T1;
  content.T2 = c.request.T2;
  const std::size_t first = page * kPerPage;
  const std::size_t count = std::min(kPerPage, lines.size() - first);
  for (std::size_t k = 0; k < count; ++k)
    content.lines.push_back(lines[first + k].Matching(TrimmedRow(shown, 8 + static_cast<int>(k))));
  const bool last = page == lines.size() / kPerPage;
  content.endMessage = last && count == 0;
  content.waitingForMore = !last;
  return content;
}

const DecimalRequest k1234{"1234", "1", "1", "1"};
const DecimalRequest k1250{"1250", "4", "1", "1"};
const DecimalRequest k16400000{"16400000", "0.1", "5", "5"};
const DecimalRequest kHalfOhm{"0.5", "5", "1", "1"};
const DecimalRequest k1000{"1000", "5", "1", "1"};
const DecimalRequest k240{"240", "5", "1", "1"};
// A standard value as R, a large R with a narrow window, and a small R among
// the values one unit off the nearest single; each with unequal part
// tolerances.
const DecimalRequest k47{"47", "2", "0.25", "5"};
const DecimalRequest k3300000{"3300000", "0.5", "5", "1"};
const DecimalRequest kThreeQuarterOhm{"0.75", "5", "2.5", "0.5"};

const std::string k1250Window = "Required Ω =     1250.00 Ω ;  4.00 %   (From      1200.00 Ω  to      1300.00 Ω)";
const std::string k16400000Window = "Required Ω = 16400000.00 Ω ;  0.10 %   (From  16383600.00 Ω  to  16416400.00 Ω)";
// The stored bounds lie just inside 0.475 and 0.525.
const std::string kHalfOhmWindow = "Required Ω =        0.50 Ω ;  5.00 %   (From         0.47 Ω  to         0.52 Ω)";
const std::string k1000Window = "Required Ω =     1000.00 Ω ;  5.00 %   (From       950.00 Ω  to      1050.00 Ω)";
const std::string k240Window = "Required Ω =      240.00 Ω ;  5.00 %   (From       228.00 Ω  to       252.00 Ω)";
const std::string k47Window = "Required Ω =       47.00 Ω ;  2.00 %   (From        46.06 Ω  to        47.94 Ω)";
const std::string k3300000Window = "Required Ω =  3300000.00 Ω ;  0.50 %   (From   3283500.00 Ω  to   3316500.00 Ω)";
const std::string kThreeQuarterOhmWindow =
    "Required Ω =        0.75 Ω ;  5.00 %   (From         0.71 Ω  to         0.79 Ω)";

const PassCase kPassCases[] = {
    {"R1234Parallel",
     k1234,
     Mode::kParallel,
     k1234WindowRow,
     2,
     {{1, "  1.5 K   //     6.8 K              1228.92 Ω            -1.41   -0.41   +0.58"},
      {2, "  1.8 K   //     3.9 K              1231.58 Ω            -1.19   -0.20   +0.80"}},
     {}},
    {"R1234Serial",
     k1234,
     Mode::kSerial,
     k1234WindowRow,
     7,
     {{1, "620.0 Ω    +   620.0 Ω              1240.00 Ω            -0.52   +0.49   +1.49"},
      {2, "680.0 Ω    +   560.0 Ω"},
      {3, "  1.2 K    +    22.0 Ω"},
      {4, "  1.2 K    +    27.0 Ω"},
      {5, "  1.2 K    +    33.0 Ω              1233.00 Ω            -1.08   -0.08   +0.92"},
      {6, "  1.2 K    +    36.0 Ω"},
      {7, "  1.2 K    +    39.0 Ω"}},
     {}},
    // RL = 1200 exactly: 1.2 K is no first resistor, and Nom = RL is accepted.
    {"R1250Parallel",
     k1250,
     Mode::kParallel,
     k1250Window,
     6,
     {{0, "  1.8 K   //     3.6 K              1200.00 Ω"}},
     {"  1.2 K"}},
    {"R1250Serial",
     k1250,
     Mode::kSerial,
     k1250Window,
     8,
     {{0, "620.0 Ω    +   680.0 Ω              1300.00 Ω"}, {0, "680.0 Ω    +   620.0 Ω              1300.00 Ω"}},
     {"  1.2 K"}},
    {"R16400000Parallel", k16400000, Mode::kParallel, k16400000Window, 0, {}, {}},
    {"R16400000Serial",
     k16400000,
     Mode::kSerial,
     k16400000Window,
     1,
     {{1, "  8.2 M    +     8.2 M          16400000.00 Ω            -5.00   +0.00   +5.00"}},
     {}},
    {"HalfOhmParallel",
     kHalfOhm,
     Mode::kParallel,
     kHalfOhmWindow,
     -1,
     {{1, " 0.51 Ω   //     8.2 Ω                 0.48 Ω            -4.93   -3.97   -3.01"}},
     {}},
    // The first resistors 0.33, 0.36 and 0.39 and the second 0.12 are among
    // the values one unit off the nearest single.
    {"HalfOhmSerial", kHalfOhm, Mode::kSerial, kHalfOhmWindow, 7, {}, {}},
    {"R1000Parallel", k1000, Mode::kParallel, k1000Window, 50, {}, {}},
    {"R1000Serial", k1000, Mode::kSerial, k1000Window, -1, {}, {}},
    // Exactly one full page, then a page holding only the end message.
    {"R240Parallel",
     k240,
     Mode::kParallel,
     k240Window,
     15,
     {{1, "270.0 Ω   //     1.5 K"}, {15, "470.0 Ω   //   510.0 Ω"}},
     {}},
    // 120 Ω is 120.0000076: the pair lands just above 240.
    {"R240Serial",
     k240,
     Mode::kSerial,
     k240Window,
     14,
     {{1, "120.0 Ω    +   120.0 Ω               240.00 Ω            -1.00   +0.00   +1.00"}},
     {}},
    // 47 Ω itself passes neither second-resistor filter.
    {"R47Parallel", k47, Mode::kParallel, k47Window, 63, {}, {}},
    {"R47Serial", k47, Mode::kSerial, k47Window, 1, {}, {}},
    {"R3300000Parallel", k3300000, Mode::kParallel, k3300000Window, 0, {}, {}},
    {"R3300000Serial", k3300000, Mode::kSerial, k3300000Window, 1, {}, {}},
    {"ThreeQuarterOhmParallel", kThreeQuarterOhm, Mode::kParallel, kThreeQuarterOhmWindow, 14, {}, {}},
    {"ThreeQuarterOhmSerial", kThreeQuarterOhm, Mode::kSerial, kThreeQuarterOhmWindow, 14, {}, {}},
};

class SearchPassPages : public ::testing::TestWithParam<PassCase> {};

// Every page of the pass, cell for cell: the pages before the last wait at
// "for more combinations"; the last one is left on screen when the pass
// returns, with the cursor below its last line.
TEST_P(SearchPassPages, EveryPageCellForCell) {
  const PassCase& c = GetParam();
  const std::vector<ExactLine> expected = ExactResultLines(c.request, c.mode);
  const std::size_t pages = expected.size() / kPerPage + 1;
  std::vector<std::string> shown;
  for (std::size_t page = 0; page < pages; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    VirtualTerminal vt;
    for (std::size_t k = 0; k < page; ++k) vt.Press(CharKey(' '));
    const Outcome outcome = vt.Run([&] { RunPass(c.request, c.mode); });
    const PageContent content = Page(c, expected, page, vt.Screen());
    EXPECT_EQ(outcome, content.waitingForMore ? Outcome::kWaitingForInput : Outcome::kReturned);
    EXPECT_TRUE(SameScreen(vt.Screen(), ExpectedPage(content)));
    for (std::size_t k = 0; k < content.lines.size(); ++k)
      shown.push_back(TrimmedRow(vt.Screen(), 8 + static_cast<int>(k)));
    if (!content.waitingForMore) {
      const int below = 8 + static_cast<int>(content.endMessage ? 1 : content.lines.size());
      EXPECT_EQ(vt.Screen().Row(), below);
      EXPECT_EQ(vt.Screen().Column(), 1);
    }
  }

  if (c.results >= 0) {
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(c.results));
  }
  for (const Listed& item : c.listed) {
    bool found = false;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      if (shown[k].starts_with(item.line) && (item.position == 0 || item.position == k + 1)) found = true;
    }
    EXPECT_TRUE(found) << "result " << item.position << " should be \"" << item.line << "\"";
  }
  for (std::string_view start : c.neverStarting) {
    for (const std::string& line : shown) EXPECT_FALSE(line.starts_with(start)) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, SearchPassPages, ::testing::ValuesIn(kPassCases),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return info.param.name; });

struct FilterCase {
  const char* name;
  Single mode, candidate, RL, RH, R;
  std::int16_t first, second;  // the X and Y expected
};

// Strict comparisons at each bound; a mode that is neither gives 0 (the
// flags start at 1 to show that they are written).
TEST(PreFilters, StrictBoundsPerMode) {
  const Single ohms120 = 120.00000762939453125f;  // StandardValue(2, 2)
  const FilterCase cases[] = {
      {"parallel, at RL", Parallel, 1200, 1200, 1300, 1250, 0, 0},
      {"parallel, one unit above RL", Parallel, std::nextafter(1200.0f, 2000.0f), 1200, 1300, 1250, 1, 0},
      {"parallel, just below 2 x RH", Parallel, std::nextafter(2600.0f, 0.0f), 1200, 1300, 1250, 1, 1},
      {"parallel, at 2 x RH", Parallel, 2600, 1200, 1300, 1250, 0, 1},
      {"parallel, at R", Parallel, 1250, 1200, 1300, 1250, 1, 0},
      {"serial, at RL / 2", Serial, 600, 1200, 1300, 1250, 0, 1},
      {"serial, just above RL / 2", Serial, std::nextafter(600.0f, 1000.0f), 1200, 1300, 1250, 1, 1},
      {"serial, at RL", Serial, 1200, 1200, 1300, 1250, 0, 1},
      {"serial, at R", Serial, 1250, 1200, 1300, 1250, 0, 0},
      {"parallel, 120 Ω against R = 120", Parallel, ohms120, 114, 126, 120, 1, 1},
      {"serial, 120 Ω against R = 120", Serial, ohms120, 114, 126, 120, 0, 0},
      {"neither mode", 3, 1000, 900, 1100, 1000, 0, 0},
  };
  for (const FilterCase& c : cases) {
    Single mode = c.mode, candidate = c.candidate, rl = c.RL, rh = c.RH, r = c.R;
    std::int16_t x = 1, y = 1;
    FirstResistorFits(mode, x, candidate, rl, rh);
    SecondResistorFits(mode, y, candidate, r);
    EXPECT_EQ(x, c.first) << c.name;
    EXPECT_EQ(y, c.second) << c.name;
  }
}

const PassCase& PassCaseNamed(std::string_view name) {
  for (const PassCase& c : kPassCases) {
    if (c.name == name) return c;
  }
  throw std::invalid_argument("no pass case is named " + std::string(name));
}

// The pass of R = 1000 Ω, T = 5 % fills three pages: room for a key pressed
// at any result.
const PassCase& kLongPass = PassCaseNamed("R1000Parallel");

CellScreen screenAtQuit;

void QuitForTest() {
  screenAtQuit = ConsoleScreen();
  ClearScreen();
  EndProgram();
}

// F10 after the k-th result: the next statement boundary takes the trap,
// before the line is even closed, so no further result and no prompt appear.
TEST(SearchPassKeys, F10EndsThePassBeforeTheNextResult) {
  const std::vector<ExactLine> expected = ExactResultLines(kLongPass.request, kLongPass.mode);
  for (int k : {1, 7, 15}) {
    SCOPED_TRACE("F10 after result " + std::to_string(k));
    VirtualTerminal vt;
    vt.PressWhen([k](const CellScreen& s) { return s.At(7 + k, 78).ch != ' '; }, ExtendedKey(scan::kF1 + 9));
    screenAtQuit = CellScreen{};
    const Outcome outcome = vt.Run([] {
      SetKeyHandler(10, QuitForTest);
      EnableKey(10);
      RunPass(kLongPass.request, kLongPass.mode);
    });
    EXPECT_EQ(outcome, Outcome::kEnded);
    EXPECT_EQ(vt.Screen(), CellScreen{});
    for (int row = 8; row < 8 + k; ++row) {
      const std::string shown = TrimmedRow(screenAtQuit, row);
      EXPECT_EQ(shown, expected[row - 8].Matching(shown));
    }
    for (int row = 8 + k; row <= 23; ++row) EXPECT_EQ(TrimmedRow(screenAtQuit, row), "") << "row " << row;
  }
}

// A SPACE already waiting when the first page fills lets that prompt go by
// at once; the pass then waits at the end of the second page.
TEST(SearchPassKeys, SpaceTypedDuringThePassAnswersTheNextPrompt) {
  const std::vector<ExactLine> expected = ExactResultLines(kLongPass.request, kLongPass.mode);
  for (bool typedAhead : {true, false}) {
    SCOPED_TRACE(typedAhead ? "typed before the pass" : "typed after the third result");
    VirtualTerminal vt;
    if (typedAhead) {
      vt.TypeAhead(CharKey(' '));
    } else {
      vt.PressWhen([](const CellScreen& s) { return s.At(10, 78).ch != ' '; }, CharKey(' '));
    }
    EXPECT_EQ(vt.Run([] { RunPass(kLongPass.request, kLongPass.mode); }), Outcome::kWaitingForInput);
    EXPECT_TRUE(SameScreen(vt.Screen(), ExpectedPage(Page(kLongPass, expected, 1, vt.Screen()))));
  }
}

}  // namespace
}  // namespace pairohm
