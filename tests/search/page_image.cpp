/*
 * Turns a screen into a page image and builds the image a test expects, so that the two compare as
 * plain strings. ImageOf reads text and attributes cell by cell; ExpectedPage starts from 25 blank
 * rows and overlays header, result lines and bottom rows. SameScreen joins the text and attribute
 * differences, so one failure shows both.
 */
#include "page_image.h"

#include <algorithm>
#include <cstdio>

#include "exact_results.h"
#include "support/row_diff.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"

namespace pairohm::testing_support {

namespace {

char AttributeLetter(std::uint8_t attribute) {
  switch (attribute) {
    case 7:
      return '.';
    case 15:
      return 'W';
    case 135:
      return 'b';
    case 112:
      return 'B';
    default:
      // ExpectedPage never writes '?', so an unlisted attribute always shows up as a difference.
      return '?';
  }
}

std::string TwoDecimals(std::string_view decimal) {
  const long long h = Hundredths(decimal);
  char text[48];
  // The padded remainder keeps its zero: 205 hundredths give "2.05".
  std::snprintf(text, sizeof text, "%lld.%02lld", h / 100, h % 100);
  return text;
}

// An attribute row: `count` cells of `letter` from column `from`, the rest 7 on 0.
std::string Span(int from, int count, char letter) {
  std::string row(80, '.');
  // Columns count from 1, string positions from 0.
  row.replace(from - 1, count, count, letter);
  return row;
}

}  // namespace

PageImage ImageOf(const CellScreen& screen) {
  PageImage image;
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    image.rows.push_back(TrimmedRow(screen, r));
    std::string attributes;
    for (int c = 1; c <= CellScreen::kColumns; ++c) attributes += AttributeLetter(screen.At(r, c).attr);
    image.attributes.push_back(attributes);
  }
  return image;
}

::testing::AssertionResult SameScreen(const CellScreen& actual, const PageImage& expected) {
  const PageImage seen = ImageOf(actual);
  const std::string differences =
      RowDifferences(expected.rows, seen.rows) + RowDifferences(expected.attributes, seen.attributes, "attributes");
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << differences;
}

PageImage ExpectedPage(const PageContent& page) {
  PageImage image;
  image.rows.assign(CellScreen::kRows, "");
  image.attributes.assign(CellScreen::kRows, std::string(80, '.'));
  const std::vector<std::string> header =
      PageHeader(page.windowRow, page.parallel, TwoDecimals(page.T1), TwoDecimals(page.T2));
  std::copy(header.begin(), header.end(), image.rows.begin());
  image.attributes[1] = Span(1, 79, 'W');
  // Index 7 is screen row 8; fifteen lines end on row 22, just above the rule.
  for (std::size_t k = 0; k < page.lines.size(); ++k) image.rows[7 + k] = page.lines[k];
  // Replaces any first result line, so it suits a page without results.
  if (page.endMessage) image.rows[7] = "No more combinations found !";
  if (page.waitingForMore) {
    image.rows[22] = Rule();
    image.rows[23] = PromptBar("for more combinations");
    image.attributes[23] = Span(1, 78, 'B');
  } else {
    const std::string status = page.parallel ? "ITERATING PARALLEL RESISTORS...." : "ITERATING SERIAL RESISTORS....";
    image.rows[23] = status + "▓▓▓▓";
    // The status is pure ASCII, so its byte count equals its columns: 32 for parallel puts the
    // blinking blocks in columns 33 to 36.
    image.attributes[23] = Span(static_cast<int>(status.size()) + 1, 4, 'b');
  }
  return image;
}

}  // namespace pairohm::testing_support
