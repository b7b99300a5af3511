#include "page_image.h"

#include <cstdio>

#include "exact_results.h"
#include "support/rule_line.h"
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
      return '?';
  }
}

std::string TwoDecimals(std::string_view decimal) {
  const long long h = Hundredths(decimal);
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%02lld", h / 100, h % 100);
  return text;
}

// An attribute row: `count` cells of `letter` from column `from`, the rest 7 on 0.
std::string Span(int from, int count, char letter) {
  std::string row(80, '.');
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
  std::string differences;
  for (int r = 0; r < CellScreen::kRows; ++r) {
    const std::string row = std::to_string(r + 1);
    if (seen.rows[r] != expected.rows[r]) {
      differences += "\n  row " + row + ":  \"" + seen.rows[r] + "\"\n   want:  \"" + expected.rows[r] + "\"";
    }
    if (seen.attributes[r] != expected.attributes[r]) {
      differences +=
          "\n  row " + row + " attributes: " + seen.attributes[r] + "\n              want: " + expected.attributes[r];
    }
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences;
}

PageImage ExpectedPage(const PageContent& page) {
  PageImage image;
  image.rows.assign(CellScreen::kRows, "");
  image.attributes.assign(CellScreen::kRows, std::string(80, '.'));
  image.rows[0] = Rule();
  image.rows[1] = page.windowRow;
  image.attributes[1] = Span(1, 79, 'W');
  image.rows[2] = Rule();
  image.rows[4] = std::string("Resistor1      Resister2     ") + (page.parallel ? "Parallel" : "  Serial") +
                  " combination             Tolerance (%)";
  image.rows[5] = "(± " + TwoDecimals(page.T1) + "%)      (± " + TwoDecimals(page.T2) + "%)     " +
                  std::string(29, ' ') + "min   nominal   max";
  image.rows[6] = Rule();
  for (std::size_t k = 0; k < page.lines.size(); ++k) image.rows[7 + k] = page.lines[k];
  if (page.endMessage) image.rows[7] = "No more combinations found !";
  if (page.waitingForMore) {
    image.rows[22] = Rule();
    image.rows[23] = " Press spacebar for more combinations or <F10> to quit.";
    image.attributes[23] = Span(1, 78, 'B');
  } else {
    const std::string status = page.parallel ? "ITERATING PARALLEL RESISTORS...." : "ITERATING SERIAL RESISTORS....";
    image.rows[23] = status + "▓▓▓▓";
    image.attributes[23] = Span(static_cast<int>(status.size()) + 1, 4, 'b');
  }
  return image;
}

}  // namespace pairohm::testing_support
