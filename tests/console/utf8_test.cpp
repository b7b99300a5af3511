#include "console/utf8.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "console/cp437.h"

namespace pairohm {
namespace {

// The C library's reading of the front of `text` in C.UTF-8, as a Utf8Read.
// glibc reads forms past U+10FFFF, where Unicode ends: those count as no
// character. Invalid forms give no length.
Utf8Read LibraryRead(const std::string& text) {
  std::mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t read = std::mbrtowc(&wide, text.data(), text.size(), &state);
  if (read == static_cast<std::size_t>(-2)) return {Utf8Read::kIncomplete};
  if (read == static_cast<std::size_t>(-1) || static_cast<char32_t>(wide) > 0x10FFFF) return {Utf8Read::kInvalid};
  return {Utf8Read::kChar, read == 0 ? 1 : read, static_cast<char32_t>(wide)};
}

// Every pair of bytes, followed by nothing, by continuation bytes at both
// ends of their range or by a byte that continues nothing: the reader
// finds what the C library finds, character for character.
TEST(ReadUtf8, AgreesWithTheCLibraryOnEveryPairOfBytes) {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(utf8, nullptr) << "no C.UTF-8 locale";
  const locale_t previous = uselocale(utf8);
  const char* const tails[] = {"", "\x80", "\xBF", "\x80\x80", "\xBF\xBF", "A", "\x80\x41"};  // \x41: A
  int differences = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      for (const char* tail : tails) {
        const std::string text = std::string{static_cast<char>(first), static_cast<char>(second)} + tail;
        Utf8Read expected = LibraryRead(text);
        const Utf8Read got = ReadUtf8(text);
        // Where the C library waits for the rest, the reader may know the
        // form broken already (E0 80 begins no character; glibc still reads
        // the retired five- and six-byte forms): the library must find it
        // so once the rest comes.
        if (expected.kind == Utf8Read::kIncomplete && got.kind == Utf8Read::kInvalid) {
          expected = LibraryRead(text + "\x80\x80\x80\x80");
        }
        const bool same =
            got.kind == expected.kind &&
            (got.kind != Utf8Read::kChar || (got.length == expected.length && got.codePoint == expected.codePoint));
        if (!same && ++differences <= 5) {
          ADD_FAILURE() << "bytes " << std::hex << first << " " << second << " + \"" << tail << "\": kind " << got.kind
                        << " (C library " << expected.kind << "), code point "
                        << static_cast<std::uint32_t>(got.codePoint) << " ("
                        << static_cast<std::uint32_t>(expected.codePoint) << "), length " << got.length;
        }
      }
    }
  }
  uselocale(previous);
  freelocale(utf8);
  EXPECT_EQ(differences, 0);
}

// What a broken character skips: the bytes before the one that broke it,
// which starts afresh (so "\xE2\x94" "A" still gives the A).
TEST(ReadUtf8, ABrokenCharacterSkipsUpToTheByteThatBrokeIt) {
  const struct {
    const char* name;
    std::string text;
    std::size_t skipped;
  } cases[] = {
      {"continuation byte alone", "\x80", 1},
      {"overlong two-byte NUL", "\xC0\x80", 1},
      {"overlong three-byte form", "\xE0\x80\x80", 1},
      {"surrogate U+D800", "\xED\xA0\x80", 1},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 1},
      {"F5 leads nothing", "\xF5\x80\x80\x80", 1},
      {"cut by an ASCII byte",
       "\xE2\x94"
       "A",
       2},
      {"cut at the fourth byte",
       "\xF0\x9F\x98"
       "A",
       3},
  };
  for (const auto& c : cases) {
    const Utf8Read read = ReadUtf8(c.text);
    EXPECT_EQ(read.kind, Utf8Read::kInvalid) << c.name;
    EXPECT_EQ(read.length, c.skipped) << c.name;
  }
}

// Texts as code page 437: screen texts as they look in the source, at
// compile time and at run time alike; bytes that are not UTF-8 dropped.
TEST(Utf8ToCp437, TextsAsTheScreenHoldsThem) {
  static_assert("Required \xCE\xA9 ="_cp437 == "Required \xEA =");
  EXPECT_EQ(Utf8ToCp437("Required \xCE\xA9 ="), "Required \xEA =");
  EXPECT_EQ(Utf8ToCp437("\xE2\x94\x80\xE2\x94\x82"), "\xC4\xB3");  // ─│
  EXPECT_EQ(Utf8ToCp437("a\xE2\x94"
                        "b"),
            "ab");                           // cut, then read afresh
  EXPECT_EQ(Utf8ToCp437("a\xE2\x94"), "a");  // cut off at the end
  EXPECT_EQ(Utf8ToCp437("a\xC0\x80"
                        "b\xED\xA0\x80"),
            "ab");                             // overlong NUL, surrogate
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC"), "");  // € has no cp437 form
}

}  // namespace
}  // namespace pairohm
