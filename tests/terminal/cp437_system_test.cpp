// The program's code page 437 held to the system's table (console-data's
// Linux console map), both ways: what each code is drawn as, and what each
// character typed as UTF-8 becomes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/keys.h"
#include "support/system_cp437.h"
#include "support/utf8.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_render.h"

namespace pairohm::testing_support {
namespace {

std::vector<KeyValue> Typed(char32_t codePoint) {
  std::string utf8;
  EncodeUtf8(utf8, codePoint);
  KeyDecoder decoder;
  std::vector<KeyValue> keys;
  decoder.Feed(utf8, KeyDecoder::Clock::time_point{} + std::chrono::hours(1), keys);
  if (const auto deadline = decoder.Deadline()) decoder.Expire(*deadline, keys);
  return keys;
}

std::string Hex(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}

// The table and the renderer's glyphs (what a terminal is sent) are each a
// character the system lists for the code; code 0 is a blank cell.
TEST(SystemCp437, EveryCodeIsDrawnAsACharacterTheSystemListsForIt) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_TRUE(SystemShows(byte, Cp437ToUnicode(byte)))
        << "code " << code << " is " << Hex(Cp437ToUnicode(byte)) << "; the system lists "
        << Hex(SystemCp437()[code].front()) << " first";
    const std::string_view glyph = GlyphUtf8(byte);
    std::size_t i = 0;
    const long drawn = DecodeUtf8(glyph, i);
    EXPECT_TRUE(drawn >= 0 && i == glyph.size() && SystemShows(byte, static_cast<char32_t>(drawn)))
        << "code " << code << " is drawn as U+" << std::hex << drawn;
  }
}

// Whether the keys are the one character the system shows as the black
// square U+25A0: the stand-in of a typed character that cannot be itself.
bool IsTheStandIn(const std::vector<KeyValue>& keys) {
  return keys.size() == 1 && keys[0].size() == 1 && SystemShows(static_cast<std::uint8_t>(keys[0][0]), U'\u25A0');
}

// Typed as UTF-8, the character each code is drawn with is that code (all
// but Backspace's, Enter's and ESC's glyphs ◘ ♪ ←, which would edit the line
// or end the program; ASCII arrives as bytes, not looked up). Any other
// character the system lists is taken as a code the system lists it for, or
// stands as the black square, which the line can hold and no number
// contains; so does one it lists nowhere. Nothing typed is lost.
TEST(SystemCp437, TypedCharactersBecomeTheCodesTheSystemListsThemFor) {
  std::vector<bool> listed(0x10000, false);
  for (int code = 1; code < 256; ++code) {
    for (const char32_t character : SystemCp437()[code]) {
      if (character < listed.size()) listed[character] = true;
      if (character < 0x80) continue;
      const std::vector<KeyValue> keys = Typed(character);
      const bool glyphOfCode = character == Cp437ToUnicode(static_cast<std::uint8_t>(code));
      if (glyphOfCode && code != 8 && code != 13 && code != 27) {
        EXPECT_EQ(ShowKeys(keys), ShowKeys({CharKey(static_cast<unsigned char>(code))})) << Hex(character);
      } else {
        EXPECT_TRUE(IsTheStandIn(keys) || (keys.size() == 1 && keys[0].size() == 1 &&
                                           SystemShows(static_cast<std::uint8_t>(keys[0][0]), character)))
            << Hex(character) << " typed gives " << ShowKeys(keys);
      }
    }
  }
  for (char32_t character = 0x80; character < 0x10000; ++character) {
    if (listed[character] || (character >= 0xD800 && character < 0xE000)) continue;
    EXPECT_TRUE(IsTheStandIn(Typed(character)))
        << Hex(character) << " is listed for no code, typed gives " << ShowKeys(Typed(character));
  }
}

}  // namespace
}  // namespace pairohm::testing_support
