/*
 * Passes the program's output to the console's one cell screen and turns a refused position or
 * colour into fatal error 5. PutText and EndLine also notify the platform after the change; the
 * other operations do not.
 */
#include "console/screen.h"

#include "console/console.h"
#include "console/keyboard.h"

namespace pairohm {

void ClearScreen() { ConsoleScreen().Clear(); }

void MoveCursor(int row, int column, CodePlace where) {
  if (!ConsoleScreen().MoveCursor(row, column)) FatalError(5, where);
}

void SetColors(int foreground, int background, CodePlace where) {
  if (!ConsoleScreen().SetColors(foreground, background)) FatalError(5, where);
}

void PutText(std::string_view text) {
  ApplyBreakRequest();
  CellScreen& screen = ConsoleScreen();
  screen.PutText(text);
  ConsolePlatform().AfterOutput(screen);
}

void EndLine() {
  CellScreen& screen = ConsoleScreen();
  screen.EndLine();
  ConsolePlatform().AfterOutput(screen);
}

void PadToColumn(int column) { ConsoleScreen().PadToColumn(column); }

std::string Spaces(int count, CodePlace where) {
  // A negative count would convert to a huge size_t below.
  if (count < 0) FatalError(5, where);
  return std::string(static_cast<std::size_t>(count), ' ');
}

std::string RepeatChar(int count, int code, CodePlace where) {
  if (count < 0 || code < 0 || code > 255) FatalError(5, where);
  // Codes from 128 up may turn negative where char is signed, but the byte stays the same: 196 is
  // still 0xC4.
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

void PutRuleLine() {
  constexpr int kRuleChar = 196;  // "─"
  constexpr int kRuleLength = 79;
  PutText(RepeatChar(kRuleLength, kRuleChar));
  EndLine();
}

}  // namespace pairohm
