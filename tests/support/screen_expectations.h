// Assertions on whole screens of the virtual terminal: the characters of
// every row against the expected rows, and the attributes of a block of
// cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "support/row_diff.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"

namespace pairohm {

// Every row's characters (UTF-8, trailing blanks removed) against the
// expected rows from the top, rows not given blank; reports the rows that
// differ.
inline testing::AssertionResult ScreenTextIs(const CellScreen& screen, std::vector<std::string> expected) {
  expected.resize(CellScreen::kRows);
  std::vector<std::string> actual;
  for (int r = 1; r <= CellScreen::kRows; ++r) actual.push_back(TrimmedRow(screen, r));
  const std::string differences = RowDifferences(expected, actual);
  if (differences.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\n" << differences;
}

// Every cell of rows first..last, columns left..right, has the attribute.
inline testing::AssertionResult AttributeIs(const CellScreen& screen, int first, int last, int left, int right,
                                            int attribute) {
  for (int r = first; r <= last; ++r)
    for (int c = left; c <= right; ++c)
      if (screen.At(r, c).attr != attribute) {
        return testing::AssertionFailure() << "cell (" << r << ", " << c << ") has attribute "
                                           << int(screen.At(r, c).attr) << ", want " << attribute;
      }
  return testing::AssertionSuccess();
}

}  // namespace pairohm
