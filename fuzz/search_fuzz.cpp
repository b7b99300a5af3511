// The whole search, both passes, for requests made from the input, against
// the tests' exact model (tests/search): every page, cell for cell, its
// header, its result lines, its prompt or status line. The rows shown are
// read through the system's code page 437 table, not the program's.
//
// The requests cover the prompts' whole ranges: R from 0.5 to 16400000 with
// up to eight significant digits and six decimals, the window T from 0.10
// to 5.00 and the part tolerances from 0.25 to 5.00 (the pages show those
// with two decimals). Each is typed in one of the spellings the prompt
// takes, read as the prompt reads it (ParseNumber, then the store into a
// single): plain decimals with blanks, signs and zeros around them (past 18
// digits too), exponents with E, e, D or d, radix texts (&H, &O, &Q, &B, &)
// with their suffixes, and text after the number, which the prompt drops.
// The model is given the decimal value itself.
//
// The model works in exact fractions; the program in singles. A number may
// show any rounding of the values within 2^-21 of its size (eight units in
// the last place of a single), which above 10000 spans several hundredths;
// a request whose pre-filter or window comparison lies that near its tie
// could list a line or not, and is left to the unit tests.
//
// Input: R (a byte for its decimals, four for its digits, two for its
// spelling), then T, T1 and T2 (two bytes each, and a byte for the three
// spellings).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "flow/continue_prompt.h"
#include "search/exact_results.h"
#include "search/page_image.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"
#include "support/system_cp437.h"
#include "support/virtual_terminal.h"

namespace {

using pairohm::CellScreen;
using namespace pairohm::testing_support;

constexpr int kDoubtBits = 21;
constexpr std::size_t kPerPage = 15;
constexpr long long kLargestR = 16400000;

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

long long Read(const std::uint8_t* at, int bytes) {
  long long value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<long long>(at[i]) << (8 * i);
  return value;
}

long long PowerOfTen(int n) {
  long long p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// digits / 10^decimals as a decimal text, "0.000125" or "1640000".
std::string Decimal(long long digits, int decimals) {
  std::string text = std::to_string(digits);
  if (decimals == 0) return text;
  if (static_cast<int>(text.size()) <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
  text.insert(text.size() - decimals, ".");
  return text;
}

std::string InRadix(long long value, int radix, bool upper) {
  std::string digits;
  do {
    digits.insert(digits.begin(), (upper ? "0123456789ABCDEF" : "0123456789abcdef")[value % radix]);
    value /= radix;
  } while (value > 0);
  return digits;
}

// digits / 10^decimals spelled as `how` says: blanks or a sign before it,
// zeros around it, an exponent form with its point anywhere, a radix text
// for a whole number, and text after it that the prompt drops.
std::string Spelling(long long digits, int decimals, unsigned how) {
  static const char* const kBefore[] = {"", " ", "+", "\t ", "  +", "000", "+00", "\n"};
  static const char* const kAfter[] = {"", " ", "k", " ohm", ",5", "/2", "%", " 1"};
  static const char* const kLetters[] = {"E", "e", "D", "d"};
  const char* before = kBefore[how & 7];
  const char* after = kAfter[(how >> 3) & 7];
  std::string text;
  switch ((how >> 6) & 3) {
    case 0:  // a decimal, maybe padded with zeros past 18 digits
      text = Decimal(digits, decimals);
      if (how & 0x100) text += std::string(decimals == 0 ? "." : "") + std::string(12 + (how >> 9) % 12, '0');
      return before + text + after;
    case 1: {  // digits with the point moved and an exponent that moves it back
      const std::string all = std::to_string(digits);
      const int point = static_cast<int>((how >> 8) % (all.size() + 3));  // digits before the point
      std::string mantissa = point <= static_cast<int>(all.size()) ? all.substr(0, point) + "." + all.substr(point)
                                                                   : all + std::string(point - all.size(), '0') + ".";
      if (point == 0 && (how & 0x800)) mantissa = "0" + mantissa;
      const int exponent = static_cast<int>(all.size()) - point - decimals;
      const bool plus = exponent >= 0 && (how & 0x1000);
      const std::string zeros = (how & 0x2000) ? "0" : "";
      const std::string sign = exponent < 0 ? "-" : plus ? "+" : "";
      return before + mantissa + kLetters[(how >> 14) & 3] + sign + zeros + std::to_string(std::abs(exponent)) + after;
    }
    default: {  // a whole number as a radix text
      const long long whole = digits / PowerOfTen(decimals);
      if (whole * PowerOfTen(decimals) != digits) return Decimal(digits, decimals) + after;
      static const char* const kRadixLetters[] = {"H", "h", "O", "o", "Q", "B", "b", ""};
      static const int kRadices[] = {16, 16, 8, 8, 8, 2, 2, 8};
      static const char* const kSuffixes[] = {"", "%", "&", "&&", "?", "??", "???", ""};
      const int choice = (how >> 8) & 7;
      const char* suffix = kSuffixes[(how >> 11) & 7];
      // A short value with its top bit set, not begun with 0 nor ended with
      // & or &&, would be read as negative: begun with 0 it is the value.
      const bool needsZero = whole >= 32768 && whole < 65536 && suffix[0] != '&' && suffix[0] != '?';
      const std::string zero = needsZero || (how & 0x4000) ? "0" : "";
      // Before "&" only blanks: a sign or a zero would begin a decimal number.
      const std::string blanks = std::string(before).find_first_not_of(" \t\n") == std::string::npos ? before : "";
      return blanks + "&" + kRadixLetters[choice] + zero + InRadix(whole, kRadices[choice], how & 0x8000) + suffix +
             (after[0] == '%' ? "" : after);
    }
  }
}

// The single a prompt stores for a text.
pairohm::Single Entered(const std::string& text) { return pairohm::StoreEntered(pairohm::ParseNumber(text).value); }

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
      content.lines.push_back(lines[first + k].Matching(SystemTrimmedRow(seen[page], 8 + static_cast<int>(k))));
    content.waitingForMore = page + 1 < pages;
    content.endMessage = !content.waitingForMore && count == 0;
    const PageImage expected = ExpectedPage(content);
    std::vector<std::string> rows;
    for (int r = 1; r <= CellScreen::kRows; ++r) rows.push_back(SystemTrimmedRow(seen[page], r));
    if (rows != expected.rows || ImageOf(seen[page]).attributes != expected.attributes) std::abort();
  }
}

}  // namespace

// The system's table is read before the first input: a machine without it
// stops here, saying so.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)SystemCp437();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 14) return 0;
  const int decimals = data[0] % 7;
  const long long scale = PowerOfTen(decimals);
  const long long lowest = (scale + 1) / 2;  // 0.5, rounded up to a whole number of digits
  const long long highest = std::min(kLargestR * scale, 99999999LL);
  const long long digits = lowest + Read(data + 1, 4) % (highest - lowest + 1);
  const unsigned rHow = static_cast<unsigned>(Read(data + 5, 2));
  const long long t = 10 + Read(data + 7, 2) % 491;
  const long long t1 = 25 + Read(data + 9, 2) % 476;
  const long long t2 = 25 + Read(data + 11, 2) % 476;
  const unsigned tHow = data[13] * 0x10101u;

  const std::string R = Decimal(digits, decimals);
  const std::string T = Decimal(t, 2), T1 = Decimal(t1, 2), T2 = Decimal(t2, 2);
  const DecimalRequest request{R, T, T1, T2};
  bool decided = true;
  const ExactLine window = ExactWindowRow(request, kDoubtBits, decided);
  if (!decided) return 0;

  const std::string typedR = Spelling(digits, decimals, rHow);
  const std::string typedT = Spelling(t, 2, tHow & 0xFFFF);
  const std::string typedT1 = Spelling(t1, 2, (tHow >> 4) & 0xFFFF);
  const std::string typedT2 = Spelling(t2, 2, (tHow >> 8) & 0xFFFF);

  // Both passes, every page: SPACE at each prompt; the last page of each
  // pass is the screen when it returns.
  PageRecorder vt;
  for (int k = 0; k < 2000; ++k) vt.Press(pairohm::CharKey(' '));
  std::vector<CellScreen> parallel, serial;
  const auto outcome = vt.Run([&] {
    pairohm::ResetProgramData();
    pairohm::LoadStandardSeries();
    pairohm::R = Entered(typedR);
    pairohm::T = Entered(typedT);
    pairohm::T1 = Entered(typedT1);
    pairohm::T2 = Entered(typedT2);
    pairohm::M = pairohm::Parallel;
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

  const std::string windowRow = window.Matching(SystemTrimmedRow(parallel.front(), 2));
  CheckPass(request, Mode::kParallel, windowRow, parallel);
  CheckPass(request, Mode::kSerial, windowRow, serial);
  return 0;
}
