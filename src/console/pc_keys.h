// The PC keyboard as the program reads it: the key value of every key that
// has no character of its own, with the modifiers held, and the rules by
// which a typed character becomes a key. Each platform finds out which key
// went down in its own way (the terminal from the bytes it sends, the page
// from the browser's key events) and takes the key's value from here.
#pragma once

#include <optional>

#include "console/keyboard.h"

namespace pairohm {

// Modifiers held with a key, as bits. When several are held, Alt wins over
// Ctrl and Ctrl over Shift, so that F10 with any of them is one of its four
// codes (the key trap knows those).
namespace held {
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;
}  // namespace held

// The keys told by name rather than by the character they type.
enum class PcKey : unsigned char {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kTab,
  kEnter,
  kBackspace,
  kEscape,
};

// F1 to F12 by number.
constexpr PcKey FunctionKey(int number) { return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + number - 1); }

// The key value of a named key with the modifiers `heldBits`.
KeyValue PcKeyValue(PcKey key, int heldBits);

// The code a typed character stands as when it cannot be itself: one that
// code page 437 lacks, or the glyph of Backspace, Enter or ESC (◘ ♪ ←),
// which are those keys' codes. It is the block "■", which the line can hold
// and no number contains, so that the line reads what it shows.
inline constexpr unsigned char kStandInCode = 0xFE;

// The key a typed character (a code point) is, with Alt held or not:
// a line feed is Enter and DEL is Backspace, as terminals send them; other
// control characters are themselves; a character of code page 437 is its
// code, any other the stand-in. Alt with a letter or a digit is the PC's Alt
// code of that key; Alt with anything else types the character. Nothing for
// NUL (Ctrl+Space), which has no key of its own.
std::optional<KeyValue> TypedKeyValue(char32_t character, bool alt = false);

}  // namespace pairohm
