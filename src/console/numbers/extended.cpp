// The extended format in software: the four operations, comparison and the
// roundings to single and double, with the results of the x87 unit at full
// precision and rounding to nearest. Wide intermediate values are pairs of
// 64-bit limbs, so that 32-bit targets build it as they are.
#include <bit>
#include <cstdint>
#include <ostream>
#include <utility>

#include "console/numbers/numeric.h"
#include "console/numbers/wide_product.h"

#if !defined(PAIROHM_HARDWARE_EXTENDED)

namespace pairohm {

namespace {

constexpr std::uint64_t kIntegerBit = Extended::kIntegerBit;
constexpr std::uint64_t kQuietBit = kIntegerBit >> 1;
constexpr int kBias = Extended::kBias;
constexpr int kInfinityExponent = Extended::kInfinityExponent;

thread_local unsigned flags = 0;

// The x87 "real indefinite", the NaN an invalid operation gives.
constexpr Extended kDefaultNaN = Extended::FromParts(true, kInfinityExponent, kIntegerBit | kQuietBit);

// hi:lo += bHi:bLo and hi:lo -= bHi:bLo, modulo 2^128.
void Add128(std::uint64_t& hi, std::uint64_t& lo, std::uint64_t bHi, std::uint64_t bLo) {
  const std::uint64_t sum = lo + bLo;
  hi = hi + bHi + (sum < lo ? 1 : 0);
  lo = sum;
}
void Subtract128(std::uint64_t& hi, std::uint64_t& lo, std::uint64_t bHi, std::uint64_t bLo) {
  hi = hi - bHi - (lo < bLo ? 1 : 0);
  lo = lo - bLo;
}

// hi:lo shifted right by count; every bit shifted out is ORed into the lowest
// bit ("sticky"), so that rounding still sees that something was there. All
// 128 bits are kept: a difference may move up by one place when it is
// normalized, and then the bit below the last place of the sum decides.
void ShiftRightJamming128(std::uint64_t& hi, std::uint64_t& lo, std::int64_t count) {
  if (count == 0) return;
  if (count < 64) {
    lo = hi << (64 - count) | lo >> count | ((lo << (64 - count)) != 0 ? 1 : 0);
    hi >>= count;
  } else if (count == 64) {
    lo = hi | (lo != 0 ? 1 : 0);
    hi = 0;
  } else if (count < 128) {
    lo = hi >> (count - 64) | ((hi << (128 - count) | lo) != 0 ? 1 : 0);
    hi = 0;
  } else {
    lo = (hi | lo) != 0 ? 1 : 0;
    hi = 0;
  }
}

// The 64-bit quotient of a0:a1 / b, for b with its top bit set and a0 < b,
// from above: at most 2 more than the true quotient.
std::uint64_t EstimateDivide128By64(std::uint64_t a0, std::uint64_t a1, std::uint64_t b) {
  if (b <= a0) return ~std::uint64_t{0};
  const std::uint64_t b0 = b >> 32;
  std::uint64_t z = b0 << 32 <= a0 ? 0xFFFFFFFF00000000 : (a0 / b0) << 32;
  std::uint64_t rem0 = a0, rem1 = a1, term0 = 0, term1 = 0;
  Multiply64To128(b, z, term0, term1);
  Subtract128(rem0, rem1, term0, term1);
  while (static_cast<std::int64_t>(rem0) < 0) {
    z -= std::uint64_t{1} << 32;
    Add128(rem0, rem1, b0, b << 32);
  }
  rem0 = rem0 << 32 | rem1 >> 32;
  z |= b0 << 32 <= rem0 ? 0xFFFFFFFF : rem0 / b0;
  return z;
}

// A finite nonzero number as significand x 2^(exponent - bias - 63) with the
// significand's top bit set; a denormal gets an exponent below 1.
struct Unpacked {
  bool negative;
  std::int32_t exponent;
  std::uint64_t significand;
};

Unpacked Normalized(Extended x) {
  std::int32_t exponent = x.BiasedExponent();
  std::uint64_t significand = x.Significand();
  if (exponent == 0) {
    // A denormal (or pseudo-denormal) counts at the scale of exponent 1.
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent = 1 - shift;
  }
  return {x.IsNegative(), exponent, significand};
}

enum class Kind { kZero, kFinite, kInfinity, kNaN };

Kind KindOf(Extended x) {
  const int exponent = x.BiasedExponent();
  const std::uint64_t significand = x.Significand();
  if (exponent == kInfinityExponent) return significand == kIntegerBit ? Kind::kInfinity : Kind::kNaN;
  if (exponent == 0) return significand == 0 ? Kind::kZero : Kind::kFinite;
  // An unnormal (exponent without the integer bit) is an invalid operand.
  return (significand & kIntegerBit) != 0 ? Kind::kFinite : Kind::kNaN;
}

Extended Invalid() {
  flags |= kInvalidOperation;
  return kDefaultNaN;
}

// The result when an operand is a NaN: a NaN operand made quiet, the one
// with the larger significand when both are.
Extended PropagateNaN(Extended a, Extended b) {
  const bool aNaN = KindOf(a) == Kind::kNaN, bNaN = KindOf(b) == Kind::kNaN;
  const auto quiet = [](Extended x) {
    if (x.BiasedExponent() != kInfinityExponent) return Invalid();  // an unnormal
    return Extended::FromParts(x.IsNegative(), kInfinityExponent, x.Significand() | kQuietBit);
  };
  if (aNaN && bNaN) {
    if ((a.Significand() | kQuietBit) == (b.Significand() | kQuietBit)) return quiet(a.IsNegative() ? b : a);
    return quiet((a.Significand() | kQuietBit) > (b.Significand() | kQuietBit) ? a : b);
  }
  return quiet(aNaN ? a : b);
}

// (significand + extra / 2^64) x 2^(exponent - bias - 63), the significand's
// top bit set, rounded to nearest with ties to even, once: below the normal
// range the value is first denormalized, above it it becomes infinity.
Extended RoundAndPack(bool negative, std::int64_t exponent, std::uint64_t significand, std::uint64_t extra) {
  if (exponent <= 0) {
    ShiftRightJamming128(significand, extra, 1 - exponent);
    exponent = 0;
  }
  if (extra >= kIntegerBit) {
    ++significand;
    if (significand == 0) {
      // The carry out of a significand of all ones: even, one place up.
      significand = kIntegerBit;
      ++exponent;
    } else {
      if (extra == kIntegerBit) significand &= ~std::uint64_t{1};     // a tie goes to even
      if (exponent == 0 && significand >= kIntegerBit) exponent = 1;  // a denormal rounded up to the smallest normal
    }
  }
  if (exponent >= kInfinityExponent) {
    flags |= kOverflow;
    return Extended::FromParts(negative, kInfinityExponent, kIntegerBit);
  }
  return Extended::FromParts(negative, static_cast<int>(exponent), significand);
}

// hi:lo x 2^(exponent - bias - 63), any nonzero hi:lo: normalized, rounded.
Extended NormalizeRoundAndPack(bool negative, std::int64_t exponent, std::uint64_t hi, std::uint64_t lo) {
  if (hi == 0) {
    hi = lo;
    lo = 0;
    exponent -= 64;
  }
  const int shift = std::countl_zero(hi);
  if (shift != 0) {
    hi = hi << shift | lo >> (64 - shift);
    lo <<= shift;
    exponent -= shift;
  }
  return RoundAndPack(negative, exponent, hi, lo);
}

// |a| + |b| with the sign given, both finite and nonzero.
Extended AddMagnitudes(Unpacked a, Unpacked b, bool negative) {
  if (a.exponent < b.exponent) std::swap(a, b);
  std::uint64_t bSignificand = b.significand, extra = 0;
  ShiftRightJamming128(bSignificand, extra, std::int64_t{a.exponent} - b.exponent);
  std::uint64_t sum = a.significand + bSignificand;
  std::int64_t exponent = a.exponent;
  if (sum < a.significand) {
    // The carry out: one place right, the carry as the new integer bit.
    extra = sum << 63 | extra >> 1 | (extra & 1);
    sum = sum >> 1 | kIntegerBit;
    ++exponent;
  }
  return RoundAndPack(negative, exponent, sum, extra);
}

// |a| - |b|, the sign given for |a| >= |b|, both finite and nonzero.
Extended SubtractMagnitudes(Unpacked a, Unpacked b, bool negative) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    std::swap(a, b);
    negative = !negative;
  }
  // Equal magnitudes cancel to +0 when rounding to nearest.
  if (a.exponent == b.exponent && a.significand == b.significand) return Extended{};
  std::uint64_t bSignificand = b.significand, bExtra = 0;
  ShiftRightJamming128(bSignificand, bExtra, std::int64_t{a.exponent} - b.exponent);
  std::uint64_t hi = a.significand, lo = 0;
  Subtract128(hi, lo, bSignificand, bExtra);
  return NormalizeRoundAndPack(negative, a.exponent, hi, lo);
}

// x with this sign, as the x87 unit writes it: a pseudo-denormal (exponent 0
// with the integer bit set) becomes the normal number of exponent 1 that it
// stands for.
Extended Canonical(bool negative, Extended x) {
  const int exponent = x.BiasedExponent() == 0 && x.Significand() >= kIntegerBit ? 1 : x.BiasedExponent();
  return Extended::FromParts(negative, exponent, x.Significand());
}

Extended Sum(Extended a, Extended b, bool subtract) {
  const bool bNegative = b.IsNegative() != subtract;
  const Kind aKind = KindOf(a), bKind = KindOf(b);
  if (aKind == Kind::kNaN || bKind == Kind::kNaN) return PropagateNaN(a, b);
  if (aKind == Kind::kInfinity) {
    if (bKind == Kind::kInfinity && a.IsNegative() != bNegative) return Invalid();
    return a;
  }
  if (bKind == Kind::kInfinity) return Extended::FromParts(bNegative, kInfinityExponent, kIntegerBit);
  if (bKind == Kind::kZero) {
    // x + 0 is x; of two zeros only two negative ones give -0.
    if (aKind == Kind::kZero) return Extended::FromParts(a.IsNegative() && bNegative, 0, 0);
    return Canonical(a.IsNegative(), a);
  }
  if (aKind == Kind::kZero) return Canonical(bNegative, b);
  const Unpacked aUnpacked = Normalized(a);
  const Unpacked bUnpacked = Normalized(b);
  if (aUnpacked.negative == bNegative) return AddMagnitudes(aUnpacked, bUnpacked, bNegative);
  return SubtractMagnitudes(aUnpacked, bUnpacked, aUnpacked.negative);
}

// Rounds a finite or infinite extended number to an IEEE binary format of
// `precision` significant bits and exponents down to `minExponent`
// (denormals below it) and up to `maxExponent`; gives the bits.
template <typename Bits, int precision, int minExponent, int maxExponent>
Bits RoundToBinary(Extended x) {
  constexpr int kFractionBits = precision - 1;
  constexpr Bits kSignBit = Bits{1} << (sizeof(Bits) * 8 - 1);
  constexpr Bits kInfinity = static_cast<Bits>(Bits{2 * maxExponent + 1} << kFractionBits);
  const Bits sign = x.IsNegative() ? kSignBit : 0;
  switch (KindOf(x)) {
    case Kind::kZero:
      return sign;
    case Kind::kInfinity:
      return sign | kInfinity;
    case Kind::kNaN:
      // The top of the payload, made quiet.
      return sign | kInfinity | Bits{1} << (kFractionBits - 1) |
             static_cast<Bits>(x.Significand() >> (64 - precision) & ((Bits{1} << kFractionBits) - 1));
    case Kind::kFinite:
      break;
  }
  const Unpacked u = Normalized(x);
  const std::int64_t exponent = std::int64_t{u.exponent} - kBias;  // of the integer bit
  if (exponent > maxExponent) {
    flags |= kOverflow;
    return sign | kInfinity;
  }
  // Bits dropped from the significand: more below the normal range.
  std::int64_t drop = 64 - precision;
  if (exponent < minExponent) drop += minExponent - exponent;
  std::uint64_t kept = 0;
  bool roundUp = false;
  if (drop < 64) {
    kept = u.significand >> drop;
    const std::uint64_t rest = u.significand & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    roundUp = rest > half || (rest == half && (kept & 1) != 0);
  } else if (drop == 64) {
    roundUp = u.significand > kIntegerBit;  // exactly half rounds to even, 0
  }
  kept += roundUp ? 1 : 0;
  // Adding the significand with its integer bit to the exponent field one
  // below lets a carry out of the significand raise the exponent; a
  // denormal that rounds up to the smallest normal comes out right the same
  // way.
  if (exponent < minExponent) return sign | static_cast<Bits>(kept);
  const Bits field = static_cast<Bits>(exponent - minExponent) << kFractionBits;
  const Bits magnitude = static_cast<Bits>(field + kept);
  if (magnitude >= kInfinity) {
    flags |= kOverflow;
    return sign | kInfinity;
  }
  return sign | magnitude;
}

}  // namespace

unsigned ArithmeticFlags() { return flags; }
void ClearArithmeticFlags() { flags = 0; }

Extended operator+(Extended a, Extended b) { return Sum(a, b, false); }
Extended operator-(Extended a, Extended b) { return Sum(a, b, true); }

Extended operator*(Extended a, Extended b) {
  const bool negative = a.IsNegative() != b.IsNegative();
  const Kind aKind = KindOf(a), bKind = KindOf(b);
  if (aKind == Kind::kNaN || bKind == Kind::kNaN) return PropagateNaN(a, b);
  if (aKind == Kind::kInfinity || bKind == Kind::kInfinity) {
    if (aKind == Kind::kZero || bKind == Kind::kZero) return Invalid();
    return Extended::FromParts(negative, kInfinityExponent, kIntegerBit);
  }
  if (aKind == Kind::kZero || bKind == Kind::kZero) return Extended::FromParts(negative, 0, 0);
  const Unpacked x = Normalized(a), y = Normalized(b);
  std::int64_t exponent = std::int64_t{x.exponent} + y.exponent - (kBias - 1);
  std::uint64_t hi = 0, lo = 0;
  Multiply64To128(x.significand, y.significand, hi, lo);
  if (hi < kIntegerBit) {
    hi = hi << 1 | lo >> 63;
    lo <<= 1;
    --exponent;
  }
  return RoundAndPack(negative, exponent, hi, lo);
}

Extended operator/(Extended a, Extended b) {
  const bool negative = a.IsNegative() != b.IsNegative();
  const Kind aKind = KindOf(a), bKind = KindOf(b);
  if (aKind == Kind::kNaN || bKind == Kind::kNaN) return PropagateNaN(a, b);
  if (aKind == Kind::kInfinity) {
    if (bKind == Kind::kInfinity) return Invalid();
    return Extended::FromParts(negative, kInfinityExponent, kIntegerBit);
  }
  if (bKind == Kind::kInfinity) return Extended::FromParts(negative, 0, 0);
  if (bKind == Kind::kZero) {
    if (aKind == Kind::kZero) return Invalid();
    flags |= kDivisionByZero;
    return Extended::FromParts(negative, kInfinityExponent, kIntegerBit);
  }
  if (aKind == Kind::kZero) return Extended::FromParts(negative, 0, 0);
  const Unpacked x = Normalized(a), y = Normalized(b);
  std::int64_t exponent = std::int64_t{x.exponent} - y.exponent + (kBias - 1);
  // The dividend below the divisor, so that the quotient has 64 bits.
  std::uint64_t rem0 = x.significand, rem1 = 0;
  if (y.significand <= rem0) {
    rem1 = rem0 << 63;
    rem0 >>= 1;
    ++exponent;
  }
  std::uint64_t q0 = EstimateDivide128By64(rem0, rem1, y.significand);
  std::uint64_t term0 = 0, term1 = 0;
  Multiply64To128(y.significand, q0, term0, term1);
  Subtract128(rem0, rem1, term0, term1);
  while (static_cast<std::int64_t>(rem0) < 0) {
    --q0;
    Add128(rem0, rem1, 0, y.significand);
  }
  // The next 64 bits; where the estimate lies near a rounding boundary the
  // remainder decides exactly.
  std::uint64_t q1 = EstimateDivide128By64(rem1, 0, y.significand);
  if (q1 << 1 <= 8) {
    std::uint64_t rem2 = 0, term2 = 0;
    Multiply64To128(y.significand, q1, term1, term2);
    Subtract128(rem1, rem2, term1, term2);
    while (static_cast<std::int64_t>(rem1) < 0) {
      --q1;
      Add128(rem1, rem2, 0, y.significand);
    }
    q1 |= (rem1 | rem2) != 0 ? 1 : 0;
  }
  return RoundAndPack(negative, exponent, q0, q1);
}

bool operator==(Extended a, Extended b) {
  const Kind aKind = KindOf(a), bKind = KindOf(b);
  if (aKind == Kind::kNaN || bKind == Kind::kNaN) return false;
  if (aKind == Kind::kZero && bKind == Kind::kZero) return true;
  if (aKind == Kind::kZero || bKind == Kind::kZero) return false;
  const Unpacked x = Normalized(a), y = Normalized(b);
  return x.negative == y.negative && x.exponent == y.exponent && x.significand == y.significand;
}

bool operator<(Extended a, Extended b) {
  const Kind aKind = KindOf(a), bKind = KindOf(b);
  if (aKind == Kind::kNaN || bKind == Kind::kNaN) return false;
  if (aKind == Kind::kZero && bKind == Kind::kZero) return false;
  if (aKind == Kind::kZero) return !b.IsNegative();
  if (bKind == Kind::kZero) return a.IsNegative();
  if (a.IsNegative() != b.IsNegative()) return a.IsNegative();
  // Same sign: compare magnitudes, infinity above every finite number.
  const Unpacked x = Normalized(a), y = Normalized(b);
  const bool magnitudeBelow = x.exponent != y.exponent ? x.exponent < y.exponent : x.significand < y.significand;
  const bool magnitudeEqual = x.exponent == y.exponent && x.significand == y.significand;
  return a.IsNegative() ? !magnitudeBelow && !magnitudeEqual : magnitudeBelow;
}

Extended::operator double() const { return BitCast<double>(RoundToBinary<std::uint64_t, 53, -1022, 1023>(*this)); }

Single Store(Extended value) { return BitCast<Single>(RoundToBinary<std::uint32_t, 24, -126, 127>(value)); }

bool IsWhole(Extended x) {
  switch (KindOf(x)) {
    case Kind::kZero:
    case Kind::kInfinity:
      return true;
    case Kind::kNaN:
      return false;
    case Kind::kFinite:
      break;
  }
  const Unpacked u = Normalized(x);
  const std::int64_t exponent = std::int64_t{u.exponent} - kBias;  // of the integer bit
  if (exponent < 0) return false;
  if (exponent >= 63) return true;
  return (u.significand << (exponent + 1)) == 0;
}

}  // namespace pairohm

#else  // PAIROHM_HARDWARE_EXTENDED

#include <cfenv>

namespace pairohm {

unsigned ArithmeticFlags() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  unsigned noted = 0;
  if ((raised & FE_INVALID) != 0) noted |= kInvalidOperation;
  if ((raised & FE_DIVBYZERO) != 0) noted |= kDivisionByZero;
  if ((raised & FE_OVERFLOW) != 0) noted |= kOverflow;
  return noted;
}
void ClearArithmeticFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

Single Store(Extended value) { return static_cast<Single>(value.Hardware()); }

bool IsWhole(Extended x) {
  const long double v = x.Hardware();
  return __builtin_truncl(v) == v;
}

}  // namespace pairohm

#endif  // PAIROHM_HARDWARE_EXTENDED

namespace pairohm {

std::ostream& operator<<(std::ostream& out, Extended x) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (x.IsNegative()) out << '-';
  const int exponent = x.BiasedExponent();
  const std::uint64_t significand = x.Significand();
  if (exponent == Extended::kInfinityExponent) return out << (significand == Extended::kIntegerBit ? "inf" : "nan");
  if (exponent == 0 && significand == 0) return out << "0";
  // The integer bit before the point, the other 63 bits as 16 hexadecimal
  // digits (the last one holds 3 bits and a zero).
  out << "0x" << (significand >> 63) << '.';
  const std::uint64_t fraction = significand << 1;
  for (int shift = 60; shift >= 0; shift -= 4) out << kHex[fraction >> shift & 0xF];
  return out << 'p' << (exponent == 0 ? 1 - Extended::kBias : exponent - Extended::kBias);
}

}  // namespace pairohm
