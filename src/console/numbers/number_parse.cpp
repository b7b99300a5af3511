#include "console/numbers/number_parse.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "console/console.h"
#include "console/numbers/power.h"

namespace pairohm {

namespace {

constexpr int kMaxDigitsInN = 18;  // 10^18 < 2^63: N stays exact
constexpr std::int64_t kExponentCap = 9999;
constexpr std::int64_t kDecimalLimit = 4933;  // |D| from here on is no proper number
// 10^4932 is the largest power of ten below the extended maximum; a larger
// divisor would be infinite, and the quotient is far below the single range.
constexpr std::int64_t kLargestDivisorExponent = 4932;
constexpr Extended kTwoTo127 = 0x1p127;

struct RadixLetter {
  char letter;
  int radix;
};
constexpr RadixLetter kRadixLetters[] = {{'H', 16}, {'O', 8}, {'Q', 8}, {'B', 2}};

constexpr char kCarriageReturn = 13;
constexpr char kEndOfText = 26;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of the radix, or -1.
int DigitValue(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < radix ? value : -1;
}

// The text with a read position; past the end it reads as code 0, which
// fits no part of a number.
struct Cursor {
  std::string_view text;
  std::size_t pos = 0;

  char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos;
    return true;
  }
};

ParsedNumber Result(Extended value, bool isNumber, const Cursor& at) { return {value, isNumber, at.pos}; }
ParsedNumber PastALimit(Extended value, const Cursor& at) { return {value, false, at.pos, true}; }

// An optional "+" or "-"; true for "-".
bool TakeSign(Cursor& at) {
  if (at.Take('-')) return true;
  at.Take('+');
  return false;
}

// The digits of a decimal mantissa, up to the exponent letter. N keeps the
// first 18 significant digits; D counts the significant digits before the
// point, or minus the zeros between the point and the first significant digit.
struct DecimalMantissa {
  std::uint64_t n = 0;
  int digitsInN = 0;
  std::int64_t d = 0;
  bool anyDigit = false;
  bool significant = false;
};

DecimalMantissa ReadMantissa(Cursor& at) {
  DecimalMantissa m;
  bool seenPoint = false;
  for (;;) {
    const char c = at.Peek();
    if (IsDigit(c)) {
      m.anyDigit = true;
      if (c != '0') m.significant = true;
      if (m.significant) {
        if (!seenPoint) ++m.d;
        if (m.digitsInN < kMaxDigitsInN) {
          m.n = m.n * 10 + static_cast<std::uint64_t>(c - '0');
          ++m.digitsInN;
        }
      } else if (seenPoint) {
        --m.d;
      }
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    ++at.pos;
  }
  return m;
}

// An optional exponent after E, e, D or d; a letter without digits counts as 0.
std::int64_t ReadExponent(Cursor& at) {
  std::int64_t exponent = 0;
  const char letter = at.Peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    ++at.pos;
    const bool exponentNegative = TakeSign(at);
    while (IsDigit(at.Peek())) {
      exponent = std::min(exponent * 10 + (at.Peek() - '0'), kExponentCap);
      ++at.pos;
    }
    if (exponentNegative) exponent = -exponent;
  }
  return exponent;
}

// N x 10^k, with k counted from the first significant digit as D is. A
// divisor past the extended range leaves 0.
Extended ScaleMantissa(std::uint64_t n, std::int64_t k) {
  const Extended mantissa = n;
  Extended value = 0;
  if (k >= 0) {
    value = mantissa * PowerOfTen(static_cast<std::int32_t>(k));
  } else if (-k <= kLargestDivisorExponent) {
    value = mantissa / PowerOfTen(static_cast<std::int32_t>(-k));
  }
  return value;
}

ParsedNumber ReadDecimalNumber(Cursor& at) {
  const Extended sign = TakeSign(at) ? -1 : 1;
  const DecimalMantissa m = ReadMantissa(at);
  // No digit at all: no number, and no exponent either; "-" alone is minus zero.
  if (!m.anyDigit) return Result(sign * 0, false, at);
  const std::int64_t exponent = ReadExponent(at);
  if (!m.significant) return Result(0, true, at);  // all zeros
  // Past the decimal limits there is no proper number.
  const std::int64_t d = m.d + exponent;
  if (d >= kDecimalLimit) return PastALimit(sign * kTwoTo127, at);
  if (d <= -kDecimalLimit) return PastALimit(0, at);
  return Result(sign * ScaleMantissa(m.n, d - m.digitsInN), true, at);
}

ParsedNumber ReadRadixNumber(Cursor& at) {
  // "&H" hexadecimal, "&O" or "&Q" octal, "&B" binary; "&" alone is octal.
  at.Take('&');
  int radix = 8;
  const char letter = static_cast<char>(at.Peek() & ~0x20);  // upper case
  for (const RadixLetter& choice : kRadixLetters) {
    if (letter == choice.letter) {
      radix = choice.radix;
      ++at.pos;
    }
  }

  // The digits, into 64 bits; more than 64 bits is no number.
  const char firstDigit = at.Peek();
  std::uint64_t value = 0;
  bool anyDigit = false;
  bool overflow = false;
  const auto r = static_cast<std::uint64_t>(radix);
  for (int digit = DigitValue(at.Peek(), radix); digit >= 0; digit = DigitValue(at.Peek(), radix)) {
    const auto v = static_cast<std::uint64_t>(digit);
    anyDigit = true;
    if (value > (std::numeric_limits<std::uint64_t>::max() - v) / r) overflow = true;
    value = value * r + v;
    ++at.pos;
  }
  if (!anyDigit) return Result(0, false, at);
  if (overflow) return PastALimit(0, at);

  // The suffix: "%" alone; else up to two "&", each widening the signed
  // reading below, or up to three "?", which make the reading unsigned.
  int ampersands = 0;
  int questionMarks = 0;
  if (!at.Take('%')) {
    while (ampersands < 2 && questionMarks == 0 && at.Take('&')) ++ampersands;
    while (questionMarks < 3 && ampersands == 0 && at.Take('?')) ++questionMarks;
  }

  // A value that fits 16 bits (no "&") or 32 bits (fewer than two "&") with
  // its top bit set reads as that many bits of two's complement, negative;
  // "?" or a leading 0 keeps it positive.
  constexpr std::uint64_t k16 = std::uint64_t{1} << 16, k32 = std::uint64_t{1} << 32;
  if (questionMarks > 0 && value >= std::uint64_t{1} << 63) return PastALimit(0, at);
  if (firstDigit != '0' && questionMarks == 0) {
    if (value < k16 && (value & 0x8000) && ampersands == 0) value -= k16;
    if (value >= k16 && value < k32 && (value & 0x80000000) && ampersands < 2) value -= k32;
  }

  // What is left reads as 64 bits of two's complement.
  return Result(static_cast<Extended>(static_cast<std::int64_t>(value)), true, at);
}

struct SeriesReader {
  std::string text{kEndOfText};
  std::size_t pos = 0;
};

SeriesReader& Series() {
  static SeriesReader reader;
  return reader;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  Cursor at{text};
  // Blanks, tabs and line feeds before the number do not count.
  while (at.Peek() == ' ' || at.Peek() == '\t' || at.Peek() == '\n') ++at.pos;
  if (at.Peek() == '&') return ReadRadixNumber(at);
  return ReadDecimalNumber(at);
}

Single StoreEntered(Extended value) {
  // Everything from here on would round to infinity; giving it directly keeps
  // the conversion defined and the value outside every range asked for, at
  // every prompt, whatever the variable held before.
  constexpr Extended kRoundsToInfinity = 0x1.ffffffp+127;
  if (value >= kRoundsToInfinity) return std::numeric_limits<Single>::infinity();
  if (value <= -kRoundsToInfinity) return -std::numeric_limits<Single>::infinity();
  return Store(value);
}

Extended NextSeriesNumber() {
  SeriesReader& s = Series();
  // Reading past the last item is fatal error 4.
  if (s.text[s.pos] == kEndOfText) FatalError(4);
  // Blanks before an item do not count; a quoted item is text, which a
  // number cannot be read from: fatal error 2.
  while (s.text[s.pos] == ' ' || s.text[s.pos] == '\t') ++s.pos;
  if (s.text[s.pos] == '"') FatalError(2);
  // The item runs to a comma or CR, which is consumed, or to the end mark,
  // which is kept so that the next read finds the series exhausted.
  const std::size_t start = s.pos;
  while (s.text[s.pos] != ',' && s.text[s.pos] != kCarriageReturn && s.text[s.pos] != kEndOfText) ++s.pos;
  std::string_view item(s.text.data() + start, s.pos - start);
  if (s.text[s.pos] != kEndOfText) ++s.pos;
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  // An empty item reads as 0.
  if (item.empty()) return 0;
  const ParsedNumber number = ParseNumber(item);
  if (!number.isNumber) FatalError(2);
  return number.value;
}

void SetSeriesText(std::string_view text) {
  SeriesReader& s = Series();
  s.text = std::string(text) + kCarriageReturn + kEndOfText;
  s.pos = 0;
}

}  // namespace pairohm
