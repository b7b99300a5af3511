// The rule line every test room expects under the program's texts and around
// its result page headers: 79 "─", as UTF-8. Written out here rather than
// taken from the program, so that the tests check it.
#pragma once

#include <string>

namespace pairohm {

inline std::string Rule() {
  std::string rule;
  for (int i = 0; i < 79; ++i) rule += "─";
  return rule;
}

}  // namespace pairohm
