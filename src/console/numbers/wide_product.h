// The full 128-bit product of two 64-bit words, from 32-bit halves, so that
// 32-bit targets build it as they are: the software extended format
// multiplies and divides its significands with it.
#pragma once

#include <cstdint>

namespace pairohm {

// hi:lo = a x b.
constexpr void Multiply64To128(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  lo = middle << 32 | (lowLow & 0xFFFFFFFF);
  hi = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

}  // namespace pairohm
