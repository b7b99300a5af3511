// Helpers for comparing whole screens in the flow tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "support/rule_line.h"
#include "support/virtual_terminal.h"

namespace pairohm {

// Rows 1 to 8 of the about screen: the text and the prompt's rule.
inline std::vector<std::string> AboutText() {
  return {
      "About PAIROHM :",
      "",
      "This program iterates the value of an unstandard resistor using serial and",
      "parallel combinations of standard resistor values. Simply give the value of the",
      "unstandard resister and the tolerance within which the iteration is required.",
      "The program also requires the tolerance of the resistors that it will use to",
      "iterate the combination. Use F10 to exit to DOS.",
      Rule(),
  };
}

// The whole about screen with its bar on row 24.
inline std::vector<std::string> AboutScreen(const std::string& bar) {
  std::vector<std::string> rows = AboutText();
  rows.resize(23);
  rows.push_back(bar);
  return rows;
}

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
