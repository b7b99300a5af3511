/*
 * Compares two lists of rows by position and writes an entry for each mismatch, going on to the
 * end of the longer list.
 */
#include "support/row_diff.h"

#include <algorithm>

namespace pairohm {

namespace {

std::string Quoted(const std::vector<std::string>& rows, std::size_t i) {
  return i < rows.size() ? "\"" + rows[i] + "\"" : "(none)";
}

}  // namespace

std::string RowDifferences(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                           std::string_view what) {
  std::string report;
  const std::size_t rows = std::max(expected.size(), actual.size());
  for (std::size_t i = 0; i < rows; ++i) {
    // A row is skipped only if both sides have it, so a missing row is reported even against an
    // empty one.
    if (i < expected.size() && i < actual.size() && expected[i] == actual[i]) continue;
    report += "row " + std::to_string(i + 1) + (what.empty() ? "" : " " + std::string(what)) + " differ" +
              (what.empty() ? "s" : "") + "\n  expected: " + Quoted(expected, i) +
              "\n  actual:   " + Quoted(actual, i) + "\n";
  }
  return report;
}

}  // namespace pairohm
