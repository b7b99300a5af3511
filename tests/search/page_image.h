// Whole result pages as the tests expect them: the characters of every row
// and the attribute of every cell, built from a case's window row, part
// tolerances and result lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"

namespace pairohm::testing_support {

// 25 rows of text (UTF-8, trailing blanks removed) and 25 rows of 80
// attribute letters: '.' 7 on 0, 'W' 15 on 0, 'b' blinking 7 on 0 (23),
// 'B' the prompt bar, 0 on 7; any other attribute shows as '?'.
struct PageImage {
  std::vector<std::string> rows;
  std::vector<std::string> attributes;
};

PageImage ImageOf(const CellScreen& screen);

// Reports every row whose text or attributes differ.
::testing::AssertionResult SameScreen(const CellScreen& actual, const PageImage& expected);

// What a result page holds besides its header.
struct PageContent {
  bool parallel = true;
  std::string windowRow;           // row 2
  std::string_view T1, T2;         // decimal texts, shown on row 6
  std::vector<std::string> lines;  // result lines from row 8
  bool endMessage = false;         // "No more combinations found !" on row 8
  bool waitingForMore = false;     // the "for more combinations" prompt
};

PageImage ExpectedPage(const PageContent& page);

}  // namespace pairohm::testing_support
