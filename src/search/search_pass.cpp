#include "search/search_pass.h"

#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "search/evaluation.h"
#include "search/program_data.h"
#include "search/result_page.h"
#include "search/standard_series.h"

namespace pairohm {

namespace {

constexpr std::int16_t kFirstDecade = -1;
constexpr std::int16_t kLastDecade = 6;
constexpr std::int16_t kFirstIndex = 1;
constexpr std::int16_t kLastIndex = kSeriesLength;

constexpr std::string_view kMoreMessage = "for more combinations";
constexpr std::string_view kNoMoreText = "No more combinations found !";

// One more result on the page; the 15th fills it, and the pass waits before
// it looks at the next candidate.
void CountAcceptedPair(PassListener& listener) {
  CheckEvents();
  N = static_cast<std::int16_t>(N + 1);
  CheckEvents();
  if (N == ResultsPerPage) {
    CheckEvents();
    N = 0;
    CheckEvents();
    listener.PageFilled(kMoreMessage);
    CheckEvents();
    ShowPageHeader();
  }
}

// Every second resistor for the first resistor (E1, I1). The quit check runs
// on every candidate, so F10 is honoured within one step of the search.
void PairWithFirstResistor(PassListener& listener) {
  for (E2 = kFirstDecade; E2 <= kLastDecade; ++E2) {
    CheckEvents();
    for (I2 = kFirstIndex; I2 <= kLastIndex; ++I2) {
      CheckEvents();
      R2 = StandardValue(E2, I2);
      CheckEvents();
      SecondResistorFits(M, Y, R2, R);
      CheckEvents();
      if (Y == 1) {
        EvaluateAndShow(I1, I2, E1, E2);
        CheckEvents();
        if (Accepted != 0) {
          listener.ResultShown();
          CountAcceptedPair(listener);
        }
      }
    }
  }
}

}  // namespace

void RunSearchPass(PassListener& listener) {
  CheckEvents();
  N = 0;
  CheckEvents();
  ShowPageHeader();
  for (E1 = kFirstDecade; E1 <= kLastDecade; ++E1) {
    CheckEvents();
    for (I1 = kFirstIndex; I1 <= kLastIndex; ++I1) {
      CheckEvents();
      R1 = StandardValue(E1, I1);
      CheckEvents();
      FirstResistorFits(M, X, R1, RL, RH);
      CheckEvents();
      if (X == 1) PairWithFirstResistor(listener);
    }
  }
  CheckEvents();
  if (N == 0) {
    PutText(kNoMoreText);
    EndLine();
  }
}

// The first resistor is measured against the window: in parallel it may lie
// up to twice the upper bound, in series it must leave room below RL for a
// second resistor. 2 x RH and RL / 2 are exact in extended.
void FirstResistorFits(Single& M, std::int16_t& X, Single& R1, Single& RL, Single& RH) {
  CheckEvents();
  X = 0;
  CheckEvents();
  if (M == Parallel) {
    if (Ext(RL) < Ext(R1) && Ext(R1) < 2 * Ext(RH)) X = 1;
  } else if (M == Serial) {
    if (Ext(RL) / 2 < Ext(R1) && Ext(R1) < Ext(RL)) X = 1;
  }
}

// The second resistor is measured against R itself: above it in parallel,
// below it in series.
void SecondResistorFits(Single& M, std::int16_t& Y, Single& R2, Single& R) {
  CheckEvents();
  Y = 0;
  CheckEvents();
  if (M == Parallel) {
    if (R < R2) Y = 1;
  } else if (M == Serial) {
    if (R2 < R) Y = 1;
  }
}

}  // namespace pairohm
