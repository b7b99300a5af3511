// The program's screens as the tests expect them, written once: the title
// screen, the about screen, the prompt bar and the header of a result page.
// Rows are UTF-8 with trailing blanks removed, as TrimmedRow and a tmux
// capture give them. Written out here rather than taken from the program, so
// that the tests check what the program draws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/rule_line.h"

namespace pairohm {

// The height of every screen of the program.
inline constexpr int kScreenHeight = 25;

// A screen given as its rows from the top, the rest blank.
inline std::vector<std::string> ScreenFromTop(std::vector<std::string> rows) {
  rows.resize(kScreenHeight);
  return rows;
}

// A screen as a terminal of `height` rows shows it: cut, or padded with blank
// rows.
inline std::vector<std::string> ScreenOfHeight(std::vector<std::string> rows, int height) {
  rows.resize(static_cast<std::size_t>(height));
  return rows;
}

// The bar of a prompt on row 24: " Press spacebar <message> or <F10> to quit."
inline std::string PromptBar(std::string_view message) {
  return " Press spacebar " + std::string(message) + " or <F10> to quit.";
}

// The bar of the about screen.
inline std::string AboutBar() { return PromptBar("to continue"); }

// The bar of the title screen.
inline const std::string kTitleBar = " Press any key to start";

// The first value prompt, on row 10 under the about text.
inline const std::string kResistorPrompt = "Resistor (0.5 to 16400000 Ω)";

// Row 2 of both pages of the worked request: 1234 Ω within 1 %.
inline const std::string k1234WindowRow =
    "Required Ω =     1234.00 Ω ;  1.00 %   (From      1221.66 Ω  to      1246.34 Ω)";

// The title screen: the box with the name in block letters, and its bar.
inline std::vector<std::string> TitleScreen() {
  const std::string indent(13, ' ');
  std::vector<std::string> rows = ScreenFromTop({
      "",
      "",
      indent + "╔════════════════════════════════════════════════════╗",
      indent + "║                                                    ║",
      indent + "║      █▀▀▀█ ▄▀▀▀▄  ▀█▀  █▀▀▀█ ▄▀▀▀▄ █   █ █▄ ▄█     ║",
      indent + "║      █▄▄▄█ █▄▄▄█   █   █▄▄▄▀ █   █ █▄▄▄█ █ ▀ █     ║",
      indent + "║      █     █   █   █   █  ▀▄ █   █ █   █ █   █     ║",
      indent + "║      ▀     ▀   ▀  ▀▀▀  ▀   ▀  ▀▀▀  ▀   ▀ ▀   ▀     ║",
      indent + "║                                                    ║",
      indent + "║ Standard resistor pairs, in parallel and in series ║",
      indent + "╚════════════════════════════════════════════════════╝",
  });
  rows[23] = kTitleBar;
  return rows;
}

// Rows 1 to 8 of the about screen: what the program does, and the prompt's
// rule under it.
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

// The whole about screen with a bar on row 24.
inline std::vector<std::string> AboutScreen(const std::string& bar = AboutBar()) {
  std::vector<std::string> rows = ScreenFromTop(AboutText());
  rows[23] = bar;
  return rows;
}

// The about text with the first value prompt under it, and what is typed.
inline std::vector<std::string> ValueEntryScreen(const std::string& typed = "") {
  std::vector<std::string> rows = AboutScreen("");
  rows[9] = kResistorPrompt + (typed.empty() ? "" : " " + typed);
  return rows;
}

// Rows 1 to 7 of a result page: the rules around the request on row 2, the
// column titles of the mode, and the part tolerances as shown ("1.00").
inline std::vector<std::string> PageHeader(const std::string& windowRow, bool parallel, const std::string& part1,
                                           const std::string& part2) {
  return {
      Rule(),
      windowRow,
      Rule(),
      "",
      std::string("Resistor1      Resister2     ") + (parallel ? "Parallel" : "  Serial") +
          " combination             Tolerance (%)",
      "(± " + part1 + "%)      (± " + part2 + "%)     " + std::string(29, ' ') + "min   nominal   max",
      Rule(),
  };
}

}  // namespace pairohm
