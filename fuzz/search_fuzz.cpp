// The whole search, both passes, for requests made from the input, against
// the tests' exact model (tests/search): every page, cell for cell, its
// header, its result lines, its prompt or status line.
//
// The model works in exact fractions; the program in singles. A number
// within the singles' reach of a rounding boundary may show either text; a
// request whose pre-filter or window comparison lies that near its tie could
// list a line or not, and is left to the unit tests (the hand-worked cases).
// The reach is taken as 2^-21 of a value (eight units in the last place of a
// single), so that R stays below 10000: above it, that doubt would span a
// whole hundredth of the page's fields.
//
// Input: nine bytes: R in hundredths (three bytes, 0.50 to 9999.99), the
// window T (0.10 to 5.00) and the part tolerances T1 and T2 (0.25 to 5.00),
// two bytes each.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "flow/continue_prompt.h"
#include "search/exact_results.h"
#include "search/page_image.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/typed_request.h"
#include "support/virtual_terminal.h"

namespace {

using pairohm::CellScreen;
using namespace pairohm::testing_support;

constexpr int kDoubtBits = 21;
constexpr std::size_t kPerPage = 15;

// A virtual terminal that keeps the screen each time the program waits: at a
// "for more combinations" prompt, the page it shows.
class PageRecorder : public pairohm::VirtualTerminal {
 public:
  void WaitForInput() override {
    pages.push_back(pairohm::ConsoleScreen());
    VirtualTerminal::WaitForInput();
  }
  std::vector<CellScreen> pages;
};

std::string Decimal(long long hundredths) {
  return std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
         std::to_string(hundredths % 10);
}

long long Read(const std::uint8_t* at, int bytes) {
  long long value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<long long>(at[i]) << (8 * i);
  return value;
}

// The pages a pass must show, each matched against the screen seen.
void CheckPass(const DecimalRequest& request, Mode mode, const std::string& windowRow,
               const std::vector<CellScreen>& seen) {
  bool decided = true;
  const std::vector<ExactLine> lines = ExactResultLines(request, mode, kDoubtBits, decided);
  if (!decided) return;
  const std::size_t pages = lines.size() / kPerPage + 1;
  if (seen.size() != pages) std::abort();
  for (std::size_t page = 0; page < pages; ++page) {
    PageContent content;
    content.parallel = mode == Mode::kParallel;
    content.windowRow = windowRow;
    content.T1 = request.T1;
    content.T2 = request.T2;
    const std::size_t first = page * kPerPage;
    const std::size_t count = std::min(kPerPage, lines.size() - first);
    for (std::size_t k = 0; k < count; ++k)
      content.lines.push_back(lines[first + k].Matching(pairohm::TrimmedRow(seen[page], 8 + static_cast<int>(k))));
    content.waitingForMore = page + 1 < pages;
    content.endMessage = !content.waitingForMore && count == 0;
    const PageImage expected = ExpectedPage(content);
    const PageImage shown = ImageOf(seen[page]);
    if (shown.rows != expected.rows || shown.attributes != expected.attributes) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const std::string R = Decimal(50 + Read(data, 3) % 999950);
  const std::string T = Decimal(10 + Read(data + 3, 2) % 491);
  const std::string T1 = Decimal(25 + Read(data + 5, 2) % 476);
  const std::string T2 = Decimal(25 + Read(data + 7, 2) % 476);
  const DecimalRequest request{R, T, T1, T2};

  bool decided = true;
  const ExactLine window = ExactWindowRow(request, kDoubtBits, decided);
  if (!decided) return 0;

  // Both passes, every page: SPACE at each prompt; the last page of each
  // pass is the screen when it returns.
  PageRecorder vt;
  for (int k = 0; k < 2000; ++k) vt.Press(pairohm::CharKey(' '));
  std::vector<CellScreen> parallel, serial;
  const auto outcome = vt.Run([&] {
    SetRequest(request, pairohm::Parallel);
    pairohm::RunSearchPass(pairohm::ContinuePromptAtEachPage());
    parallel = std::move(vt.pages);
    parallel.push_back(pairohm::ConsoleScreen());
    vt.pages.clear();
    pairohm::M = pairohm::Serial;
    pairohm::RunSearchPass(pairohm::ContinuePromptAtEachPage());
    serial = std::move(vt.pages);
    serial.push_back(pairohm::ConsoleScreen());
  });
  if (outcome != pairohm::VirtualTerminal::Outcome::kReturned) std::abort();

  const std::string windowRow = window.Matching(pairohm::TrimmedRow(parallel.front(), 2));
  CheckPass(request, Mode::kParallel, windowRow, parallel);
  CheckPass(request, Mode::kSerial, windowRow, serial);
  return 0;
}
