// The result lines of a search pass worked out independently of the
// program: exact rational arithmetic on the decimal standard values and the
// decimal request, rounded once for display. Where the program's single
// precision could decide otherwise (a stored bound, the 120 Ω value one
// unit above 120), the tests give the rows worked out by hand instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pairohm::testing_support {

// A request as decimal texts: R with any number of decimals, the
// tolerances with at most two (the page shows them so).
struct DecimalRequest {
  std::string_view R, T, T1, T2;
};

enum class Mode { kParallel, kSerial };

// One result line, 78 characters, UTF-8, as fixed texts and numbers. A
// number whose exact value lies exactly halfway between two hundredths is
// decided by the roundings of the program's singles, which exact arithmetic
// does not see: it may also show the hundredth nearer to zero. With a doubt
// (below) a number may show any rounding of the values within it.
struct ExactLine {
  struct Piece {
    std::string text;  // a fixed text; empty for a number
    int width = 0;     // a number's width, right-aligned, two decimals
    bool withSign = false;
    // The roundings it may show, ordered as keys: 2h for +h hundredths,
    // -(2h + 1) for -h (so that -0.00 lies below +0.00); `nearest` is the
    // rounding of its value, halves away from zero.
    long long lowest = 0, nearest = 0, highest = 0;
  };
  std::vector<Piece> pieces;

  // The text shown, when it is admissible; else the line with every number
  // at its nearest rounding.
  std::string Matching(const std::string& shown) const;
};

// The lines in the order the loops find them.
std::vector<ExactLine> ExactResultLines(const DecimalRequest& request, Mode mode);

// The same where the program's singles may move every value by up to 2^-bits
// of its size (a deviation by 2^-bits of 100 plus its size): a number that
// near a rounding boundary admits the texts on either side of it. A
// pre-filter or window comparison that near its tie could go either way,
// which no list of lines shows: `decided` is then false.
std::vector<ExactLine> ExactResultLines(const DecimalRequest& request, Mode mode, int bits, bool& decided);

// Row 2 of a result page, "Required Ω = ... Ω)", with the same doubt.
ExactLine ExactWindowRow(const DecimalRequest& request, int bits, bool& decided);

// A decimal text with at most two decimals, times 100.
long long Hundredths(std::string_view decimal);

}  // namespace pairohm::testing_support
