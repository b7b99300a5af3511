// Code page 437 as the system describes it: the Linux console's Unicode
// table from Debian's console-data, each code with every character that the
// console shows with that code's glyph (its own character first, then the
// ones it stands in for). An oracle the program's tables did not come from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"

namespace pairohm::testing_support {

inline constexpr const char* kSystemCp437Path = "/usr/share/consoletrans/cp437.sfm.gz";

using Cp437Characters = std::array<std::vector<char32_t>, 256>;

// The table, read once (through gzip). Throws std::runtime_error, naming the
// file and the package, when it cannot be read or lists nothing for a code.
const Cp437Characters& SystemCp437();

// Whether the system lists `codePoint` for `code`. Code 0 is a blank cell
// on the screen: the space stands for it.
bool SystemShows(std::uint8_t code, char32_t codePoint);

// Code page 437 bytes as UTF-8, each as the first character the system
// lists for it (code 0 as a space).
std::string SystemCp437ToUtf8(std::string_view bytes);

// A row of the screen so, trailing blanks removed.
std::string SystemTrimmedRow(const CellScreen& screen, int row);

}  // namespace pairohm::testing_support
