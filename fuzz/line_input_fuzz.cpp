// Line input under random keys, against a model of the line written here:
// up to 255 characters; each character key echoed at the cursor in the
// current colours (a key without a character as a blank cell of code 0),
// continuing at column 1 of the next row after column 80; Backspace and Left
// erasing the last character, back across a row's start to column 80 of the
// row above; ESC erasing them all; the prompt never erased; Enter ending the
// line (not echoed) with an EndLine. After Enter the whole screen, the cursor
// and the number must be the model's.
//
// Input: two bytes for the row (1-21, so that the longest line never reaches
// the bottom row's last cell) and column where the line starts, then one key
// a byte; the line ends with Enter after the last byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "console/keyboard.h"
#include "console/numbers/line_input.h"
#include "console/numbers/number_parse.h"
#include "console/screen.h"
#include "support/virtual_terminal.h"

namespace {

using pairohm::CellScreen;
using pairohm::KeyValue;

constexpr std::size_t kLineLength = 255;
constexpr std::uint8_t kPromptAttribute = 0x07;
constexpr std::uint8_t kTypingAttribute = 0x1E;  // yellow on blue, set before the line
constexpr int kRunLength = 64;

const KeyValue kBackspace = pairohm::CharKey(8);
const KeyValue kLeft = pairohm::ExtendedKey(75);
const KeyValue kEscape = pairohm::CharKey(27);
const KeyValue kEnter = pairohm::CharKey(13);
const KeyValue kNoCharacter[] = {pairohm::ExtendedKey(77), pairohm::ExtendedKey(59), pairohm::ExtendedKey(83),
                                 pairohm::ExtendedKey(68), pairohm::ExtendedKey(72), pairohm::ExtendedKey(71)};

// The keys a byte stands for: most bytes type themselves; the top ones are
// the editing keys, keys without a character, and a run of 64 digits that
// reaches the line's limit quickly. Enter only ends the line.
std::vector<KeyValue> KeysOf(std::uint8_t byte) {
  if (byte == 0xDF) return std::vector<KeyValue>(kRunLength, pairohm::CharKey('9'));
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
    std::string text(CellScreen::kColumns - (row == CellScreen::kRows ? 1 : 0), ' ');
    for (std::size_t c = 0; c < text.size(); ++c) text[c] = static_cast<char>('a' + (row * 7 + c) % 26);
    screen.PutText(text);
  }
  return screen;
}

// The line and the screen as the model keeps them: cells by their offset
// from the top left, the cursor as the offset where the next character goes.
struct Model {
  std::vector<pairohm::Cell> cells;
  int start = 0;
  int cursor = 0;
  std::string line;

  void Put(int offset, std::uint8_t ch) { cells[offset] = pairohm::Cell{ch, kTypingAttribute}; }

  void Press(const KeyValue& key) {
    if (key == kBackspace || key == kLeft) {
      Erase();
    } else if (key == kEscape) {
      while (!line.empty()) Erase();
    } else if (line.size() < kLineLength) {
      const char ch = key.size() == 1 ? key[0] : '\0';
      line += ch;
      Put(cursor++, static_cast<std::uint8_t>(ch));
    }
  }

  void Erase() {
    if (line.empty()) return;
    line.pop_back();
    Put(--cursor, ' ');
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int row = 1 + data[0] % 21;
  const int column = 1 + data[1] % CellScreen::kColumns;
  std::vector<KeyValue> keys;
  for (std::size_t i = 2; i < size; ++i) {
    for (const KeyValue& key : KeysOf(data[i])) keys.push_back(key);
  }
  keys.push_back(kEnter);

  const CellScreen initial = InitialScreen();
  Model model;
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) model.cells.push_back(initial.At(r, c));
  }
  model.start = model.cursor = (row - 1) * CellScreen::kColumns + column - 1;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) model.Press(keys[i]);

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

  // Enter's EndLine: column 1 of the row after the cursor's, scrolling the
  // screen up one row from the bottom row.
  int endRow = model.cursor / CellScreen::kColumns + 2;
  const CellScreen& shown = vt.Screen();
  int shift = 0;
  if (endRow > CellScreen::kRows) {
    endRow = CellScreen::kRows;
    shift = 1;
  }
  for (int r = 1; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      const int from = (r - 1 + shift) * CellScreen::kColumns + c - 1;
      const pairohm::Cell expected =
          from < static_cast<int>(model.cells.size()) ? model.cells[from] : pairohm::Cell{' ', kTypingAttribute};
      if (!(shown.At(r, c) == expected)) std::abort();
    }
  }
  if (shown.Row() != endRow || shown.Column() != 1 || vt.CursorVisibleAtEnd()) std::abort();

  const pairohm::Extended expectedValue = pairohm::ParseNumber(model.line).value;
  if (!(value == expectedValue) || pairohm::SignBit(value) != pairohm::SignBit(expectedValue)) std::abort();
  return 0;
}
