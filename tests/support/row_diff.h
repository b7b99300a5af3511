// The one report of where two screens differ, for every test room: the
// virtual terminal's screens, the result page images and tmux's captures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pairohm {

// Every row that differs, one entry a row, expected against actual as UTF-8:
//
//   row 3 differs
//     expected: "Resistor1      Resister2     Parallel combination"
//     actual:   "Resistor1      Resister2       Serial combination"
//
// `what` names what the rows hold when they are not the characters (row 3
// attributes differ); a row that one side lacks shows as (none). Empty when
// the two are the same.
std::string RowDifferences(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                           std::string_view what = "");

}  // namespace pairohm
