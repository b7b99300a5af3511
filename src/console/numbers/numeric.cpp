#include "console/numbers/numeric.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace pairohm {

namespace {

// significand x 2^(exponent - 63): exponent is that of the integer bit.
Extended Binary(std::uint64_t significand, int exponent) {
  return Extended::FromParts(false, exponent + Extended::kBias, significand);
}

// 10^(8 * 2^j) for j = 0 to 9, each the extended number nearest to the exact
// power (64-bit significands, worked out once by exact integer arithmetic).
// 10^8 and 10^16 are exact.
const std::array<Extended, 10> kBigPowersOfTen = {
    Binary(0xBEBC200000000000, 26),     // 10^8
    Binary(0x8E1BC9BF04000000, 53),     // 10^16
    Binary(0x9DC5ADA82B70B59E, 106),    // 10^32
    Binary(0xC2781F49FFCFA6D5, 212),    // 10^64
    Binary(0x93BA47C980E98CE0, 425),    // 10^128
    Binary(0xAA7EEBFB9DF9DE8E, 850),    // 10^256
    Binary(0xE319A0AEA60E91C7, 1700),   // 10^512
    Binary(0xC976758681750C17, 3401),   // 10^1024
    Binary(0x9E8B3B5DC53D5DE5, 6803),   // 10^2048
    Binary(0xC46052028A20979B, 13606),  // 10^4096
};

const std::array<Extended, 8> kSmallPowersOfTen = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

constexpr std::int32_t kLargestTableExponent = 4096;

// Whole exponents below this magnitude go by square-and-multiply.
constexpr std::uint32_t kSquareAndMultiplyLimit = 65536;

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

// The magnitude of a whole number below 65536, else 65536.
std::uint32_t SmallWholeMagnitude(Extended x) {
  const int exponent = x.BiasedExponent() - Extended::kBias;  // of the integer bit
  if (x.BiasedExponent() == 0 || exponent < 0 || exponent >= 16) return kSquareAndMultiplyLimit;
  return static_cast<std::uint32_t>(x.Significand() >> (63 - exponent));
}

// A whole number with its units bit clear.
bool IsEven(Extended x) {
  const int exponent = x.BiasedExponent() - Extended::kBias;
  if (x.BiasedExponent() == 0 || exponent >= 63) return true;
  return (x.Significand() >> (63 - exponent) & 1) == 0;
}

// e^(y ln x) for x > 0, by way of double: only for exponents the program
// never uses, where no result is pinned to the bit.
Extended ByLogarithm(Extended x, Extended y) {
  return Extended(std::exp(static_cast<double>(y) * std::log(static_cast<double>(x))));
}

}  // namespace

std::optional<Extended> TryPower(Extended base, Extended exponent) {
  if (exponent == 0) return Extended(1);
  const bool whole = IsWhole(exponent);
  if (whole) {
    const std::uint32_t magnitude = SmallWholeMagnitude(exponent);
    if (magnitude < kSquareAndMultiplyLimit) {
      const Extended value = SquareAndMultiply(base, magnitude);
      return exponent < 0 ? 1 / value : value;
    }
  }
  // Only a whole exponent has a real power of a negative base.
  if (base < 0 && !whole) return std::nullopt;
  if (base < 0) {
    // A whole exponent of 65536 or more: the sign follows its parity.
    const Extended value = ByLogarithm(-base, exponent);
    return IsEven(exponent) ? value : -value;
  }
  return ByLogarithm(base, exponent);
}

std::optional<Extended> TryPowerOfTen(std::int32_t n) {
  bool withLargest = false;
  if (n > kLargestTableExponent) {
    n -= kLargestTableExponent;
    withLargest = true;
  }
  // Past this the table has no factor; the result would be far beyond the
  // extended range anyway.
  if (n < 0 || n / 8 >= 1 << kBigPowersOfTen.size()) return std::nullopt;
  Extended value = kSmallPowersOfTen[static_cast<std::size_t>(n % 8)];
  std::int32_t bits = n / 8;
  for (std::size_t j = 0; bits != 0; ++j, bits >>= 1) {
    if (bits & 1) value = value * kBigPowersOfTen[j];
  }
  if (withLargest) value = value * kBigPowersOfTen.back();
  return value;
}

}  // namespace pairohm
