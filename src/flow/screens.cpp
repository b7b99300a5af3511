/*
 * Draws two fixed text screens on the shared console, each returning once the user has responded.
 * Both clear the screen, write from the cursor downwards and then wait: the title screen in its
 * own key loop, the about screen through WaitForContinue. CheckEvents runs between the steps, so
 * F10 is honoured while a screen is still being drawn.
 */
#include "flow/screens.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/cp437.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "flow/continue_prompt.h"

namespace pairohm {

namespace {

// The title box, 54 columns wide, drawn from row 3 down: the name in block
// letters four rows high and a credit line.
constexpr std::array<std::string_view, 9> kTitleBox = {
    "╔════════════════════════════════════════════════════╗"_cp437,
    "║                                                    ║"_cp437,
    "║      █▀▀▀█ ▄▀▀▀▄  ▀█▀  █▀▀▀█ ▄▀▀▀▄ █   █ █▄ ▄█     ║"_cp437,
    "║      █▄▄▄█ █▄▄▄█   █   █▄▄▄▀ █   █ █▄▄▄█ █ ▀ █     ║"_cp437,
    "║      █     █   █   █   █  ▀▄ █   █ █   █ █   █     ║"_cp437,
    "║      ▀     ▀   ▀  ▀▀▀  ▀   ▀  ▀▀▀  ▀   ▀ ▀   ▀     ║"_cp437,
    "║                                                    ║"_cp437,
    "║ Standard resistor pairs, in parallel and in series ║"_cp437,
    "╚════════════════════════════════════════════════════╝"_cp437,
};

// The about screen's explanation. Rows 3 to 6 are written in two parts, the
// second continuing the line the first left open.
struct AboutRow {
  // Nothing is put between the parts when they are written, so the joining space belongs to the
  // strings: at the start of second in three rows, at the end of first in the fourth.
  std::string_view first;
  std::string_view second;
};
constexpr std::array<AboutRow, 4> kAboutRows = {{
    {"This program iterates the value of an unstandard resistor using", " serial and"},
    {"parallel combinations of standard resistor values. Simply give the", " value of the"},
    {"unstandard resister and the tolerance within which the iteration is", " required."},
    {"The program also requires the tolerance of the resistors that it ", "will use to"},
}};

}  // namespace

void ShowTitleScreen() {
  CheckEvents();
  ClearScreen();
  CheckEvents();
  MoveCursor(3, 1);
  CheckEvents();
  const std::int16_t boxColumn = 14;
  // Nine strings from row 3 on fill rows 3 to 11, well clear of the prompt on row 24.
  for (std::string_view row : kTitleBox) {
    CheckEvents();
    PadToColumn(boxColumn);
    PutText(row);
    EndLine();
  }
  CheckEvents();
  MoveCursor(24, 1);
  CheckEvents();
  SetColors(0, 7);
  CheckEvents();
  PutText(" Press any key to start");
  // Padding comes before the colours are restored, so that the rest of the bar is written in the
  // prompt's colours.
  PadToColumn(79);
  CheckEvents();
  SetColors(7, 0);
  // The key is polled before the wait, so one already typed ends the screen without blocking. A
  // wake-up that brought no key goes round again.
  for (;;) {
    CheckEvents();
    if (!PollKey().empty()) return;
    WaitForKeyOrEvent();
  }
}

void ShowAboutScreen() {
  CheckEvents();
  ClearScreen();
  CheckEvents();
  PutText("About PAIROHM :");
  EndLine();
  CheckEvents();
  // Leaves row 2 blank, which puts the first row of the table on row 3.
  EndLine();
  for (const AboutRow& row : kAboutRows) {
    CheckEvents();
    PutText(row.first);
    CheckEvents();
    PutText(row.second);
    EndLine();
  }
  CheckEvents();
  // Finishes the sentence that the last table row breaks off at "will use to"; the two texts must
  // be changed together.
  PutText("iterate the combination. Use F10 to exit to DOS.");
  EndLine();
  CheckEvents();
  WaitForContinue("to continue");
}

}  // namespace pairohm
