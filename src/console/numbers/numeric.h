// The numbers, src/console/numbers/: how values are held and evaluated
// (numeric, this header, with the 128-bit product of its software format in
// wide_product), text read as a number (number_parse), values written
// through masks (masks) and a number typed on a line (line_input).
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
//
// Extended is carried out in software, the same on every processor: a sign,
// a 15-bit biased exponent and a 64-bit significand with an explicit integer
// bit, every operation rounded to nearest with ties to even, gradual
// underflow into denormals, overflow to infinity. Its results are bit for bit
// those of the x87 unit at full precision. The numeric model itself (this
// header, numeric.cpp, extended.cpp) depends on nothing else of the program.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <limits>
#include <optional>

namespace pairohm {

// std::bit_cast where the standard library has it, else the compiler's own
// builtin (the library of the browser build lacks the name).
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

using Single = float;

static_assert(std::numeric_limits<Single>::is_iec559 && std::numeric_limits<Single>::digits == 24,
              "Single must be IEEE 754 single precision");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 double precision");

// Arithmetic events, noted as the x87 status word notes them (sticky until
// cleared). The program never looks at them; the tests do.
enum ArithmeticFlag : unsigned {
  kInvalidOperation = 1,
  kDivisionByZero = 4,
  kOverflow = 8,
};
unsigned ArithmeticFlags();
void ClearArithmeticFlags();

#if !defined(PAIROHM_HARDWARE_EXTENDED)

class Extended {
 public:
  static constexpr int kBias = 16383;
  static constexpr int kInfinityExponent = 0x7FFF;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  // +0.
  constexpr Extended() = default;
  // Exact from any integer of up to 64 bits, from a single and from a double.
  template <std::integral Integer>
  constexpr Extended(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      const auto wide = static_cast<std::int64_t>(value);
      const std::uint64_t magnitude =
          wide < 0 ? 0 - static_cast<std::uint64_t>(wide) : static_cast<std::uint64_t>(wide);
      *this = FromScaledInteger(wide < 0, magnitude, 0);
    } else {
      *this = FromScaledInteger(false, static_cast<std::uint64_t>(value), 0);
    }
  }
  constexpr Extended(float value) {
    const auto bits = BitCast<std::uint32_t>(value);
    *this = FromBinary(bits >> 31 != 0, static_cast<int>(bits >> 23 & 0xFF), bits & 0x7FFFFF, 23, 127);
  }
  constexpr Extended(double value) {
    const auto bits = BitCast<std::uint64_t>(value);
    *this = FromBinary(bits >> 63 != 0, static_cast<int>(bits >> 52 & 0x7FF), bits & 0xFFFFFFFFFFFFF, 52, 1023);
  }

  // The number with these fields: the sign, the biased exponent (0 for zero
  // and denormals, 0x7FFF for infinity and NaN) and the 64-bit significand,
  // whose top bit is the integer bit. A normal number is
  // significand x 2^(exponent - 16383 - 63).
  static constexpr Extended FromParts(bool negative, int biasedExponent, std::uint64_t significand) {
    Extended x;
    x.significand_ = significand;
    x.signAndExponent_ = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (biasedExponent & 0x7FFF));
    return x;
  }
  constexpr bool IsNegative() const { return (signAndExponent_ & 0x8000) != 0; }
  constexpr int BiasedExponent() const { return signAndExponent_ & 0x7FFF; }
  constexpr std::uint64_t Significand() const { return significand_; }

  friend Extended operator+(Extended a, Extended b);
  friend Extended operator-(Extended a, Extended b);
  friend Extended operator*(Extended a, Extended b);
  friend Extended operator/(Extended a, Extended b);
  friend constexpr Extended operator-(Extended a) {
    a.signAndExponent_ ^= 0x8000;
    return a;
  }

  // NaN is unordered: every comparison with it is false but !=. The two
  // zeros are equal.
  friend bool operator==(Extended a, Extended b);
  friend bool operator<(Extended a, Extended b);
  friend bool operator!=(Extended a, Extended b) { return !(a == b); }
  friend bool operator>(Extended a, Extended b) { return b < a; }
  friend bool operator<=(Extended a, Extended b) { return a < b || a == b; }
  friend bool operator>=(Extended a, Extended b) { return b < a || a == b; }

  // Rounded to nearest, once. Rounding to single goes through Store only.
  explicit operator double() const;
  explicit operator float() const = delete;

 private:
  // sign, magnitude x 2^exponent, normalized; exact for any 64-bit magnitude.
  static constexpr Extended FromScaledInteger(bool negative, std::uint64_t magnitude, int exponent) {
    if (magnitude == 0) return FromParts(negative, 0, 0);
    const int shift = std::countl_zero(magnitude);
    return FromParts(negative, exponent + 63 - shift + kBias, magnitude << shift);
  }
  // An IEEE binary number from its fields; exact.
  static constexpr Extended FromBinary(bool negative, int field, std::uint64_t fraction, int fractionBits, int bias) {
    const int maxField = 2 * bias + 1;
    if (field == maxField) {
      // Infinity, or a NaN with its payload at the top, made quiet.
      const std::uint64_t payload = fraction << (63 - fractionBits);
      return FromParts(negative, kInfinityExponent, kIntegerBit | (fraction == 0 ? 0 : payload | kIntegerBit >> 1));
    }
    if (field == 0) return FromScaledInteger(negative, fraction, 1 - bias - fractionBits);
    return FromScaledInteger(negative, fraction | std::uint64_t{1} << fractionBits, field - bias - fractionBits);
  }

  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

#else  // PAIROHM_HARDWARE_EXTENDED

// The x87 unit itself, for measuring the software format against it. Only
// an x86 build with the 80-bit long double can have it.
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the hardware format needs the x87 80-bit long double");

class Extended {
 public:
  static constexpr int kBias = 16383;
  static constexpr int kInfinityExponent = 0x7FFF;
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  constexpr Extended() = default;
  template <std::integral Integer>
  constexpr Extended(Integer value) : value_(static_cast<long double>(value)) {}
  constexpr Extended(float value) : value_(value) {}
  constexpr Extended(double value) : value_(value) {}

  static Extended FromParts(bool negative, int biasedExponent, std::uint64_t significand) {
    const Layout layout{
        significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (biasedExponent & 0x7FFF)), {}};
    Extended x;
    std::memcpy(&x.value_, &layout, 10);
    return x;
  }
  bool IsNegative() const { return (Fields().signAndExponent & 0x8000) != 0; }
  int BiasedExponent() const { return Fields().signAndExponent & 0x7FFF; }
  std::uint64_t Significand() const { return Fields().significand; }

  friend Extended operator+(Extended a, Extended b) { return Of(a.value_ + b.value_); }
  friend Extended operator-(Extended a, Extended b) { return Of(a.value_ - b.value_); }
  friend Extended operator*(Extended a, Extended b) { return Of(a.value_ * b.value_); }
  friend Extended operator/(Extended a, Extended b) { return Of(a.value_ / b.value_); }
  friend constexpr Extended operator-(Extended a) { return Of(-a.value_); }
  friend bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  friend bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  friend bool operator!=(Extended a, Extended b) { return a.value_ != b.value_; }
  friend bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  friend bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  friend bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

  explicit operator double() const { return static_cast<double>(value_); }
  explicit operator float() const = delete;
  long double Hardware() const { return value_; }

 private:
  struct Layout {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::uint16_t padding[3];
  };
  Layout Fields() const {
    Layout layout{};
    std::memcpy(&layout, &value_, 10);
    return layout;
  }
  static constexpr Extended Of(long double value) {
    Extended x;
    x.value_ = value;
    return x;
  }
  long double value_ = 0;
};

#endif  // PAIROHM_HARDWARE_EXTENDED

// What a number is.
inline bool IsNaN(Extended x) {
  return x.BiasedExponent() == Extended::kInfinityExponent && x.Significand() != Extended::kIntegerBit;
}
inline bool IsInfinite(Extended x) {
  return x.BiasedExponent() == Extended::kInfinityExponent && x.Significand() == Extended::kIntegerBit;
}
inline bool SignBit(Extended x) { return x.IsNegative(); }
inline Extended Abs(Extended x) { return x.IsNegative() ? -x : x; }
// A whole number (infinity counts as one, NaN does not).
bool IsWhole(Extended x);

// Rounds an extended result to single precision, once, to nearest: a
// magnitude from the midpoint above the largest single on becomes infinity.
Single Store(Extended value);

// Widens a stored value into the evaluation format; always exact.
constexpr Extended Ext(Single value) { return Extended(value); }

// The sign, the significand in hexadecimal and the power of two, exactly:
// 0x1.999999999999999ap-4 for the extended nearest to one tenth.
std::ostream& operator<<(std::ostream& out, Extended x);

// base raised to exponent. Whole exponents of magnitude below 65536 go by
// square-and-multiply, every step rounded to extended; a negative one gives
// 1 divided by base^|exponent|. So 10^-1 is one tenth rounded to extended.
// A negative base with an exponent that is not whole has no real power:
// nothing. (Power, in power.h, is the routine the program calls.)
std::optional<Extended> TryPower(Extended base, Extended exponent);

// 10^n for n >= 0, built from 10^(n mod 8) and the table of 10^(8 * 2^j),
// each the extended number nearest to the exact power. Nothing for an n
// outside what the table can build. (PowerOfTen, in power.h, is the routine
// the program calls.)
std::optional<Extended> TryPowerOfTen(std::int32_t n);

}  // namespace pairohm
