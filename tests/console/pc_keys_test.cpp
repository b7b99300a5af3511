// The PC key table against the IBM PC keyboard's values, written out here
// as numbers: every named key alone and with Shift, Ctrl and Alt, the
// modifiers' order when several are held, and the typed-character rules.
#include "console/pc_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pairohm {
namespace {

// A key value as text for failure messages: "{0 68}" or "{97}".
std::string Show(const KeyValue& key) {
  std::string out = "{";
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(static_cast<unsigned char>(key[i]));
  }
  out += '}';
  return out;
}

// A code of the table below: a scan code (0 and it) or a typed character.
struct Code {
  int value;
  bool typed = false;
};
Code T(char c) { return {static_cast<unsigned char>(c), true}; }
KeyValue ValueOf(Code code) {
  return code.typed ? CharKey(static_cast<unsigned char>(code.value)) : ExtendedKey(code.value);
}

struct NamedKeyCase {
  const char* name;
  PcKey key;
  Code plain, shift, ctrl, alt;
};

const NamedKeyCase kNamedKeys[] = {
    {"F1", PcKey::kF1, {59}, {84}, {94}, {104}},
    {"F2", PcKey::kF2, {60}, {85}, {95}, {105}},
    {"F3", PcKey::kF3, {61}, {86}, {96}, {106}},
    {"F4", PcKey::kF4, {62}, {87}, {97}, {107}},
    {"F5", PcKey::kF5, {63}, {88}, {98}, {108}},
    {"F6", PcKey::kF6, {64}, {89}, {99}, {109}},
    {"F7", PcKey::kF7, {65}, {90}, {100}, {110}},
    {"F8", PcKey::kF8, {66}, {91}, {101}, {111}},
    {"F9", PcKey::kF9, {67}, {92}, {102}, {112}},
    {"F10", PcKey::kF10, {68}, {93}, {103}, {113}},
    {"F11", PcKey::kF11, {133}, {135}, {137}, {139}},
    {"F12", PcKey::kF12, {134}, {136}, {138}, {140}},
    // Shift with a cursor or editing key: the key alone.
    {"Up", PcKey::kUp, {72}, {72}, {141}, {152}},
    {"Down", PcKey::kDown, {80}, {80}, {145}, {160}},
    {"Left", PcKey::kLeft, {75}, {75}, {115}, {155}},
    {"Right", PcKey::kRight, {77}, {77}, {116}, {157}},
    {"Home", PcKey::kHome, {71}, {71}, {119}, {151}},
    {"End", PcKey::kEnd, {79}, {79}, {117}, {159}},
    {"PageUp", PcKey::kPageUp, {73}, {73}, {132}, {153}},
    {"PageDown", PcKey::kPageDown, {81}, {81}, {118}, {161}},
    {"Insert", PcKey::kInsert, {82}, {82}, {146}, {162}},
    {"Delete", PcKey::kDelete, {83}, {83}, {147}, {163}},
    // What a terminal can tell of these: their characters, the back tab.
    {"Tab", PcKey::kTab, T('\t'), {15}, T('\t'), T('\t')},
    {"Enter", PcKey::kEnter, T('\r'), T('\r'), T('\r'), T('\r')},
    {"Backspace", PcKey::kBackspace, T('\b'), T('\b'), T('\b'), T('\b')},
    {"Escape", PcKey::kEscape, T('\x1b'), T('\x1b'), T('\x1b'), T('\x1b')},
};

TEST(PcKeyTable, EveryNamedKeyAloneAndWithEachModifierAndTheirOrder) {
  for (const auto& row : kNamedKeys) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Show(PcKeyValue(row.key, 0)), Show(ValueOf(row.plain)));
    EXPECT_EQ(Show(PcKeyValue(row.key, held::kShift)), Show(ValueOf(row.shift)));
    EXPECT_EQ(Show(PcKeyValue(row.key, held::kCtrl)), Show(ValueOf(row.ctrl)));
    EXPECT_EQ(Show(PcKeyValue(row.key, held::kAlt)), Show(ValueOf(row.alt)));
    // Alt wins over Ctrl, Ctrl over Shift.
    EXPECT_EQ(Show(PcKeyValue(row.key, held::kCtrl | held::kShift)), Show(ValueOf(row.ctrl)));
    EXPECT_EQ(Show(PcKeyValue(row.key, held::kAlt | held::kShift)), Show(ValueOf(row.alt)));
    EXPECT_EQ(Show(PcKeyValue(row.key, held::kAlt | held::kCtrl | held::kShift)), Show(ValueOf(row.alt)));
  }
  EXPECT_EQ(FunctionKey(10), PcKey::kF10);
  EXPECT_EQ(FunctionKey(12), PcKey::kF12);
}

struct TypedCase {
  char32_t character;
  bool alt;
  std::optional<Code> key;
};

const TypedCase kTypedCases[] = {
    {U'a', false, T('a')},
    {U'Z', false, T('Z')},
    {U' ', false, T(' ')},
    {U'~', false, T('~')},
    {U'\r', false, T('\r')},
    {U'\n', false, T('\r')},  // a line feed ends the line as Enter does
    {0x7F, false, T('\b')},   // DEL, as most terminals send Backspace
    {U'\b', false, T('\b')},
    {U'\t', false, T('\t')},
    {0x01, false, T('\x01')},  // Ctrl with a letter: its control character
    {0x1A, false, T('\x1a')},
    {0x1B, false, T('\x1b')},
    {0, false, std::nullopt},  // Ctrl+Space: no key
    // Characters of code page 437 are their codes, the glyphs of control
    // codes included; those of Backspace, Enter and ESC, and characters the
    // code page lacks, stand as ■ (254).
    {U'Ω', false, T('\xea')},
    {U'±', false, T('\xf1')},
    {U'é', false, T('\x82')},
    {0xA0, false, T('\xff')},
    {U'☺', false, T('\x01')},
    {U'○', false, T('\x09')},
    {U'⌂', false, T('\x7f')},
    {U'◘', false, T('\xfe')},
    {U'♪', false, T('\xfe')},
    {U'←', false, T('\xfe')},
    {U'−', false, T('\xfe')},  // U+2212 MINUS SIGN
    {U'–', false, T('\xfe')},  // U+2013 EN DASH
    {U'€', false, T('\xfe')},
    {U'😀', false, T('\xfe')},
    {U'■', false, T('\xfe')},
    // Alt with a letter or digit: the key's Alt code along its row.
    {U'q', true, Code{16}},
    {U'p', true, Code{25}},
    {U'a', true, Code{30}},
    {U'l', true, Code{38}},
    {U'z', true, Code{44}},
    {U'm', true, Code{50}},
    {U'Q', true, Code{16}},
    {U'1', true, Code{120}},
    {U'0', true, Code{129}},
    {U'-', true, Code{130}},
    {U'=', true, Code{131}},
    // Alt with anything else types the character.
    {U',', true, T(',')},
    {U'!', true, T('!')},
    {U'\r', true, T('\r')},
    {0x7F, true, T('\b')},
    {U'Ω', true, T('\xea')},
    {U'€', true, T('\xfe')},
    {0, true, std::nullopt},
};

TEST(PcKeyTable, TypedCharacters) {
  for (const auto& row : kTypedCases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(row.character)
                                    << (row.alt ? " with Alt" : ""));
    const auto key = TypedKeyValue(row.character, row.alt);
    ASSERT_EQ(key.has_value(), row.key.has_value());
    if (key) {
      EXPECT_EQ(Show(*key), Show(ValueOf(*row.key)));
    }
  }
}

}  // namespace
}  // namespace pairohm
