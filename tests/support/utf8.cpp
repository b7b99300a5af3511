/*
 * Decodes, encodes and counts UTF-8 characters. CharacterEnd finds boundaries from the
 * continuation bytes alone, and FirstCharacters steps through a text with it.
 */
#include "support/utf8.h"

namespace pairohm {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

long DecodeUtf8(std::string_view text, std::size_t& i) {
  // The index must be inside the text; the lead byte is consumed even when the result is -1.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > text.size()) return -1;
  // The mask keeps the lead byte's payload: for Ω, CE A9, 0xCE & 0x1F is 0x0E, and adding the low
  // six bits of A9 gives 0x3A9.
  long codePoint = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (!IsContinuation(text[i])) return -1;
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return codePoint;
}

void EncodeUtf8(std::string& out, char32_t codePoint) {
  const int extra = codePoint < 0x80 ? 0 : codePoint < 0x800 ? 1 : codePoint < 0x10000 ? 2 : 3;
  constexpr unsigned char kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  // The number of continuation bytes picks the lead mark: 0x3A9 needs one, giving 0xC0 | 0x0E, or
  // CE, then A9.
  out += static_cast<char>(kLeadMarks[extra] | (codePoint >> (6 * extra)));
  for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((codePoint >> (6 * k)) & 0x3F));
}

std::size_t CharacterEnd(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && IsContinuation(text[i])) ++i;
  return i;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size() && characters < count; ++characters) end = CharacterEnd(text, end);
  return std::string(text.substr(0, end));
}

}  // namespace pairohm
