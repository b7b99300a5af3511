/*
 * Draws the frame of a result page, from the request in R, T, T1 and T2 and the mode in M. The
 * search pass calls it at its start and again after each full page, then writes result lines from
 * where the cursor is left. Since the header shows RL and RH, drawing it also computes them, and
 * the pass relies on that for its filters.
 */
#include "search/result_page.h"

#include <string_view>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/numbers/masks.h"
#include "console/screen.h"
#include "search/evaluation.h"
#include "search/program_data.h"

namespace pairohm {

namespace {

// Seven header rows and 15 results reach row 22, so a full page stays clear of this row.
constexpr int kStatusRow = 24;
constexpr int kTitleGap = 29;  // spaces between the tolerances and "min"

constexpr std::string_view kIterating = "ITERATING ";
constexpr std::string_view kParallelStatus = "PARALLEL RESISTORS....";
constexpr std::string_view kSerialStatus = "SERIAL RESISTORS....";
constexpr std::string_view kBusyMark = "▓▓▓▓"_cp437;

constexpr std::string_view kRequiredMask = "Required Ω = ########.## Ω ; ##.## % "_cp437;
constexpr std::string_view kWindowMask = "  (From  ########.## Ω  to  ########.## Ω)"_cp437;
constexpr std::string_view kColumnTitles = "Resistor1      Resister2     ";
// Both mode titles are eight characters wide, the serial one padded in front, so the titles after
// them keep their columns.
constexpr std::string_view kParallelTitle = "Parallel";
constexpr std::string_view kSerialTitle = "  Serial";
constexpr std::string_view kCombinationTitle = " combination             Tolerance (%)";
constexpr std::string_view kPartTolerancesMask = "(± #.##%)      (± #.##%)     "_cp437;
constexpr std::string_view kDeviationTitles = "min   nominal   max";

}  // namespace

void ShowPageHeader() {
  CheckEvents();
  ClearScreen();
  CheckEvents();
  MoveCursor(kStatusRow, 1);
  PutText(kIterating);
  PutText(M == Parallel ? kParallelStatus : kSerialStatus);
  SetColors(23, 0);
  PutText(kBusyMark);
  // Back to the normal colours at once, so that the busy mark alone is drawn in the special ones.
  SetColors(7, 0);
  CheckEvents();
  MoveCursor(1, 1);
  CheckEvents();
  // Must come before the window is printed below, or the header would show the bounds of an
  // earlier request, or zeros.
  ComputeAcceptanceWindow();
  CheckEvents();
  PutRuleLine();
  CheckEvents();
  SetColors(15, 0);
  PutMasked(kRequiredMask, {R, T});
  PutMasked(kWindowMask, {RL, RH});
  EndLine();
  CheckEvents();
  SetColors(7, 0);
  PutRuleLine();
  CheckEvents();
  EndLine();
  CheckEvents();
  PutText(kColumnTitles);
  PutText(M == Parallel ? kParallelTitle : kSerialTitle);
  PutText(kCombinationTitle);
  EndLine();
  CheckEvents();
  PutMasked(kPartTolerancesMask, {T1, T2});
  PutText(Spaces(kTitleGap));
  PutText(kDeviationTitles);
  EndLine();
  CheckEvents();
  PutRuleLine();
}

}  // namespace pairohm
