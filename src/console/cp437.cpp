/*
 * Converts text between code page 437 and UTF-8, with Unicode code points as the step between.
 * Going out, each byte becomes a code point and is appended as UTF-8. Coming back, the text is
 * read one sequence at a time and each code point is looked up in reverse.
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

void AppendUtf8(std::string& out, char32_t cp) {
  // Ω, U+03A9, takes the two-byte branch: 0xC0 | 0x0E gives 0xCE, then 0x80 | 0x29 gives 0xA9.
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
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Read read = ReadUtf8(text.substr(i));
    if (read.kind == Utf8Read::kIncomplete) break;  // cut off at the end
    // Moves on before the kind is tested, so that a sequence that is no character is skipped too.
    i += read.length;
    if (read.kind != Utf8Read::kChar) continue;
    if (auto code = UnicodeToCp437(read.codePoint)) out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace pairohm
