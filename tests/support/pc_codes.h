// The PC's codes of the keys without a character, in the IBM PC keyboard's
// numbering (the BIOS's extended codes), as the tests expect them: written
// from the PC's documentation, apart from the program's own key table, for
// every test that says which PC key a terminal's bytes must give.
#pragma once

#include <string_view>

#include "console/keyboard.h"

namespace pairohm::testing_support::pc_codes {

// A key's codes alone and with Shift, Ctrl or Alt. Shift with a cursor or
// editing key has no code of its own there: the key alone.
struct PcCodes {
  std::string_view name;
  int plain, shift, ctrl, alt;
};

// F1-F10 are 59-68, with Shift 84-93, with Ctrl 94-103, with Alt 104-113;
// F11 and F12 have codes of their own.
constexpr PcCodes FunctionKey(int f) {
  if (f == 11) return {"F11", 133, 135, 137, 139};
  if (f == 12) return {"F12", 134, 136, 138, 140};
  return {"", 58 + f, 83 + f, 93 + f, 103 + f};
}
inline constexpr PcCodes kF11 = FunctionKey(11);
inline constexpr PcCodes kF12 = FunctionKey(12);

inline constexpr PcCodes kHome{"Home", 71, 71, 119, 151};
inline constexpr PcCodes kUp{"Up", 72, 72, 141, 152};
inline constexpr PcCodes kPageUp{"PageUp", 73, 73, 132, 153};
inline constexpr PcCodes kLeft{"Left", 75, 75, 115, 155};
inline constexpr PcCodes kRight{"Right", 77, 77, 116, 157};
inline constexpr PcCodes kEnd{"End", 79, 79, 117, 159};
inline constexpr PcCodes kDown{"Down", 80, 80, 145, 160};
inline constexpr PcCodes kPageDown{"PageDown", 81, 81, 118, 161};
inline constexpr PcCodes kInsert{"Insert", 82, 82, 146, 162};
inline constexpr PcCodes kDelete{"Delete", 83, 83, 147, 163};

// Modifiers, as bits.
enum Held : int { kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

// Several modifiers held give one code: Alt (or Meta) before Ctrl before
// Shift, so that F10 with any of them is one of the four codes the key trap
// knows.
inline KeyValue Resolve(const PcCodes& codes, int held) {
  if (held & (kAlt | kMeta)) return ExtendedKey(codes.alt);
  if (held & kCtrl) return ExtendedKey(codes.ctrl);
  if (held & kShift) return ExtendedKey(codes.shift);
  return ExtendedKey(codes.plain);
}

}  // namespace pairohm::testing_support::pc_codes
