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

// A request as the user types it: decimal texts with at most two decimals.
struct DecimalRequest {
  std::string_view R, T, T1, T2;
};

enum class Mode { kParallel, kSerial };

// One result line, 78 characters, UTF-8. A number whose exact value lies
// exactly halfway between two hundredths is decided by the roundings of the
// program's singles, which exact arithmetic does not see: such a line may
// also show that number one hundredth nearer to zero. texts[0] rounds every
// halfway case away from zero; the rest are the other admissible texts.
struct ExactLine {
  std::vector<std::string> texts;

  // The text shown, when it is admissible; else the first text.
  const std::string& Matching(const std::string& shown) const;
};

// The lines in the order the loops find them.
std::vector<ExactLine> ExactResultLines(const DecimalRequest& request, Mode mode);

// The same where the program's singles may move every value by up to 2^-bits
// of its size (a deviation by 2^-bits of 100 plus its size): a number that
// near a rounding boundary admits the texts on either side of it. A
// pre-filter or window comparison that near its tie could go either way,
// which no list of lines shows: `decided` is then false, as it is for a
// number whose doubt spans a whole hundredth.
std::vector<ExactLine> ExactResultLines(const DecimalRequest& request, Mode mode, int bits, bool& decided);

// Row 2 of a result page, "Required Ω = ... Ω)", with the same doubt.
ExactLine ExactWindowRow(const DecimalRequest& request, int bits, bool& decided);

// A decimal text with at most two decimals, times 100.
long long Hundredths(std::string_view decimal);

}  // namespace pairohm::testing_support
