// Screen output as the program uses it: the operations of the console's cell
// screen, with their arguments checked (a misuse is fatal error 5).
#pragma once

#include "console/console.h"

#include <string>
#include <string_view>

namespace pairohm {

// Every cell a space in the current colours; the cursor to (1, 1).
void ClearScreen();
// Row 1-25, column 1-80.
void MoveCursor(int row, int column, CodePlace where = CodePlace::Here());
// Foreground 0-31 (16 and up blink), background 0-15.
void SetColors(int foreground, int background, CodePlace where = CodePlace::Here());
// Writes code page 437 bytes at the cursor and leaves the line open.
// Honours a pending break request of the keyboard first.
void PutText(std::string_view text);
// The cursor to column 1 of the next row, scrolling at the bottom.
void EndLine();
// Writes spaces up to the column, on the next row when it is passed.
void PadToColumn(int column);
// Texts for PutText: `count` spaces, or `count` times the byte `code` (0-255).
std::string Spaces(int count, CodePlace where = CodePlace::Here());
std::string RepeatChar(int count, int code, CodePlace where = CodePlace::Here());
// The rule line under the program's texts and around the result page
// headers: 79 "─", then the line ends.
void PutRuleLine();

}  // namespace pairohm
