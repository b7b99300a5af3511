// Screen output as the program uses it: the operations of the console's cell
// screen, with their arguments checked (a misuse is fatal error 5).
#pragma once

#include "console/console.h"

#include <string>
#include <string_view>

namespace pairohm {

void ClearScreen();
void MoveCursor(int row, int column, CodePlace where = CodePlace::Here());
void SetColors(int foreground, int background, CodePlace where = CodePlace::Here());
// Honours a pending break request of the keyboard first.
void PutText(std::string_view text);
void EndLine();
void PadToColumn(int column);
std::string Spaces(int count, CodePlace where = CodePlace::Here());
std::string RepeatChar(int count, int code, CodePlace where = CodePlace::Here());

}  // namespace pairohm
