// Both passes of one request without a terminal (pairohm --print, --csv).
// The program's own search draws its pages on a console that shows them
// nowhere, with no pause after a full page, and the lines are taken off
// those pages the moment they are written: the same numbers, masks and
// order as on the screen, with nothing computed a second time.
#pragma once

#include <string>

namespace pairohm {

enum class PrintFormat {
  kText,  // each pass's header rows, its result lines and its end message
  kCsv    // a header line, then one line per result
};

// Runs the parallel and the serial pass for the request already in R, T, T1
// and T2, and returns what they showed: UTF-8 text with "\n" line ends, or
// CSV with "\r\n".
std::string PrintBothPasses(PrintFormat format);

}  // namespace pairohm
