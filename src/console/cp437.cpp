/*
 * Converts between code page 437 bytes and Unicode, one character at a time; the two text
 * functions loop over the single-character ones. Malformed UTF-8 does not stop a conversion: a
 * byte that cannot start a complete sequence is skipped and decoding goes on at the next.
 */
#include "console/cp437.h"

#include <array>

namespace pairohm {

char32_t Cp437ToUnicode(std::uint8_t code) { return kCp437Glyphs[code]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
  const int code = Cp437CodeOf(codePoint);
  if (code < 0) return std::nullopt;
  return static_cast<std::uint8_t>(code);
}

// The ranges choose one to four bytes. Ω, 0x3A9, takes two: 0xC0 | 0x0E = 0xCE, then 0x80 | 0x29 =
// 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return out;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra >= text.size()) {
      ++i;  // a stray continuation byte or a cut-off sequence
      continue;
    }
    // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes. For 0xCE 0xA9 that leaves 0x0E, and 0x0E << 6 | 0x29 = 0x3A9.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += extra + 1;
    if (auto code = UnicodeToCp437(cp)) out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace pairohm
