// Requests answered without a terminal (pairohm --print, --csv). The
// program's own search draws its pages on a console that shows them nowhere
// and sounds nothing, with no pause after a full page, and the lines are
// taken off those pages the moment they are written: the same numbers,
// masks and order as on the screen, with nothing computed a second time.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pairohm {

enum class PrintFormat {
  kText,  // each pass's header rows, its result lines and its end message
  kCsv    // a header line, then one line per result
};

// One run of requests: the console that shows nothing is started when the
// printer is made and stopped when it goes, so that every request of the run
// is answered on the same console, one after another.
class Printer {
 public:
  // With `requestColumns`, every CSV line begins with the four values of its
  // request as they were given (a run of many requests).
  Printer(PrintFormat format, bool requestColumns);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // What comes before the first request: the CSV's header line; nothing for
  // text.
  std::string Header() const;

  // Runs the parallel and the serial pass for the request already in R, T,
  // T1 and T2, and returns what they showed: UTF-8 text with "\n" line ends
  // (after a blank line when a request came before it), or one CSV line per
  // result with "\r\n", led by `given` when the printer has request columns.
  std::string BothPasses(const std::array<std::string_view, 4>& given = {});

 private:
  PrintFormat format_;
  bool requestColumns_;
  bool answeredOne_ = false;
};

}  // namespace pairohm
