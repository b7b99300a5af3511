// Screen output as the program uses it: the operations of the console's cell
// screen, with their arguments checked (a misuse is fatal error 5).
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace pairohm {

void ClearScreen();
void MoveCursor(int row, int column, std::source_location where = std::source_location::current());
void SetColors(int foreground, int background, std::source_location where = std::source_location::current());
// Honours a pending break request of the keyboard first.
void PutText(std::string_view text);
void EndLine();
void PadToColumn(int column);
std::string Spaces(int count, std::source_location where = std::source_location::current());
std::string RepeatChar(int count, int code, std::source_location where = std::source_location::current());

}  // namespace pairohm
