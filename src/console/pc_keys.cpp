// The PC key table: data, one row a key.
#include "console/pc_keys.h"

#include <array>
#include <string_view>

#include "console/cp437.h"

namespace pairohm {
namespace {

// A key alone and with each modifier: a scan code, or a character as its
// negated code (Typed).
struct Codes {
  int plain, shift, ctrl, alt;
};
constexpr int Typed(char c) { return -c; }

constexpr Codes FunctionCodes(int number) {  // F1-F10
  return {scan::kF1 + number - 1, scan::kShiftF1 + number - 1, scan::kCtrlF1 + number - 1, scan::kAltF1 + number - 1};
}
constexpr Codes TypedAlways(char c) { return {Typed(c), Typed(c), Typed(c), Typed(c)}; }

// In PcKey's order. Shift with a cursor or editing key has no code of its
// own on the PC: the key alone. A terminal cannot tell Ctrl or Alt with
// Enter, Backspace, ESC or Tab from the key alone, so they type their
// character with any modifier (Shift+Tab is the back tab, 0 15).
constexpr std::array<Codes, 26> kTable = {{
    FunctionCodes(1),
    FunctionCodes(2),
    FunctionCodes(3),
    FunctionCodes(4),
    FunctionCodes(5),
    FunctionCodes(6),
    FunctionCodes(7),
    FunctionCodes(8),
    FunctionCodes(9),
    FunctionCodes(10),
    {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11},
    {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12},
    {scan::kUp, scan::kUp, 141, 152},
    {scan::kDown, scan::kDown, 145, 160},
    {scan::kLeft, scan::kLeft, 115, 155},
    {scan::kRight, scan::kRight, 116, 157},
    {scan::kHome, scan::kHome, 119, 151},
    {scan::kEnd, scan::kEnd, 117, 159},
    {scan::kPageUp, scan::kPageUp, 132, 153},
    {scan::kPageDown, scan::kPageDown, 118, 161},
    {scan::kInsert, scan::kInsert, 146, 162},
    {scan::kDelete, scan::kDelete, 147, 163},
    {Typed('\t'), 15, Typed('\t'), Typed('\t')},
    TypedAlways('\r'),
    TypedAlways('\b'),
    TypedAlways('\x1b'),
}};
static_assert(kTable.size() == static_cast<std::size_t>(PcKey::kEscape) + 1, "one row for every key");

KeyValue ValueOf(int code) { return code < 0 ? CharKey(static_cast<unsigned char>(-code)) : ExtendedKey(code); }

// Alt with a letter or digit is the scan code of its key: the PC numbers
// the keys along each row of the keyboard.
struct AltRow {
  std::string_view keys;
  int firstCode;
};
constexpr AltRow kAltRows[] = {{"1234567890-=", 120}, {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};

std::optional<KeyValue> AltCode(unsigned char code) {
  if (code >= 'A' && code <= 'Z') code = static_cast<unsigned char>(code - 'A' + 'a');
  for (const auto& row : kAltRows) {
    const auto at = row.keys.find(static_cast<char>(code));
    if (at != std::string_view::npos) return ExtendedKey(row.firstCode + static_cast<int>(at));
  }
  return std::nullopt;
}

// The codes of the keys that edit a line or end the program at a prompt.
bool IsEditingKeyCode(std::uint8_t code) { return code == '\b' || code == '\r' || code == 0x1b; }

}  // namespace

KeyValue PcKeyValue(PcKey key, int heldBits) {
  const Codes& codes = kTable[static_cast<std::size_t>(key)];
  if (heldBits & held::kAlt) return ValueOf(codes.alt);
  if (heldBits & held::kCtrl) return ValueOf(codes.ctrl);
  if (heldBits & held::kShift) return ValueOf(codes.shift);
  return ValueOf(codes.plain);
}

std::optional<KeyValue> TypedKeyValue(char32_t character, bool alt) {
  unsigned char code = 0;
  if (character == 0) return std::nullopt;
  if (character == '\n') {
    code = '\r';
  } else if (character == 0x7F) {
    code = '\b';
  } else if (character < 0x80) {
    code = static_cast<unsigned char>(character);
  } else {
    const auto cp437 = UnicodeToCp437(character);
    code = cp437 && !IsEditingKeyCode(*cp437) ? *cp437 : kStandInCode;
  }
  if (alt) {
    if (auto altCode = AltCode(code)) return altCode;
  }
  return CharKey(code);
}

}  // namespace pairohm
