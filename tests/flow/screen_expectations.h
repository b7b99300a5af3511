// Helpers for comparing whole screens in the flow tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/virtual_terminal.h"

namespace pairohm {

// Compares every row's text (UTF-8, padded to 80) and reports the rows that
// differ.
inline testing::AssertionResult ScreenTextIs(const CellScreen& screen, std::vector<std::string> expected) {
  expected.resize(CellScreen::kRows);
  std::string differences;
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    const std::string actual = TrimmedRow(screen, r);
    if (actual != expected[r - 1]) {
      differences += "\n  row " + std::to_string(r) + ": \"" + actual + "\"\n   want: \"" + expected[r - 1] + "\"";
    }
  }
  if (differences.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differences;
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
