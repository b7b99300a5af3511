/*
 * Turns what a test expects of a pane into conditions and checks that poll it until they hold or
 * time runs out. The row conditions are handed to the pane's wait, which gives them the captured
 * rows; the checks report through gtest. Those using ASSERT return early only from themselves, so
 * a caller has to wrap them in ASSERT_NO_FATAL_FAILURE to stop as well.
 */
#include "pane_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "scratch.h"

namespace pairohm::e2e {

ScreenCondition RowIs(int row, const std::string& text) {
  // Row and text are captured by value because the condition outlives this call. The size test
  // comes first, so a short capture is a mismatch, not a read past the end.
  return [row, text](const Rows& rows) { return static_cast<int>(rows.size()) >= row && rows[row - 1] == text; };
}

ScreenCondition ShowsRowWith(const std::string& text) {
  return [text](const Rows& rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [&text](const std::string& row) { return row.find(text) != std::string::npos; });
  };
}

void ExpectScreen(TmuxPane& pane, const Rows& expected, std::chrono::milliseconds timeout) {
  EXPECT_TRUE(pane.WaitForScreen(expected, timeout)) << DescribeDifference(expected, pane.LastCapture());
}

void ReachAboutPrompt(TmuxPane& pane, const std::string& key) {
  ASSERT_TRUE(pane.WaitForScreen(TitleScreen())) << DescribeDifference(TitleScreen(), pane.LastCapture());
  pane.SendKeys({key});
  ASSERT_TRUE(pane.WaitForScreen(AboutScreen())) << DescribeDifference(AboutScreen(), pane.LastCapture());
}

void ExpectGivenBack(TmuxPane& pane, int status, const std::optional<std::string>& error,
                     std::chrono::milliseconds timeout) {
  const std::optional<int> exit = pane.WaitForExit(timeout);
  // Fatal, since the next line dereferences the optional.
  ASSERT_TRUE(exit.has_value()) << "the program did not end";
  EXPECT_EQ(*exit, status);
  EXPECT_FALSE(pane.SttyBefore().empty());
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore()) << "the modes as they were";
  EXPECT_EQ(pane.Format("#{cursor_flag}#{wrap_flag}"), "11") << "cursor shown, auto-wrap on";
  if (error) {
    EXPECT_EQ(pane.Stderr(), *error);
  }
}

void ExpectTerminalsColoursFrom(TmuxPane& pane, int first, std::chrono::milliseconds timeout) {
  std::string coloured;  // the first cell not in the terminal's colours
  WaitUntil(
      [&] {
        const auto colours = pane.CaptureColours();
        // Set afresh on each poll, so an earlier finding doesn't linger. A capture under 25 rows
        // counts as a finding too, and the wait goes on.
        coloured = colours.size() < 25 ? "a capture of " + std::to_string(colours.size()) + " rows" : "";
        for (int r = first; r <= static_cast<int>(colours.size()) && coloured.empty(); ++r) {
          const auto& row = colours[r - 1];
          for (std::size_t c = 0; c < row.size() && coloured.empty(); ++c) {
            if (row[c] == CellColours{}) continue;
            std::ostringstream cell;
            // Counted from 1: r = 3, c = 4 reads "cell (3, 5)".
            cell << "cell (" << r << ", " << c + 1 << ") in SGR " << row[c].foreground << ';' << row[c].background;
            coloured = cell.str();
          }
        }
        return coloured.empty();
      },
      timeout);
  EXPECT_EQ(coloured, "") << "rows " << first << " to 25 not in the terminal's own colours";
}

}  // namespace pairohm::e2e
