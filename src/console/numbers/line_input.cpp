#include "console/numbers/line_input.h"

#include <string>

#include "console/cell_screen.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "console/screen.h"

namespace pairohm {

namespace {

constexpr std::size_t kLineLength = 255;

const KeyValue kEnter = CharKey(13);
const KeyValue kBackspace = CharKey(8);
const KeyValue kEscape = CharKey(27);
const KeyValue kLeft = ExtendedKey(scan::kLeft);

// Blanks the cell before the cursor and leaves the cursor on it. After the
// bottom-right cell the cursor waits with a line break pending, so that cell
// itself is the one before; writing the space there sets the break again,
// which moving back onto the cell drops.
void EraseLastCell() {
  const CellScreen& screen = ConsoleScreen();
  int row = screen.Row();
  int column = screen.Column();
  if (screen.LineBreakPending()) {
    column = CellScreen::kColumns;
  } else if (column > 1) {
    --column;
  } else if (row > 1) {
    --row;
    column = CellScreen::kColumns;
  } else {
    return;  // the cell has scrolled off the top
  }
  MoveCursor(row, column);
  PutText(" ");
  MoveCursor(row, column);
}

void RemoveLast(std::string& line) {
  if (line.empty()) return;
  line.pop_back();
  EraseLastCell();
}

// The character a key puts into the line: its own code, or 0 (a blank
// cell) for a key without a character.
char CharacterOf(const KeyValue& key) { return key.size() == 1 ? key[0] : '\0'; }

}  // namespace

Extended ReadNumber() {
  // 1. The cursor shows where typing goes.
  ShowCursor(true);
  std::string line;
  for (;;) {
    // 2. Wait for a key; a noted break request ends the program here.
    WaitForKey();
    const KeyValue key = PollKey();
    // 3. Handle it.
    if (key.empty()) continue;
    if (key == kEnter) break;
    if (key == kBackspace || key == kLeft) {
      RemoveLast(line);
    } else if (key == kEscape) {
      while (!line.empty()) RemoveLast(line);
    } else if (line.size() < kLineLength) {
      line.push_back(CharacterOf(key));
      PutText(std::string_view(&line.back(), 1));
    }
  }
  // 4. Hide the cursor, end the line, and read the number from it.
  ShowCursor(false);
  EndLine();
  return ParseNumber(line).value;
}

}  // namespace pairohm
