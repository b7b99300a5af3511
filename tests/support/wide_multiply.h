// The full 128-bit product of two 64-bit words for the tests' own exact
// arithmetic, worked out apart from the program's product (which splits the
// words into 32-bit halves), so that a fault there cannot sit here too: the
// compiler's 128-bit integer where there is one, schoolbook multiplication
// of 16-bit digits where there is none (32-bit ARM).
#pragma once

#include <cstdint>

namespace pairohm {

// hi:lo = a x b, column by column from the least significant 16-bit digit.
// A column holds at most four products of two digits and the carry from the
// column below, which is far below 2^64.
constexpr void MultiplyWideByDigits(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  constexpr int kDigits = 4;
  const auto digit = [](std::uint64_t word, int place) { return word >> (16 * place) & 0xFFFF; };
  std::uint64_t words[2] = {0, 0};
  std::uint64_t carry = 0;
  for (int column = 0; column < 2 * kDigits; ++column) {
    std::uint64_t sum = carry;
    for (int i = 0; i < kDigits; ++i) {
      const int j = column - i;
      if (j >= 0 && j < kDigits) sum += digit(a, i) * digit(b, j);
    }
    words[column / kDigits] |= (sum & 0xFFFF) << (16 * (column % kDigits));
    carry = sum >> 16;
  }
  hi = words[1];
  lo = words[0];
}

// hi:lo = a x b.
constexpr void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
#if defined(__SIZEOF_INT128__)
  using Unsigned128 = unsigned __int128;
  const Unsigned128 product = Unsigned128{a} * b;
  hi = static_cast<std::uint64_t>(product >> 64);
  lo = static_cast<std::uint64_t>(product);
#else
  MultiplyWideByDigits(a, b, hi, lo);
#endif
}

}  // namespace pairohm
