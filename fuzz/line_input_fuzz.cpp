// Line input under random keys, against a model of the line written here:
// up to 255 characters; each character key echoed at the cursor in the
// current colours (a key without a character as a blank cell of code 0),
// continuing at column 1 of the next row after column 80; Backspace and Left
// erasing the last character, back across a row's start to column 80 of the
// row above, also on a screen that the line has scrolled; ESC erasing them
// all; the prompt never erased; Enter ending the line (not echoed) with an
// EndLine. After Enter the whole screen and the cursor must be the model's,
// and the number the one the tests' exact reader (tests/support) reads from
// the model's line: big-integer arithmetic rounded once, not the program's
// own conversion (see ReadingDifference for how near it must be).
//
// Input: two bytes for the row and column where the line starts, then one
// key a byte; the line ends with Enter after the last byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/keyboard.h"
#include "console/numbers/line_input.h"
#include "console/numbers/number_parse.h"
#include "console/screen.h"
#include "support/exact_reader.h"
#include "support/virtual_terminal.h"

namespace {

using pairohm::CellScreen;
using pairohm::KeyValue;

constexpr std::size_t kLineLength = 255;
constexpr std::uint8_t kPromptAttribute = 0x07;
constexpr std::uint8_t kTypingAttribute = 0x1E;  // yellow on blue, set before the line
constexpr int kRunLength = 64;
constexpr int kShortRunLength = 10;

const KeyValue kBackspace = pairohm::CharKey(8);
const KeyValue kLeft = pairohm::ExtendedKey(75);
const KeyValue kEscape = pairohm::CharKey(27);
const KeyValue kEnter = pairohm::CharKey(13);
const KeyValue kNoCharacter[] = {pairohm::ExtendedKey(77), pairohm::ExtendedKey(59), pairohm::ExtendedKey(83),
                                 pairohm::ExtendedKey(68), pairohm::ExtendedKey(72), pairohm::ExtendedKey(71)};

// The keys a byte stands for: most bytes type themselves; the top ones are
// the editing keys, keys without a character, and runs of 64 and of 10
// digits that reach the line's limit and the screen's last cell quickly. Enter only ends the line.
std::vector<KeyValue> KeysOf(std::uint8_t byte) {
  if (byte == 0xDF) return std::vector<KeyValue>(kRunLength, pairohm::CharKey('9'));
  if (byte == 0xDE) return std::vector<KeyValue>(kShortRunLength, pairohm::CharKey('8'));
  if (byte >= 0xE0 && byte < 0xE8) return {kBackspace};
  if (byte >= 0xE8 && byte < 0xF0) return {kLeft};
  if (byte >= 0xF0 && byte < 0xF6) return {kEscape};
  if (byte >= 0xF6) return {kNoCharacter[(byte - 0xF6) % std::size(kNoCharacter)]};
  if (byte == 0 || byte == 13) return {pairohm::CharKey('.')};
  return {pairohm::CharKey(byte)};
}

// The screen before the line: every cell a letter in the prompt's colours,
// so that an echo or an erase in the wrong cell shows.
CellScreen InitialScreen() {
  CellScreen screen;
  screen.SetAttribute(kPromptAttribute);
  for (int row = 1; row <= CellScreen::kRows; ++row) {
    screen.MoveCursor(row, 1);
    std::string text(CellScreen::kColumns, ' ');
    for (std::size_t c = 0; c < text.size(); ++c) text[c] = static_cast<char>('a' + (row * 7 + c) % 26);
    screen.PutText(text);
  }
  screen.MoveCursor(1, 1);  // no line break left pending
  return screen;
}

// The line and the screen as the model keeps them. Writing a character:
// a line break pending is carried out first (the screen scrolls up one row,
// its new bottom row blank in the current colours); the cell takes the
// character, and the cursor moves right, to column 1 of the next row after
// column 80; after column 80 of the bottom row the break is only pending.
// Erasing: back one cell (column 80 of the row above from column 1, the
// bottom row's column 80 while a break is pending), a space there, the
// cursor on it and no break pending.
struct Model {
  std::vector<std::vector<pairohm::Cell>> cells;  // [row - 1][column - 1]
  int row = 1, column = 1;
  bool breakPending = false;
  std::string line;

  void ScrollUp() {
    cells.erase(cells.begin());
    cells.emplace_back(CellScreen::kColumns, pairohm::Cell{' ', kTypingAttribute});
  }

  void CarryOutPendingBreak() {
    if (!breakPending) return;
    breakPending = false;
    ScrollUp();
    row = CellScreen::kRows;
    column = 1;
  }

  void Write(std::uint8_t ch) {
    CarryOutPendingBreak();
    cells[row - 1][column - 1] = pairohm::Cell{ch, kTypingAttribute};
    if (++column <= CellScreen::kColumns) return;
    column = 1;
    if (row == CellScreen::kRows) {
      breakPending = true;
    } else {
      ++row;
    }
  }

  void Erase() {
    if (line.empty()) return;
    line.pop_back();
    if (breakPending) {
      column = CellScreen::kColumns;
    } else if (column > 1) {
      --column;
    } else {
      --row;  // a line of 255 characters never reaches back past row 1
      column = CellScreen::kColumns;
    }
    breakPending = false;
    cells[row - 1][column - 1] = pairohm::Cell{' ', kTypingAttribute};
  }

  void Press(const KeyValue& key) {
    if (key == kBackspace || key == kLeft) {
      Erase();
    } else if (key == kEscape) {
      while (!line.empty()) Erase();
    } else if (line.size() < kLineLength) {
      const char ch = key.size() == 1 ? key[0] : '\0';
      line += ch;
      Write(static_cast<std::uint8_t>(ch));
    }
  }

  // Enter: no echo, then EndLine: the pending break, then column 1 of the
  // next row, scrolling on the bottom row.
  void Enter() {
    CarryOutPendingBreak();
    column = 1;
    if (row < CellScreen::kRows) {
      ++row;
    } else {
      ScrollUp();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Half the lines start on the bottom row, where the screen scrolls.
  const int row = data[0] & 0x80 ? CellScreen::kRows : 1 + data[0] % CellScreen::kRows;
  const int column = 1 + data[1] % CellScreen::kColumns;
  std::vector<KeyValue> keys;
  for (std::size_t i = 2; i < size; ++i) {
    for (const KeyValue& key : KeysOf(data[i])) keys.push_back(key);
  }
  keys.push_back(kEnter);

  const CellScreen initial = InitialScreen();
  Model model;
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    model.cells.emplace_back();
    for (int c = 1; c <= CellScreen::kColumns; ++c) model.cells.back().push_back(initial.At(r, c));
  }
  model.row = row;
  model.column = column;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) model.Press(keys[i]);
  model.Enter();

  pairohm::VirtualTerminal vt;
  for (const KeyValue& key : keys) vt.Press(key);
  pairohm::Extended value = 0;
  const auto outcome = vt.Run(
      [&] {
        pairohm::MoveCursor(row, column);
        pairohm::SetColors(kTypingAttribute & 0x0F, kTypingAttribute >> 4);
        value = pairohm::ReadNumber();
      },
      initial);
  if (outcome != pairohm::VirtualTerminal::Outcome::kReturned) std::abort();

  const CellScreen& shown = vt.Screen();
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      if (!(shown.At(r, c) == model.cells[r - 1][c - 1])) std::abort();
    }
  }
  if (shown.Row() != model.row || shown.Column() != 1 || shown.LineBreakPending() || vt.CursorVisibleAtEnd())
    std::abort();

  const float stored = pairohm::StoreEntered(value);
  std::uint32_t storedBits = 0;
  std::memcpy(&storedBits, &stored, sizeof storedBits);
  const pairohm::testing_support::ExtendedBits valueBits{value.IsNegative(), value.BiasedExponent(),
                                                         value.Significand()};
  if (!pairohm::testing_support::ReadingDifference(model.line, valueBits, storedBits).empty()) std::abort();
  return 0;
}
