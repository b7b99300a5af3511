/*
 * Turns a number's text into an exact fraction of two big unsigned integers and rounds it to x87
 * extended and to single, as a yardstick for another conversion's result. ReadExactly scans the
 * text and hands whatever follows "&" to ReadRadix; the values they form go through SetExact,
 * which calls RoundInto once per format and packs the results as bits. SingleOf goes back from
 * extended bits to a fraction and rounds that. ReadingDifference ties the parts together,
 * measuring distances with UnitsApart and finding the ends of the allowed range with Stepped.
 * Nothing is kept between calls.
 */
#include "support/exact_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace pairohm::testing_support {

namespace {

// --- Unsigned integers of any size -------------------------------------------

class BigUnsigned {
 public:
  // Zero is the empty vector, and otherwise the top word is nonzero. IsZero, BitLength and Compare
  // rely on this, so an operation that can leave zero words on top must end in Trim.
  explicit BigUnsigned(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) words_.push_back(static_cast<std::uint32_t>(value));
  }

  void MultiplyByPowerOfTen(long long n) {
    // 10^9 is the largest power of ten that fits a 32-bit factor; n = 20 takes two of these steps
    // and then two by 10.
    for (; n >= 9; n -= 9) MultiplySmall(1000000000);
    for (; n > 0; --n) MultiplySmall(10);
  }

  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& word : words_) {
      // Even the largest case, (2^32 - 1)^2 + (2^32 - 1), stays below 2^64, so the product with
      // its carry cannot wrap.
      const std::uint64_t product = std::uint64_t{word} * factor + carry;
      word = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void AddOne() {
    for (std::uint32_t& word : words_) {
      // A word that wraps to 0 passes the carry on. If they all wrap, or the number is zero and
      // has no words, a new top word is needed.
      if (++word != 0) return;
    }
    words_.push_back(1);
  }

  bool IsZero() const { return words_.empty(); }

  int BitLength() const {
    if (words_.empty()) return 0;
    int top = 32;
    while ((words_.back() >> (top - 1)) == 0) --top;
    return static_cast<int>(32 * (words_.size() - 1)) + top;
  }

  bool Bit(long long i) const {
    if (i < 0 || static_cast<std::size_t>(i / 32) >= words_.size()) return false;
    return (words_[i / 32] >> (i % 32)) & 1;
  }

  // Whether any of the bits below bit i is set.
  bool AnyBitBelow(long long i) const {
    for (long long w = 0; w < static_cast<long long>(words_.size()) && 32 * w < i; ++w) {
      const long long bits = std::min<long long>(32, i - 32 * w);
      // A full word gets its mask separately because shifting a 32-bit word by 32 is undefined.
      const std::uint32_t mask = bits == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << bits) - 1;
      if (words_[w] & mask) return true;
    }
    return false;
  }

  // Shifted left by `count` bits, or right (dropping bits) for a negative one.
  BigUnsigned Shifted(long long count) const {
    BigUnsigned out;
    if (words_.empty()) return out;
    if (count >= 0) {
      const std::size_t whole = count / 32, part = count % 32;
      out.words_.assign(whole, 0);
      std::uint32_t carry = 0;
      for (const std::uint32_t word : words_) {
        // With part == 0 the carry would need a shift by 32, which is undefined, so whole-word
        // shifts copy the words unchanged.
        out.words_.push_back(part == 0 ? word : (word << part) | carry);
        carry = part == 0 ? 0 : word >> (32 - part);
      }
      if (carry != 0) out.words_.push_back(carry);
    } else {
      const std::size_t whole = -count / 32, part = -count % 32;
      for (std::size_t i = whole; i < words_.size(); ++i) {
        const std::uint32_t next = i + 1 < words_.size() ? words_[i + 1] : 0;
        out.words_.push_back(part == 0 ? words_[i] : (words_[i] >> part) | (next << (32 - part)));
      }
    }
    out.Trim();
    return out;
  }

  friend int Compare(const BigUnsigned& a, const BigUnsigned& b) {
    // Having no zero words on top, the number with more words is the larger one.
    if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
    for (std::size_t i = a.words_.size(); i-- > 0;) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

  // *this -= b, for b <= *this.
  void Subtract(const BigUnsigned& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      // The difference is at least -2^32, so adding 2^32 once brings it back into a word. A borrow
      // left after the top word would be lost, hence the precondition.
      std::int64_t difference = std::int64_t{words_[i]} - borrow - (i < b.words_.size() ? b.words_[i] : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      words_[i] = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

  std::uint64_t Low64() const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, words_.size()); ++i)
      value |= std::uint64_t{words_[i]} << (32 * i);
    return value;
  }

 private:
  void Trim() {
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
  }
  std::vector<std::uint32_t> words_;  // least significant first
};

// floor(a / b) for a quotient of at most `bits` bits, and whether a
// remainder is left: long division, one quotient bit at a time.
BigUnsigned Quotient(BigUnsigned a, const BigUnsigned& b, int bits, bool& remainder) {
  BigUnsigned q;
  for (int i = bits - 1; i >= 0; --i) {
    const BigUnsigned shifted = b.Shifted(i);
    q = q.Shifted(1);
    // For 7 / 2 with three bits: 8 does not fit in 7, 4 fits and leaves 3, 2 fits and leaves 1, so
    // q is binary 011 = 3 with a remainder. The true quotient must fit in `bits` bits, or its
    // upper part is missed.
    if (Compare(shifted, a) <= 0) {
      a.Subtract(shifted);
      q.AddOne();
    }
  }
  remainder = !a.IsZero();
  return q;
}

// --- Rounding once into a binary format ----------------------------------------

struct Format {
  int precision;        // significand bits, the integer bit included
  int minimumExponent;  // of the smallest normal value
  int maximumExponent;
};
constexpr Format kExtended{64, -16382, 16383};
constexpr Format kSingle{24, -126, 127};

// A positive value num / den rounded to nearest (ties to even) into the
// format, denormals included: significand x 2^exponent; `overflow` when it
// lies beyond the largest finite value.
struct Rounded {
  std::uint64_t significand = 0;
  long long exponent = 0;
  bool overflow = false;
};

Rounded RoundInto(const BigUnsigned& num, const BigUnsigned& den, const Format& format) {
  if (num.IsZero()) return {};
  // The value lies in [2^(e0 - 1), 2^(e0 + 1)); a quotient with two more
  // bits than the format holds, and the remainder, decide the rounding.
  const long long e0 = num.BitLength() - den.BitLength();
  // Scaling by 2^-q puts the quotient between 2^(precision + 1) and 2^(precision + 3). For 1/10
  // into single, e0 = -3 and q = -29, so m = floor(2^29 / 10) = 53687091, which has 26 bits.
  const long long q = e0 - format.precision - 2;
  bool remainder = false;
  const BigUnsigned m =
      Quotient(q < 0 ? num.Shifted(-q) : num, q > 0 ? den.Shifted(q) : den, format.precision + 4, remainder);
  const long long e = q + m.BitLength() - 1;
  // The quantum is the weight of the last bit kept. It stops shrinking at the smallest normal
  // exponent, which is what makes denormals lose precision. For 1/10, e = -4 and the quantum is
  // 2^-27.
  const long long quantum =
      std::max<long long>(e - (format.precision - 1), format.minimumExponent - (format.precision - 1));
  const long long shift = quantum - q;
  BigUnsigned kept = m.Shifted(-shift);
  const bool half = m.Bit(shift - 1);
  const bool below = remainder || m.AnyBitBelow(shift - 1);
  // Above half a quantum rounds up, and an exact half only if the kept value is odd. For 1/10 the
  // two dropped bits are 11, so 13421772 becomes 13421773.
  if (half && (below || kept.Bit(0))) kept.AddOne();
  Rounded r{kept.Low64(), quantum, false};
  // In extended, this carry gives 2^64, whose low 64 bits are 0, so the significand has to be
  // taken again after the shift.
  if (kept.BitLength() > format.precision) {  // rounded up to the next power of two
    r.significand = kept.Shifted(-1).Low64();
    ++r.exponent;
  }
  if (r.significand != 0 && r.exponent + (format.precision - 1) > format.maximumExponent) r.overflow = true;
  return r;
}

ExtendedBits ExtendedOf(bool negative, const Rounded& r) {
  if (r.overflow) return {negative, 0x7FFF, std::uint64_t{1} << 63};
  if (r.significand == 0) return {negative, 0, 0};
  // A clear integer bit after rounding means a denormal, stored with biased exponent 0. A denormal
  // that rounds up to the smallest normal has the bit set and gets exponent 1.
  const bool normal = (r.significand >> 63) != 0;
  return {negative, normal ? static_cast<int>(r.exponent + 63 + 16383) : 0, r.significand};
}

std::uint32_t SingleBitsOf(bool negative, const Rounded& r) {
  const std::uint32_t sign = negative ? 0x80000000u : 0;
  if (r.overflow) return sign | 0x7F800000u;
  if (r.significand == 0) return sign;
  const bool normal = (r.significand >> 23) != 0;
  const auto biased = normal ? static_cast<std::uint32_t>(r.exponent + 23 + 127) : 0;
  // Single does not store its integer bit, so the mask removes it. For 1/10, 13421773 x 2^-27 has
  // biased exponent 123 and gives 0x3DCCCCCD.
  return sign | biased << 23 | (static_cast<std::uint32_t>(r.significand) & 0x7FFFFF);
}

// The exact value an extended value stands for, as num / den.
void FractionOf(const ExtendedBits& value, BigUnsigned& num, BigUnsigned& den) {
  // Denormals use the scale of biased exponent 1. For 1.0, with biased exponent 16383 and
  // significand 2^63, the exponent is -63 and the fraction is 2^63 / 2^63.
  const long long exponent = (value.biasedExponent == 0 ? 1 : value.biasedExponent) - 16383 - 63;
  num = BigUnsigned(value.significand);
  den = BigUnsigned(1);
  if (exponent >= 0) {
    num = num.Shifted(exponent);
  } else {
    den = den.Shifted(-exponent);
  }
}

// --- The number pattern ------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Larger than any radix used here, so it ends the digit loop.
  return 99;
}

// Both formats are rounded from the same fraction; taking the single from the extended result
// would round twice.
void SetExact(ExactReading& reading, bool negative, const BigUnsigned& num, const BigUnsigned& den) {
  reading.extended = ExtendedOf(negative, RoundInto(num, den, kExtended));
  reading.single = SingleBitsOf(negative, RoundInto(num, den, kSingle));
}

void SetWhole(ExactReading& reading, bool negative, std::uint64_t magnitude) {
  SetExact(reading, negative, BigUnsigned(magnitude), BigUnsigned(1));
}

// "&", an optional radix letter, digits, an optional suffix.
void ReadRadix(std::string_view text, std::size_t at, ExactReading& reading) {
  reading.radix = true;
  int radix = 8;
  if (at < text.size()) {
    switch (text[at]) {
      case 'H':
      case 'h':
        radix = 16, ++at;
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        radix = 8, ++at;
        break;
      case 'B':
      case 'b':
        radix = 2, ++at;
        break;
      default:
        break;
    }
  }
  const std::size_t first = at;
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (; at < text.size() && DigitValue(text[at]) < radix; ++at) {
    const auto digit = static_cast<std::uint64_t>(DigitValue(text[at]));
    // Tests for overflow past 64 bits before multiplying. The loop runs on even then, so that
    // `end` lies behind the last digit.
    if (value > (~std::uint64_t{0} - digit) / static_cast<std::uint64_t>(radix)) tooLarge = true;
    value = value * radix + digit;
  }
  reading.end = at;
  if (at == first || tooLarge) return;  // 0, no number
  std::string_view suffix;
  // Longer suffixes come before their own prefixes, or "&&" would be taken as "&".
  for (const std::string_view s : {"&&", "&", "%", "???", "??", "?"}) {
    if (text.substr(at).substr(0, s.size()) == s) {
      suffix = s;
      break;
    }
  }
  reading.end = at + suffix.size();
  const bool question = !suffix.empty() && suffix[0] == '?';
  if (question && value >> 63) {
    reading.end = at + suffix.size();
    return;
  }
  if (text[first] != '0' && !question) {
    // Without a leading 0 digit, a value that fits 16 bits with its top bit set is taken as
    // signed: &HFFFF gives -1, while &HFFFF& and &H0FFFF give 65535. The next test does the same
    // for 32 bits, and a value already folded here is too large to meet it.
    if (value < 65536 && (value & 0x8000) && suffix != "&" && suffix != "&&") value -= 65536;
    if (value >= 65536 && value < (std::uint64_t{1} << 32) && (value & 0x80000000u) && suffix != "&&")
      value -= std::uint64_t{1} << 32;
  }
  reading.isNumber = true;
  // The folded value is in two's complement: -1 is held as 2^64 - 1, and 0 - value restores the
  // magnitude 1.
  const bool negative = (value >> 63) != 0;
  SetWhole(reading, negative, negative ? 0 - value : value);
}

}  // namespace

ExactReading ReadExactly(std::string_view text) {
  ExactReading reading;
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  if (at < text.size() && text[at] == '&') {
    ReadRadix(text, at + 1, reading);
    return reading;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint64_t n = 0;
  int kept = 0;               // digits in n
  long long significant = 0;  // significant digits seen
  long long beforePoint = 0;  // significant digits before the point
  long long pointZeros = 0;   // zeros between the point and the first significant digit
  bool point = false, anyDigit = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    anyDigit = true;
    if (c == '0' && significant == 0) {
      if (point) ++pointZeros;
      continue;
    }
    ++significant;
    if (!point) ++beforePoint;
    // Digits after the 18th are cut off, not rounded, but still counted in beforePoint, so k makes
    // up for their places: a 19-digit whole number gets k = 1.
    if (kept < 18) {
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
      ++kept;
    }
  }
  reading.end = at;
  if (!anyDigit) {
    // With no digit the value is zero but keeps its sign, so "-" alone reads as -0 and is no
    // number.
    reading.extended = {negative, 0, 0};
    reading.single = negative ? 0x80000000u : 0;
    return reading;
  }
  long long exponent = 0;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    bool exponentNegative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponentNegative = text[at++] == '-';
    // Capping at each step keeps a long run of exponent digits from overflowing.
    for (; at < text.size() && IsDigit(text[at]); ++at)
      exponent = std::min<long long>(exponent * 10 + (text[at] - '0'), 9999);
    if (exponentNegative) exponent = -exponent;
    reading.end = at;
  }
  reading.isNumber = true;
  reading.significantDigits = kept;
  // All zeros, or below the lower limit: 0 itself; the sign is applied only
  // to a value formed from digits (and to the upper limit).
  if (significant == 0) {
    SetWhole(reading, false, 0);
    return reading;
  }
  // The value is 0.ddd x 10^d with a nonzero first digit: "1234.5E2" has d = 6 and "0.0012" has d
  // = -2. Zeros after the point count only when no significant digit precedes it.
  const long long d = (beforePoint > 0 ? beforePoint : -pointZeros) + exponent;
  if (d >= 4933) {  // 2^127, no proper number
    reading.isNumber = false;
    SetExact(reading, negative, BigUnsigned(1).Shifted(127), BigUnsigned(1));
    return reading;
  }
  if (d <= -4933) {
    reading.isNumber = false;
    SetWhole(reading, false, 0);
    return reading;
  }
  // Places the kept digits as a whole number n x 10^k: "1234.5E2" gives k = 2 + 4 - 5 = 1, so
  // 12345 x 10^1, and "0.0012" gives 12 x 10^-4.
  reading.k = exponent - pointZeros + beforePoint - kept;
  BigUnsigned num(n), den(1);
  (reading.k >= 0 ? num : den).MultiplyByPowerOfTen(reading.k >= 0 ? reading.k : -reading.k);
  SetExact(reading, negative, num, den);
  return reading;
}

std::uint32_t SingleOf(const ExtendedBits& value) {
  if (value.biasedExponent == 0x7FFF) return (value.negative ? 0x80000000u : 0) | 0x7F800000u;
  BigUnsigned num, den;
  FractionOf(value, num, den);
  return SingleBitsOf(value.negative, RoundInto(num, den, kSingle));
}

namespace {

// The position of a value among the extended values of its sign: the
// denormals' significands, then 2^63 more for each binade.
struct Ordinal {
  std::uint64_t binade;  // 0 for zero and the denormals
  std::uint64_t within;  // below 2^63
};

Ordinal OrdinalOf(const ExtendedBits& v) {
  if (v.biasedExponent == 0) return {0, v.significand};
  // Dropping the integer bit makes `within` start at 0 in each binade, so the smallest normal
  // directly follows the largest denormal.
  return {static_cast<std::uint64_t>(v.biasedExponent), v.significand & ~(std::uint64_t{1} << 63)};
}

}  // namespace

std::uint64_t UnitsApart(const ExtendedBits& a, const ExtendedBits& b) {
  constexpr std::uint64_t kFar = ~std::uint64_t{0};
  const bool aZero = a.biasedExponent == 0 && a.significand == 0;
  const bool bZero = b.biasedExponent == 0 && b.significand == 0;
  // Zero has the same position under either sign, so only two nonzero values of opposite signs
  // count as far apart.
  if (a.negative != b.negative && !(aZero && bZero)) {
    if (!aZero && !bZero) return kFar;
  }
  Ordinal x = OrdinalOf(a), y = OrdinalOf(b);
  // Putting the larger position in x keeps the unsigned subtractions below from wrapping.
  if (x.binade < y.binade || (x.binade == y.binade && x.within < y.within)) std::swap(x, y);
  if (x.binade - y.binade > 1) return kFar;
  // Across neighbouring binades, the distance is the rest of the lower one plus the part used of
  // the upper one.
  return x.binade == y.binade ? x.within - y.within : (std::uint64_t{1} << 63) - y.within + x.within;
}

ExtendedBits Stepped(const ExtendedBits& value, long long units) {
  constexpr std::uint64_t kBinade = std::uint64_t{1} << 63;
  if (value.biasedExponent == 0x7FFF) return value;
  Ordinal o = OrdinalOf(value);
  if (units >= 0) {
    o.within += static_cast<std::uint64_t>(units);  // both below 2^63: no wrap
    if (o.within >= kBinade) {
      o.within -= kBinade;
      ++o.binade;
    }
    // A step past the largest finite value ends at infinity.
    if (o.binade >= 0x7FFF) return {value.negative, 0x7FFF, kBinade};
  } else {
    const auto down = static_cast<std::uint64_t>(-units);
    if (o.within >= down) {
      o.within -= down;
    } else if (o.binade == 0) {
      // Steps toward zero stop at zero and do not cross to the other sign.
      return {value.negative, 0, 0};
    } else {
      // Borrows one binade: one unit down from 1.0 goes from binade 16383, position 0, to binade
      // 16382, position 2^63 - 1.
      --o.binade;
      o.within += kBinade - down;
    }
  }
  if (o.binade == 0) return {value.negative, 0, o.within};
  return {value.negative, static_cast<int>(o.binade), o.within | kBinade};
}

std::string ReadingDifference(std::string_view text, const ExtendedBits& value, std::uint32_t stored) {
  const ExactReading reading = ReadExactly(text);
  const bool isZero = value.biasedExponent == 0 && value.significand == 0;
  const bool readingZero = reading.extended.biasedExponent == 0 && reading.extended.significand == 0;
  std::uint64_t reach = 0;  // units the conversion may be off by
  if (!reading.radix && reading.isNumber && (reading.significantDigits > 18 || reading.k > 27 || reading.k < -27))
    reach = kPowerUnits;
  // The digits push k lower than the value's own size: "1.23456E-4930" has k = -4935, although the
  // number itself is still accepted.
  const bool beyondPowers = !reading.radix && reading.isNumber && -reading.k > 4932;
  const bool sameValue = isZero && readingZero ? true : UnitsApart(value, reading.extended) <= reach;
  if (!sameValue && !(beyondPowers && isZero)) return "the value is not the exact reading's";
  if (isZero && readingZero && value.negative != reading.extended.negative) return "zero with the other sign";
  // Compares bits, so the sign of a zero counts too.
  if (stored != SingleOf(value)) return "the stored single is not the value rounded to single";
  if (isZero && readingZero) return "";
  // If the two ends of the allowed range round to different singles, the reading's own single
  // cannot be demanded of `stored`.
  const std::uint32_t low = SingleOf(Stepped(reading.extended, -static_cast<long long>(reach)));
  const std::uint32_t high = SingleOf(Stepped(reading.extended, static_cast<long long>(reach)));
  if (low == high && stored != reading.single && !(beyondPowers && isZero))
    return "the stored single is not the exact reading's";
  return "";
}

}  // namespace pairohm::testing_support
