// The full 128-bit product of two 64-bit words, from 32-bit halves, for the
// tests' own exact arithmetic on targets without a 128-bit integer type.
#pragma once

#include <cstdint>

namespace pairohm {

// hi:lo = a x b.
constexpr void MultiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32, bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  lo = middle << 32 | (lowLow & 0xFFFFFFFF);
  hi = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

}  // namespace pairohm
