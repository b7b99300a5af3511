// --print and --csv held to the interactive program. For each request of a
// table the whole program is driven through its prompts on the virtual
// terminal, and every page it pauses at is read back: the printout must be
// those pages' header rows and lines, pass by pass, and the CSV the numbers
// of those lines, read off their columns.
#include "flow/printout.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/tone.h"
#include "flow/driver.h"
#include "flow/value_entry.h"
#include "search/midpoint_requests.h"
#include "search/program_data.h"
#include "support/rule_line.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using Outcome = VirtualTerminal::Outcome;

struct Request {
  std::string name;
  std::string R, T, T1, T2;  // as typed at the prompts and given on the command line
};

void PrintTo(const Request& request, std::ostream* out) { *out << request.name; }

std::vector<Request> Requests() {
  std::vector<Request> requests = {
      {"WorkedExample", "1234", "1", "1", "1"},
      {"WindowBoundsExact", "1250", "4", "1", "1"},
      {"FourPagesOfParallel", "1000", "5", "1", "1"},
      {"FullPageThenOnlyTheEndMessage", "240", "5", "1", "1"},
      // R, T1 and T2 at their highest, T at its lowest: the parallel pass finds nothing.
      {"ParallelFindsNothing", "16400000", "0.1", "5", "5"},
      {"LowestOfEveryRange", "0.5", "0.1", "0.25", "0.25"},
      {"HighestOfEveryRange", "16400000", "5", "5", "5"},
      {"ExponentAndRadix", "4.7E3", "2.5D0", "&H1", "0.5"},
  };
  for (const testing_support::MidpointRequest& midpoint : testing_support::MidpointRequestTable()) {
    const testing_support::TypedRequest& typed = midpoint.typed;
    requests.push_back({midpoint.name, typed.R, typed.T, typed.T1, typed.T2});
  }
  return requests;
}

// The screen at every pause of the program after the request is typed, up
// to the one after the serial pass. Each is reached by running the program
// again from its start with one SPACE more.
std::vector<CellScreen> PausesOf(const Request& request) {
  const std::string typed = request.R + "\r" + request.T + "\r" + request.T1 + "\r" + request.T2 + "\r";
  std::vector<CellScreen> pauses;
  for (int spaces = 0; spaces < 40; ++spaces) {
    VirtualTerminal vt;
    vt.Press(CharKey(' ')).Press(CharKey(' ')).Type(Utf8ToCp437(typed));
    for (int k = 0; k < spaces; ++k) vt.Press(CharKey(' '));
    ResetProgramData();
    if (vt.Run([] { RunProgram(); }) != Outcome::kWaitingForInput) break;
    pauses.push_back(vt.Screen());
    if (TrimmedRow(vt.Screen(), 24) == PromptBar("for another resistor iteration")) return pauses;
  }
  ADD_FAILURE() << "the program did not reach the end of the request";
  return pauses;
}

// One pass as its pages showed it: the header rows of its first page, and
// from every page the rows between the header and the pause's rule line,
// as code page 437 text.
struct ShownPass {
  std::vector<std::string> header;
  std::vector<std::string> lines;
};

std::vector<ShownPass> PassesShown(const std::vector<CellScreen>& pauses) {
  std::vector<ShownPass> passes(1);
  for (const CellScreen& screen : pauses) {
    ShownPass& pass = passes.back();
    if (pass.header.empty())
      for (int row = 1; row <= 7; ++row) pass.header.push_back(TrimmedRow(screen, row));
    for (int row = 8; row <= 22 && TrimmedRow(screen, row) != Rule(); ++row) pass.lines.push_back(screen.RowText(row));
    if (TrimmedRow(screen, 24) != PromptBar("for more combinations")) passes.emplace_back();
  }
  passes.pop_back();
  return passes;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A resistor as a result line writes it ("  1.5 K", " 0.10 Ω", "470.0 Ω"),
// in ohms as the shortest decimal: counted in hundredths of an ohm, since
// the line shows at most two decimals.
std::string Ohms(std::string_view field) {
  const std::string number = Trimmed(field.substr(0, 5));
  const char unit = field[6];
  long long hundredths = 0;
  int decimals = -1;
  for (const char c : number) {
    if (c == '.') {
      decimals = 0;
      continue;
    }
    hundredths = hundredths * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  for (int k = decimals < 0 ? 0 : decimals; k < 2; ++k) hundredths *= 10;
  if (unit == 'K') hundredths *= 1000;
  if (unit == 'M') hundredths *= 1000000;
  std::string text = std::to_string(hundredths / 100);
  const long long cents = hundredths % 100;
  if (cents != 0) {
    text += '.' + std::to_string(cents / 10);
    if (cents % 10 != 0) text += std::to_string(cents % 10);
  }
  return text;
}

std::string ExpectedText(const std::vector<ShownPass>& passes) {
  std::string text;
  for (const ShownPass& pass : passes) {
    if (!text.empty()) text += '\n';
    for (const std::string& row : pass.header) text += row + '\n';
    for (std::string line : pass.lines) {
      line.erase(line.find_last_not_of(' ') + 1);
      text += Cp437ToUtf8(line) + '\n';
    }
  }
  return text;
}

// The columns of a result line: first resistor 1-7, second 16-22, the
// combination's number 33-43, the deviations 57-62, 65-70 and 73-78.
std::string ExpectedCsv(const std::vector<ShownPass>& passes) {
  std::string csv = "mode,first_ohms,second_ohms,combination_ohms,min_percent,nominal_percent,max_percent\r\n";
  for (std::size_t pass = 0; pass < passes.size(); ++pass) {
    for (const std::string& line : passes[pass].lines) {
      if (Trimmed(line) == "No more combinations found !") continue;
      const std::string_view row = line;
      csv += pass == 0 ? "parallel" : "serial";
      csv += ',' + Ohms(row.substr(0, 7)) + ',' + Ohms(row.substr(15, 7));
      for (const int column : {33, 57, 65, 73}) {
        const int width = column == 33 ? 11 : 6;
        csv += ',' + Trimmed(row.substr(column - 1, width));
      }
      csv += "\r\n";
    }
  }
  return csv;
}

// R, T, T1 and T2 from the texts, as the command line takes them.
bool Give(const Request& request) {
  Single* const variables[] = {&R, &T, &T1, &T2};
  const std::string* const texts[] = {&request.R, &request.T, &request.T1, &request.T2};
  ResetProgramData();
  for (int k = 0; k < 4; ++k) {
    const std::optional<Single> value = ValueOfText(*texts[k]);
    if (!value || !WithinRange(kRequestPrompts[k], *value)) return false;
    *variables[k] = *value;
  }
  return true;
}

class PrintoutAgainstThePages : public testing::TestWithParam<Request> {};

TEST_P(PrintoutAgainstThePages, TextAndCsvAreWhatThePagesShowed) {
  const Request& request = GetParam();
  const std::vector<ShownPass> passes = PassesShown(PausesOf(request));
  ASSERT_EQ(passes.size(), 2u);
  ASSERT_TRUE(Give(request));
  EXPECT_EQ(Printer(PrintFormat::kText, false).BothPasses(), ExpectedText(passes));
  ASSERT_TRUE(Give(request));
  Printer csv(PrintFormat::kCsv, false);
  EXPECT_EQ(csv.Header() + csv.BothPasses(), ExpectedCsv(passes));
}

INSTANTIATE_TEST_SUITE_P(Requests, PrintoutAgainstThePages, testing::ValuesIn(Requests()),
                         [](const testing::TestParamInfo<Request>& info) { return info.param.name; });

// The lines of a text, each with its line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// Many requests on one console, one after another: each answered as it is
// alone on a console of its own, the text after a blank line, every CSV
// line led by the request's values as given.
TEST(PrintoutOfManyRequests, EachAsAloneOnOneConsole) {
  const std::vector<Request> requests = Requests();
  std::vector<std::string> aloneText, aloneCsv;
  for (const Request& request : requests) {
    ASSERT_TRUE(Give(request));
    aloneText.push_back(Printer(PrintFormat::kText, false).BothPasses());
    ASSERT_TRUE(Give(request));
    aloneCsv.push_back(Printer(PrintFormat::kCsv, false).BothPasses());
  }
  Printer text(PrintFormat::kText, false);
  Printer csv(PrintFormat::kCsv, true);
  EXPECT_EQ(text.Header(), "");
  EXPECT_EQ(csv.Header(),
            "required_ohms,window_percent,first_tolerance_percent,second_tolerance_percent,"
            "mode,first_ohms,second_ohms,combination_ohms,min_percent,nominal_percent,max_percent\r\n");
  for (std::size_t k = 0; k < requests.size(); ++k) {
    const Request& request = requests[k];
    SCOPED_TRACE(request.name);
    ASSERT_TRUE(Give(request));
    EXPECT_EQ(text.BothPasses(), (k == 0 ? "" : "\n") + aloneText[k]);
    ASSERT_TRUE(Give(request));
    const std::vector<std::string> lines = LinesOf(csv.BothPasses({request.R, request.T, request.T1, request.T2}));
    const std::vector<std::string> alone = LinesOf(aloneCsv[k]);
    ASSERT_EQ(lines.size(), alone.size());
    const std::string lead = request.R + ',' + request.T + ',' + request.T1 + ',' + request.T2 + ',';
    for (std::size_t line = 0; line < lines.size(); ++line) EXPECT_EQ(lines[line], lead + alone[line]);
  }
}

// A fatal console error in the middle of a request ends it with the error's
// message, which the screen would have shown.
TEST(PrintoutOfManyRequests, AFatalErrorEndsTheRunWithItsMessage) {
  ASSERT_TRUE(Give(Requests().front()));
  Printer text(PrintFormat::kText, false);
  // A trapped F1 whose handler misuses the console: taken at the pass's first
  // check.
  SetKeyHandler(1, [] { Beep(20, 1); });
  EnableKey(1);
  NoteKeyPress(ExtendedKey(scan::kF1));
  try {
    text.BothPasses();
    ADD_FAILURE() << "the request ran to its end";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Error 5 at pgm-ctr: ", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace pairohm
