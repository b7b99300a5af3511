// The tests' own reader of numbers: a text read by the prompt's number
// pattern (a decimal with sign, point and an E, e, D or d exponent, or a
// radix text after "&"), its value formed exactly from the digits that
// count (the first 18 significant ones; the exponent stops at 9999; the
// limits at decimal exponents of +-4933; a radix text's width and sign by
// its suffix) and rounded once, to nearest with ties to even, into the x87
// extended format and, separately, into single. Big-integer arithmetic
// throughout: no floating-point operation of the machine takes part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pairohm::testing_support {

// An x87 extended value: sign, 15-bit biased exponent (0 for zero and the
// denormals, 0x7FFF for infinity), 64-bit significand with its integer bit.
struct ExtendedBits {
  bool negative = false;
  int biasedExponent = 0;
  std::uint64_t significand = 0;
  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

struct ExactReading {
  bool isNumber = false;  // false: no digit, a radix value out of reach, or a decimal exponent limit
  std::size_t end = 0;    // where the number's pattern ends
  bool radix = false;
  // The decimal's N x 10^k: its significant digits (at most 18 kept) and k.
  int significantDigits = 0;
  long long k = 0;
  ExtendedBits extended;     // the exact value rounded once to extended
  std::uint32_t single = 0;  // the exact value rounded once to single (infinity beyond it), as bits
};

ExactReading ReadExactly(std::string_view text);

// An extended value rounded to single, exactly (infinity beyond), as bits.
std::uint32_t SingleOf(const ExtendedBits& value);

// How many extended values lie between two of the same sign (0: the same
// value); the largest count for values of different signs or far apart.
std::uint64_t UnitsApart(const ExtendedBits& a, const ExtendedBits& b);

// The extended value `units` steps from `value` away from zero (toward it
// for a negative count), for the values near a reading.
ExtendedBits Stepped(const ExtendedBits& value, long long units);

// Whether a conversion's result for `text` (`value`, and `stored`, the bits
// of the single it stores) agrees with the exact reading: "" if so, else
// what differs. Where the conversion rounds once (a radix text, a decimal
// of at most 18 significant digits with |k| <= 27, whose power of ten is
// exact) its value must be the reading's; where it forms 10^|k| in several
// rounded products, within kPowerUnits units of it; past |k| = 4932, where
// 10^|k| is beyond the extended range, the reading's or 0. The single must
// be the store of `value`, and the reading's single wherever every value
// within those units rounds to the same single.
inline constexpr long long kPowerUnits = 64;
std::string ReadingDifference(std::string_view text, const ExtendedBits& value, std::uint32_t stored);

}  // namespace pairohm::testing_support
