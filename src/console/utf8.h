// UTF-8 read strictly, one character at a time: the one reader of UTF-8 in
// the program, for the screen texts written in the source (at compile time),
// for texts and for typed keys.
#pragma once

#include <cstddef>
#include <string_view>

namespace pairohm {

// What the front of a UTF-8 text is.
struct Utf8Read {
  enum Kind { kChar, kInvalid, kIncomplete } kind;
  // kChar: the bytes of the character. kInvalid: the bytes to skip, up to
  // the byte that showed the character broken, which is read afresh.
  // kIncomplete: none (the text ends inside a character).
  std::size_t length = 0;
  char32_t codePoint = 0;
};

namespace utf8_detail {

// The lead bytes: the length of the character and the range of its first
// continuation byte, which shuts out overlong forms, surrogates and code
// points past U+10FFFF.
struct Lead {
  unsigned char low, high;
  std::size_t length;
  unsigned char firstLow, firstHigh;
};
inline constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

}  // namespace utf8_detail

// The character at the front of `bytes`, which is not empty. A byte that
// leads no character (a continuation byte, C0, C1, F5 to FF) is invalid
// alone.
constexpr Utf8Read ReadUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Read::kChar, 1, lead};
  for (const utf8_detail::Lead& form : utf8_detail::kLeads) {
    if (lead < form.low || lead > form.high) continue;
    char32_t codePoint = lead & (0x7F >> form.length);
    for (std::size_t i = 1; i < form.length; ++i) {
      if (i == bytes.size()) return {Utf8Read::kIncomplete};
      const auto next = static_cast<unsigned char>(bytes[i]);
      const unsigned char low = i == 1 ? form.firstLow : 0x80;
      const unsigned char high = i == 1 ? form.firstHigh : 0xBF;
      if (next < low || next > high) return {Utf8Read::kInvalid, i};
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    return {Utf8Read::kChar, form.length, codePoint};
  }
  return {Utf8Read::kInvalid, 1};
}

}  // namespace pairohm
