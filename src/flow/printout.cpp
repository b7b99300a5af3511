#include "flow/printout.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/platform.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"

namespace pairohm {

namespace {

constexpr int kHeaderRows = 7;
constexpr std::string_view kRequestColumns =
    "required_ohms,window_percent,first_tolerance_percent,second_tolerance_percent,";
constexpr std::string_view kPairColumns =
    "mode,first_ohms,second_ohms,combination_ohms,min_percent,nominal_percent,max_percent\r\n";

// A console that shows nothing and sounds nothing: the pages exist only in
// its cell screen, and it has no tone player. Nothing waits for a key here
// (no pause, no trap armed); a wait would be a fault, and it ends the run
// instead of hanging it.
class Unseen final : public Platform {
 public:
  void Present(const CellScreen&, bool) override {}
  void WaitForInput() override { throw std::logic_error("a run without a terminal waited for a key"); }
  TonePlayer* Speaker() override { return nullptr; }
};

Unseen& UnseenPlatform() {
  static Unseen unseen;
  return unseen;
}

// One row of the console's screen as UTF-8, without its trailing blanks.
std::string ShownRow(int row) {
  std::string text = Cp437ToUtf8(ConsoleScreen().RowText(row));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The row that was just ended: the cursor stands at column 1 below it.
std::string RowJustWritten() { return ShownRow(ConsoleScreen().Row() - 1); }

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t start = line.find_first_not_of(' '); start != std::string_view::npos;) {
    const std::size_t end = std::min(line.find(' ', start), line.size());
    words.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(' ', end);
  }
  return words;
}

// Takes each pass's lines off its pages as they are written. A CSV line
// begins with `lead`.
class Printout final : public PassListener {
 public:
  Printout(PrintFormat format, std::string lead) : format_(format), lead_(std::move(lead)) {}

  void PassStarting() {
    if (format_ == PrintFormat::kText && !out_.empty()) out_ += '\n';
    headerTaken_ = false;
  }

  // Nobody to wait for: the next page is drawn at once.
  void PageFilled(std::string_view) override {}

  void ResultShown() override {
    TakeHeader();
    if (format_ == PrintFormat::kText) {
      out_ += RowJustWritten() + '\n';
    } else {
      TakeCsvLine(RowJustWritten());
    }
  }

  // A pass whose last page holds no result ends with the message under the
  // header.
  void PassEnded() {
    TakeHeader();
    if (format_ == PrintFormat::kText && N == 0) out_ += RowJustWritten() + '\n';
  }

  std::string Take() { return std::move(out_); }

 private:
  void TakeHeader() {
    if (format_ != PrintFormat::kText || headerTaken_) return;
    for (int row = 1; row <= kHeaderRows; ++row) out_ += ShownRow(row) + '\n';
    headerTaken_ = true;
  }

  // The two resistors of the pair as decimals, then the combination and the
  // three deviations as the line shows them: the last five words of the
  // line are the combination, its unit and the deviations.
  void TakeCsvLine(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    const std::size_t n = words.size();
    out_ += lead_;
    out_ += M == Parallel ? "parallel," : "serial,";
    out_ += StandardValueText(E1, I1) + ',' + StandardValueText(E2, I2);
    for (const std::size_t k : {n - 5, n - 3, n - 2, n - 1}) {
      out_ += ',';
      out_ += words[k];
    }
    out_ += "\r\n";
  }

  PrintFormat format_;
  std::string lead_;
  std::string out_;
  bool headerTaken_ = false;
};

// The request's values as CSV fields, each followed by its comma. A value
// that the request took holds no comma, quote or line end, so none needs
// quoting.
std::string RequestFields(const std::array<std::string_view, 4>& given) {
  std::string fields;
  for (const std::string_view value : given) {
    fields += value;
    fields += ',';
  }
  return fields;
}

}  // namespace

Printer::Printer(PrintFormat format, bool requestColumns) : format_(format), requestColumns_(requestColumns) {
  ConsoleStart(UnseenPlatform());
}

Printer::~Printer() { ConsoleStop(); }

std::string Printer::Header() const {
  if (format_ != PrintFormat::kCsv) return "";
  return std::string(requestColumns_ ? kRequestColumns : "") + std::string(kPairColumns);
}

std::string Printer::BothPasses(const std::array<std::string_view, 4>& given) {
  Printout printout(format_, requestColumns_ ? RequestFields(given) : "");
  try {
    LoadStandardSeries();
    for (M = Parallel; M <= Serial; M = Store(Ext(M) + 1)) {
      printout.PassStarting();
      RunSearchPass(printout);
      printout.PassEnded();
    }
  } catch (const ProgramEnd&) {
    // A fatal console error ends the run: its message is on the row it was
    // written to.
    throw std::runtime_error(ShownRow(ConsoleScreen().Row()));
  }
  std::string out = printout.Take();
  if (format_ == PrintFormat::kText && answeredOne_) out.insert(0, 1, '\n');
  answeredOne_ = true;
  return out;
}

}  // namespace pairohm
