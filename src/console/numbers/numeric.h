// The numbers, src/console/numbers/: how values are held and evaluated
// (numeric, this header), text read as a number (number_parse), values
// written through masks (masks) and a number typed on a line (line_input).
// Open it for how a value is stored, read or shown to the last digit. It
// stands on the console core only.
//
// How the program's numbers are held and evaluated.
//
// Every resistance, tolerance, bound and deviation is stored as a Single.
// Every formula is evaluated in the x87 extended format from its stored
// operands and rounded once, when the result is stored: write formulas over
// Extended operands and pass the result to Store. Screens depend on this to
// the last digit (the 120 Ω standard value is 120.00000762939453125).
#pragma once

#include <cstdint>
#include <limits>

namespace pairohm {

using Single = float;
using Extended = long double;

static_assert(std::numeric_limits<Single>::is_iec559 && std::numeric_limits<Single>::digits == 24,
              "Single must be IEEE 754 single precision");
static_assert(std::numeric_limits<Extended>::radix == 2 && std::numeric_limits<Extended>::digits == 64 &&
                  std::numeric_limits<Extended>::max_exponent == 16384,
              "Extended must be the x87 80-bit format (64-bit significand)");

// Rounds an extended result to single precision, once, to nearest.
// The cast goes straight from long double to float: a detour through double
// would round twice.
constexpr Single Store(Extended value) { return static_cast<Single>(value); }

// Widens a stored value into the evaluation format; always exact.
constexpr Extended Ext(Single value) { return static_cast<Extended>(value); }

// base raised to exponent. Whole exponents of magnitude below 65536 go by
// square-and-multiply, every step rounded to extended; a negative one gives
// 1 divided by base^|exponent|. So 10^-1 is one tenth rounded to extended.
Extended Power(Extended base, Extended exponent);

// 10^n for n >= 0, built from 10^(n mod 8) and the table of 10^(8 * 2^j),
// each the extended number nearest to the exact power.
Extended PowerOfTen(std::int32_t n);

}  // namespace pairohm
