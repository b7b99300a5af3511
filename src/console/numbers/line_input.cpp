#include "console/numbers/line_input.h"

#include <string>

#include "console/cell_screen.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/numbers/number_parse.h"
#include "console/screen.h"

namespace pairohm {

namespace {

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
  // The cursor is shown only while a number is typed, where the next
  // character goes.
  ShowCursor(true);
  std::string line;
  for (;;) {
    // A break request noted before or during the wait ends the program here,
    // before the key is taken.
    WaitForKey();
    const KeyValue key = PollKey();
    // A wake without a key gives an empty value; keys with no character of
    // their own (F1, Up) still fill a cell, with a blank.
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
  // The typed line stays on the screen; the cursor moves to the next line.
  ShowCursor(false);
  EndLine();
  return ParseNumber(line).value;
}

}  // namespace pairohm
