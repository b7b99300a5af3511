#include "console/numbers/numeric.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "console/console.h"

namespace pairohm {

namespace {

// 10^(8 * 2^j) for j = 0 to 9, each the extended number nearest to the exact
// power (64-bit significands, worked out once by exact integer arithmetic).
// 10^8 and 10^16 are exact.
constexpr std::array<Extended, 10> kBigPowersOfTen = {
    0xB.EBC200000000000p+23L,     // 10^8
    0x8.E1BC9BF04000000p+50L,     // 10^16
    0x9.DC5ADA82B70B59Ep+103L,    // 10^32
    0xC.2781F49FFCFA6D5p+209L,    // 10^64
    0x9.3BA47C980E98CE0p+422L,    // 10^128
    0xA.A7EEBFB9DF9DE8Ep+847L,    // 10^256
    0xE.319A0AEA60E91C7p+1697L,   // 10^512
    0xC.976758681750C17p+3398L,   // 10^1024
    0x9.E8B3B5DC53D5DE5p+6800L,   // 10^2048
    0xC.46052028A20979Bp+13603L,  // 10^4096
};

constexpr std::array<Extended, 8> kSmallPowersOfTen = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

constexpr std::int32_t kLargestTableExponent = 4096;

// Whole exponents below this magnitude go by square-and-multiply.
constexpr Extended kSquareAndMultiplyLimit = 65536;

// x^n for 1 <= n < 65536, from the bit below the highest down to bit 0.
Extended SquareAndMultiply(Extended x, std::uint32_t n) {
  int bit = 15;
  while (!(n >> bit & 1)) --bit;
  Extended value = x;
  for (--bit; bit >= 0; --bit) {
    value = value * value;
    if (n >> bit & 1) value = value * x;
  }
  return value;
}

}  // namespace

Extended Power(Extended base, Extended exponent) {
  if (exponent == 0) return 1;
  const Extended magnitude = std::fabs(exponent);
  if (magnitude < kSquareAndMultiplyLimit && std::trunc(exponent) == exponent) {
    const Extended value = SquareAndMultiply(base, static_cast<std::uint32_t>(magnitude));
    return exponent < 0 ? 1 / value : value;
  }
  // Only a whole exponent has a real power of a negative base.
  if (base < 0 && std::trunc(exponent) != exponent) FatalError(5);
  if (base < 0) {
    // A whole exponent of 65536 or more: the sign follows its parity.
    const Extended value = std::exp(exponent * std::log(-base));
    return std::fmod(exponent, 2.0L) == 0 ? value : -value;
  }
  return std::exp(exponent * std::log(base));
}

Extended PowerOfTen(std::int32_t n) {
  bool withLargest = false;
  if (n > kLargestTableExponent) {
    n -= kLargestTableExponent;
    withLargest = true;
  }
  // Past this the table has no factor; the result would be far beyond the
  // extended range anyway.
  if (n < 0 || n / 8 >= 1 << kBigPowersOfTen.size()) FatalError(5);
  Extended value = kSmallPowersOfTen[n % 8];
  std::int32_t bits = n / 8;
  for (std::size_t j = 0; bits != 0; ++j, bits >>= 1) {
    if (bits & 1) value = value * kBigPowersOfTen[j];
  }
  if (withLargest) value = value * kBigPowersOfTen.back();
  return value;
}

}  // namespace pairohm
