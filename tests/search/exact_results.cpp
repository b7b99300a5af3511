#include "exact_results.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>

#include "support/wide_multiply.h"

namespace pairohm::testing_support {

namespace {

// A signed 128-bit integer in two 64-bit halves, two's complement, for
// every target alike (32-bit ones have no __int128). Results must fit, as
// they do for the fractions below.
class Wide {
 public:
  // Sign-extends into the high half, so -1 becomes all ones in both. Left implicit so that plain
  // integers mix with Wide, as in `200 * magnitude`.
  constexpr Wide(long long value = 0)
      : hi_(value < 0 ? ~std::uint64_t{0} : 0), lo_(static_cast<std::uint64_t>(value)) {}

  friend Wide operator+(Wide a, Wide b) {
    // The unsigned low sum has wrapped exactly when it is smaller than an operand; that is the
    // carry.
    const std::uint64_t lo = a.lo_ + b.lo_;
    return Wide(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
  }
  friend Wide operator-(Wide a, Wide b) { return Wide(a.hi_ - b.hi_ - (a.lo_ < b.lo_ ? 1 : 0), a.lo_ - b.lo_); }
  friend Wide operator-(Wide a) { return Wide() - a; }
  // The low 128 bits of the product, right for either sign.
  friend Wide operator*(Wide a, Wide b) {
    std::uint64_t hi = 0, lo = 0;
    MultiplyWide(a.lo_, b.lo_, hi, lo);
    // The cross products reach only the high half, and the product of the two high halves would
    // start at bit 128, so it drops out.
    return Wide(hi + a.hi_ * b.lo_ + a.lo_ * b.hi_, lo);
  }
  // Truncating toward zero, as the built-in division does.
  friend Wide operator/(Wide a, Wide b) {
    // Works on magnitudes and restores the sign afterwards: -7 / 2 gives -3.
    const Wide q = Divide(a.Magnitude(), b.Magnitude(), nullptr);
    return a.Negative() != b.Negative() ? -q : q;
  }
  friend Wide operator%(Wide a, Wide b) {
    Wide r;
    Divide(a.Magnitude(), b.Magnitude(), &r);
    // The remainder takes the sign of the dividend, so -7 % 2 is -1 and a == (a / b) * b + a % b
    // holds.
    return a.Negative() ? -r : r;
  }
  friend bool operator==(Wide a, Wide b) { return a.hi_ == b.hi_ && a.lo_ == b.lo_; }
  friend bool operator<(Wide a, Wide b) {
    // The high half carries the sign and is compared signed; the low half is plain magnitude bits
    // and stays unsigned.
    if (a.hi_ != b.hi_) return static_cast<std::int64_t>(a.hi_) < static_cast<std::int64_t>(b.hi_);
    return a.lo_ < b.lo_;
  }

  // Keeps the low half only, so the value must fit in a long long.
  explicit operator long long() const { return static_cast<long long>(lo_); }

 private:
  constexpr Wide(std::uint64_t hi, std::uint64_t lo) : hi_(hi), lo_(lo) {}

  bool Negative() const { return static_cast<std::int64_t>(hi_) < 0; }
  Wide Magnitude() const { return Negative() ? -*this : *this; }

  int BitWidth() const { return hi_ != 0 ? 64 + std::bit_width(hi_) : std::bit_width(lo_); }
  Wide ShiftedLeft(int count) const {
    // A zero count needs its own exit because the last line would shift by 64, which is undefined.
    // Counts must stay below 128.
    if (count == 0) return *this;
    if (count >= 64) return Wide(lo_ << (count - 64), 0);
    return Wide(hi_ << count | lo_ >> (64 - count), lo_ << count);
  }
  // A logical shift, for non-negative values only; the lowest high bit moves to the top of the low
  // half.
  Wide ShiftedRightByOne() const { return Wide(hi_ >> 1, lo_ >> 1 | hi_ << 63); }

  // Unsigned a / b, long division bit by bit (by 64 bits at once when both
  // fit in them); the remainder too if asked.
  static Wide Divide(Wide a, Wide b, Wide* remainder) {
    if (b == Wide()) std::abort();
    if (a.hi_ == 0 && b.hi_ == 0) {
      if (remainder) *remainder = Wide(0, a.lo_ % b.lo_);
      return Wide(0, a.lo_ / b.lo_);
    }
    Wide quotient;
    // Lines up the top bits of divisor and dividend; each turn then yields one quotient bit. A
    // 70-bit dividend and a 3-bit divisor give shift 67 and 68 turns. With a negative shift the
    // loop is skipped, leaving quotient 0 and remainder a.
    const int shift = a.BitWidth() - b.BitWidth();
    Wide divisor = b.ShiftedLeft(shift < 0 ? 0 : shift);
    for (int bit = shift; bit >= 0; --bit) {
      quotient = quotient.ShiftedLeft(1);
      if (!(a < divisor)) {
        // What is left in a after the last subtraction is the remainder.
        a = a - divisor;
        quotient.lo_ |= 1;
      }
      divisor = divisor.ShiftedRightByOne();
    }
    if (remainder) *remainder = a;
    return quotient;
  }

  std::uint64_t hi_;
  std::uint64_t lo_;
};

// A non-negative-denominator fraction kept in lowest terms, so that the
// products of the parallel formulas stay far inside 128 bits.
struct Fraction {
  Wide num;
  Wide den = 1;
};

// Euclid's algorithm. With a positive b the result is positive, so dividing by it keeps the
// denominator's sign. Two zeros give 1, which keeps Reduced from dividing by zero.
Wide Gcd(Wide a, Wide b) {
  if (a < 0) a = -a;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r;
  }
  return a == 0 ? 1 : a;
}

Fraction Reduced(Wide num, Wide den) {
  const Wide g = Gcd(num, den);
  return {num / g, den / g};
}

Fraction operator+(Fraction a, Fraction b) { return Reduced(a.num * b.den + b.num * a.den, a.den * b.den); }
Fraction operator-(Fraction a, Fraction b) { return Reduced(a.num * b.den - b.num * a.den, a.den * b.den); }
Fraction operator*(Fraction a, Fraction b) { return Reduced(a.num * b.num, a.den * b.den); }
// Reduced does not move a sign out of the denominator, so b must be positive for the comparisons
// below to hold.
Fraction operator/(Fraction a, Fraction b) { return Reduced(a.num * b.den, a.den * b.num); }
// Cross-multiplying keeps the order only while both denominators are positive.
bool operator<(Fraction a, Fraction b) { return a.num * b.den < b.num * a.den; }
bool operator<=(Fraction a, Fraction b) { return !(b < a); }

Fraction Whole(long long n) { return {n, 1}; }

// Rounded to a whole number of hundredths, halves away from zero; `negative`
// keeps the sign of a value that rounds to zero, `halfway` marks an exact tie.
struct Rounded {
  Wide hundredths;
  bool negative;
  bool halfway;
};

Rounded ToHundredths(Fraction value) {
  const bool negative = value.num < 0;
  const Wide magnitude = negative ? -value.num : value.num;
  // Adding half the divisor before truncating rounds halves up in magnitude: 1/200 gives (200 +
  // 200) / 400 = 1 hundredth, and the remainder 200 equals the denominator, so it is marked as a
  // tie.
  return {(200 * magnitude + value.den) / (2 * value.den), negative, (200 * magnitude) % (2 * value.den) == value.den};
}

// The decimal standard values, mantissas in tenths.
constexpr int kMantissaTenths[15] = {10, 12, 15, 18, 22, 27, 33, 36, 39, 47, 51, 56, 62, 68, 82};

// Index runs from 1 to 15. Ohms(3, 3) starts at 15/100 and is multiplied by ten four times, giving
// 1500.
Fraction Ohms(int decade, int index) {
  Fraction value{kMantissaTenths[index - 1], 100};  // decade -1
  for (int d = -1; d < decade; ++d) value = value * Whole(10);
  return value;
}

// "###.# " with its unit in ohms, K or M; decade -1 as " #.## ".
std::string ResistorText(int decade, int index) {
  const int tenths = kMantissaTenths[index - 1];
  char text[48];
  // Handled first because -1 % 3 is -1 in C++, no usable digit position. Tenths of a mantissa are
  // hundredths of an ohm here, so 82 shows as 0.82.
  if (decade == -1) {
    std::snprintf(text, sizeof text, " 0.%02d Ω", tenths);
    return text;
  }
  const int shown = decade % 3;  // 0: 1.0-8.2, 1: 10-82, 2: 100-820
  const char* unit = decade < 3 ? "Ω" : decade < 6 ? "K" : "M";
  // Scaling in integer tenths avoids any rounding: decade 4 with 68 becomes 680 tenths, shown as "
  // 68.0 K".
  long long inTenths = tenths;
  for (int d = 0; d < shown; ++d) inTenths *= 10;
  std::snprintf(text, sizeof text, "%3lld.%lld %s", inTenths / 10, inTenths % 10, unit);
  return text;
}

// A rounding as an ordered key: 2h for +h hundredths, -(2h + 1) for -h.
long long KeyOf(long long hundredths, bool negative) { return negative ? -(2 * hundredths + 1) : 2 * hundredths; }
long long KeyOf(Rounded r) { return KeyOf(static_cast<long long>(r.hundredths), r.negative); }

std::string NumberText(long long key, bool withSign, int width) {
  const bool negative = key < 0;
  const long long h = negative ? (-key - 1) / 2 : key / 2;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%s%lld.%02lld", withSign ? (negative ? "-" : "+") : "", h / 100, h % 100);
  char text[40];
  std::snprintf(text, sizeof text, "%*s", width, digits);
  return text;
}

// The key of a number's text, if `text` is one as NumberText writes it.
std::optional<long long> KeyOfText(const std::string& text, bool withSign, int width) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  std::size_t at = start;
  bool negative = false;
  if (withSign) {
    if (text[at] != '+' && text[at] != '-') return std::nullopt;
    negative = text[at++] == '-';
  }
  long long h = 0;
  int digits = 0;
  for (; at < text.size(); ++at) {
    if (text[at] == '.') continue;
    if (text[at] < '0' || text[at] > '9' || ++digits > 15) return std::nullopt;
    h = h * 10 + (text[at] - '0');
  }
  const long long key = KeyOf(h, negative);
  if (NumberText(key, withSign, width) != text) return std::nullopt;
  return key;
}

// How near to a tie the program's singles may bring a value: 2^-bits of its
// size plus `offset`; nothing with 0 bits.
struct Doubt {
  int bits = 0;
  // Once false it stays false for the whole calculation.
  bool decided = true;

  Fraction Of(Fraction value, long long offset = 0) const {
    if (bits == 0) return Whole(0);
    const Fraction size = value.num < 0 ? Fraction{-value.num, value.den} : value;
    // (|value| + offset) / 2^bits: a value of 3 with offset 100 and 10 bits gives 103/1024.
    return Reduced((size + Whole(offset)).num, (size + Whole(offset)).den * Wide(1LL << bits));
  }
  // a < b (or a <= b) as the program may decide it: an error when too near.
  bool Less(Fraction a, Fraction b, bool orEqual) {
    // The margins of both sides are added. With 10 bits, 1000 against 1001 has a gap of 1 but
    // margins of about 1.95, so it is undecided. The exact answer is returned all the same.
    const Fraction gap = a < b ? b - a : a - b;
    if (bits > 0 && gap <= Of(a) + Of(b)) decided = false;
    return orEqual ? a <= b : a < b;
  }
};

ExactLine::Piece Fixed(std::string text) { return {std::move(text)}; }

// A number and the roundings it may show: rounded away from zero and, for a
// tie, also toward it; and every rounding of the values `margin` either side
// of it.
ExactLine::Piece Number(Fraction value, Fraction margin, bool withSign, int width) {
  const Rounded r = ToHundredths(value);
  ExactLine::Piece piece{"", width, withSign, KeyOf(r), KeyOf(r), KeyOf(r)};
  if (r.halfway) {
    const long long towardZero = KeyOf(static_cast<long long>(r.hundredths) - 1, r.negative);
    piece.lowest = std::min(piece.lowest, towardZero);
    piece.highest = std::max(piece.highest, towardZero);
  }
  if (margin.num == 0) return piece;
  piece.lowest = std::min(piece.lowest, KeyOf(ToHundredths(value - margin)));
  piece.highest = std::max(piece.highest, KeyOf(ToHundredths(value + margin)));
  return piece;
}

}  // namespace

std::string ExactLine::Matching(const std::string& shown) const {
  std::string nearest;
  std::size_t at = 0;
  bool admissible = true;
  for (const Piece& piece : pieces) {
    if (piece.text.empty()) {
      nearest += NumberText(piece.nearest, piece.withSign, piece.width);
      const auto key = KeyOfText(shown.substr(std::min(at, shown.size()), piece.width), piece.withSign, piece.width);
      admissible = admissible && key && *key >= piece.lowest && *key <= piece.highest;
      at += piece.width;
    } else {
      nearest += piece.text;
      admissible = admissible && shown.compare(std::min(at, shown.size()), piece.text.size(), piece.text) == 0;
      at += piece.text.size();
    }
  }
  return admissible && at == shown.size() ? shown : nearest;
}

// Expects unsigned digits with at most one point. "16.5" gives whole 16 and fraction 5, padded to
// 50, so 1650. A third decimal aborts, since hundredths could not hold it exactly.
long long Hundredths(std::string_view decimal) {
  long long whole = 0, fraction = 0;
  int decimals = -1;
  for (char c : decimal) {
    if (c == '.') {
      decimals = 0;
    } else if (decimals < 0) {
      whole = whole * 10 + (c - '0');
    } else {
      fraction = fraction * 10 + (c - '0');
      ++decimals;
    }
  }
  if (decimals > 2) std::abort();
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) fraction *= 10;
  return whole * 100 + fraction;
}

namespace {

// A decimal text, digits with at most one point, as an exact fraction.
Fraction DecimalFraction(std::string_view decimal) {
  long long digits = 0, scale = 1;
  bool point = false;
  for (char c : decimal) {
    if (c == '.') {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || digits > 100000000000000LL) std::abort();
    digits = digits * 10 + (c - '0');
    if (point) scale *= 10;
  }
  return Reduced(digits, scale);
}

}  // namespace

std::vector<ExactLine> ExactResultLines(const DecimalRequest& request, Mode mode) {
  bool decided = true;
  // With 0 bits no comparison is doubtful and the margins are zero, so the flag stays true and can
  // be ignored.
  return ExactResultLines(request, mode, 0, decided);
}

std::vector<ExactLine> ExactResultLines(const DecimalRequest& request, Mode mode, int bits, bool& decided) {
  Doubt doubt{bits};
  const Fraction R = DecimalFraction(request.R);
  const Fraction hundred = Whole(100);
  const Fraction T = DecimalFraction(request.T);
  const Fraction T1 = DecimalFraction(request.T1);
  const Fraction T2 = DecimalFraction(request.T2);
  const Fraction RL = R * (hundred - T) / hundred;
  const Fraction RH = R * (hundred + T) / hundred;
  const bool parallel = mode == Mode::kParallel;

  auto combine = [parallel](Fraction a, Fraction b) { return parallel ? a * b / (a + b) : a + b; };
  auto deviation = [&](Fraction value) { return hundred * (value / R - Whole(1)); };
  auto deviationNumber = [&](Fraction value) {
    const Fraction d = deviation(value);
    return Number(d, doubt.Of(d, 100), true, 6);
  };

  std::vector<ExactLine> lines;
  for (int e1 = -1; e1 <= 6; ++e1) {
    for (int i1 = 1; i1 <= 15; ++i1) {
      const Fraction A = Ohms(e1, i1);
      const bool firstFits = parallel ? (doubt.Less(RL, A, false) && doubt.Less(A, Whole(2) * RH, false))
                                      : (doubt.Less(RL / Whole(2), A, false) && doubt.Less(A, RL, false));
      if (!firstFits) continue;
      for (int e2 = -1; e2 <= 6; ++e2) {
        for (int i2 = 1; i2 <= 15; ++i2) {
          const Fraction B = Ohms(e2, i2);
          const bool secondFits = parallel ? doubt.Less(R, B, false) : doubt.Less(B, R, false);
          if (!secondFits) continue;
          const Fraction nom = combine(A, B);
          if (!(doubt.Less(RL, nom, true) && doubt.Less(nom, RH, true))) continue;
          const Fraction min = combine(A * (hundred - T1) / hundred, B * (hundred - T2) / hundred);
          const Fraction max = combine(A * (hundred + T1) / hundred, B * (hundred + T2) / hundred);
          lines.push_back({{Fixed(ResistorText(e1, i1) + (parallel ? "   //   " : "    +   ") + ResistorText(e2, i2) +
                                  "          "),
                            Number(nom, doubt.Of(nom), false, 11), Fixed(" Ω           "), deviationNumber(min),
                            Fixed("  "), deviationNumber(nom), Fixed("  "), deviationNumber(max)}});
        }
      }
    }
  }
  decided = doubt.decided;
  return lines;
}

ExactLine ExactWindowRow(const DecimalRequest& request, int bits, bool& decided) {
  Doubt doubt{bits};
  const Fraction R = DecimalFraction(request.R);
  const Fraction hundred = Whole(100);
  const Fraction T = DecimalFraction(request.T);
  const Fraction RL = R * (hundred - T) / hundred;
  const Fraction RH = R * (hundred + T) / hundred;
  ExactLine row{{Fixed("Required Ω = "), Number(R, doubt.Of(R), false, 11), Fixed(" Ω ; "),
                 Number(T, doubt.Of(T), false, 5), Fixed(" %   (From  "), Number(RL, doubt.Of(RL), false, 11),
                 Fixed(" Ω  to  "), Number(RH, doubt.Of(RH), false, 11), Fixed(" Ω)")}};
  decided = doubt.decided;
  return row;
}

}  // namespace pairohm::testing_support
