// UTF-8 as the tests read it, a character at a time: the renderer's output,
// tmux's captures and the expected rows alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pairohm {

// The code point of the character at `i`, moving `i` past it; -1 for a byte
// that cannot start a character, a character cut off by the end or one
// whose continuation bytes are missing (`i` then stops at the odd byte).
long DecodeUtf8(std::string_view text, std::size_t& i);

// Where the character at `i` ends: past its first byte and the continuation
// bytes that follow it.
std::size_t CharacterEnd(std::string_view text, std::size_t i);

// Appends the UTF-8 form of a code point: the tests' own encoder, so that
// an expected text never goes through the program's.
void EncodeUtf8(std::string& out, char32_t codePoint);

// The first `count` characters (not bytes) of a text.
std::string FirstCharacters(std::string_view text, std::size_t count);

}  // namespace pairohm
