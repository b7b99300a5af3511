// Code page 437: the glyph of every byte, as Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pairohm {

// The Unicode code point of the glyph of a code page 437 byte. Codes 1-31
// and 127 are their graphic glyphs (☺ … ▼, ⌂); code 0 is a blank cell.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code page 437 byte whose glyph is `codePoint`, if there is one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// A text of code page 437 bytes as UTF-8 (for readable tests and messages).
std::string Cp437ToUtf8(std::string_view text);

// UTF-8 text as code page 437 bytes; characters without a cp437 form are
// dropped. Lets code and tests write "Ω" and "─" as they look.
std::string Utf8ToCp437(std::string_view text);

}  // namespace pairohm
