// ParseNumber on any bytes: it must end where the number's pattern ends,
// give a value that is never NaN, and read the same number from the text cut
// at its end, since nothing after the end may take part in it. The store of
// the result must be defined whatever the value.
//
// Where the conversion rounds only once, its value must be that of an
// independent, correctly rounded reader: the C library's strtold, whose long
// double on x86-64 is the x87 extended format. The conversion forms
// N x 10^k or N / 10^-k, with N the first 18 significant digits (below 2^60,
// exact). 10^n is exact in the extended format as long as 5^n fits in its
// 64-bit significand, that is for n <= 27 (5^27 < 2^64 < 5^28); the powers
// are then built from 10^(n mod 8), 10^8 and 10^16 in exact products. So a
// text of at most 18 significant digits with |k| <= 27 takes exactly one
// rounding, in the multiplication or division, and must be correctly rounded;
// its stored single is that value rounded to single. Outside that domain
// (more digits, larger powers, radix numbers) only the properties above hold.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/numbers/number_parse.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of a text, read by its pattern: blanks,
// a sign, digits with at most one point, an exponent letter with an optional
// sign and digits.
struct DecimalText {
  std::size_t end = 0;  // where the pattern ends
  bool radix = false;   // "&": not a decimal number
  bool anyDigit = false;
  int significant = 0;  // digits from the first non-zero one on
  long long fractionDigits = 0;
  long long exponent = 0;  // as written, or -1 past 9999 (it stops growing there)
  bool exponentNegative = false;
};

DecimalText ReadDecimalText(std::string_view text) {
  DecimalText d;
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  if (at < text.size() && text[at] == '&') {
    d.radix = true;
    return d;
  }
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (IsDigit(c)) {
      d.anyDigit = true;
      if (c != '0' || d.significant > 0) ++d.significant;
      if (point) ++d.fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  d.end = at;
  if (!d.anyDigit) return d;  // no number: no exponent is read either
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) d.exponentNegative = text[at++] == '-';
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      if (d.exponent >= 0) d.exponent = d.exponent * 10 + (text[at] - '0');
      if (d.exponent > 9999) d.exponent = -1;
    }
    d.end = at;
  }
  return d;
}

bool SameBits(pairohm::Extended value, long double expected) {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, &expected, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&expected) + 8, 2);
  return value.Significand() == significand &&
         ((value.IsNegative() ? 0x8000 : 0) | value.BiasedExponent()) == signAndExponent;
}

// The value check where the conversion rounds once.
void CheckCorrectlyRounded(std::string_view text, const DecimalText& d, const pairohm::ParsedNumber& number) {
#if LDBL_MANT_DIG == 64
  if (d.radix || d.significant == 0 || d.significant > 18 || d.exponent < 0) return;
  const long long k = (d.exponentNegative ? -d.exponent : d.exponent) - d.fractionDigits;
  if (k > 27 || k < -27) return;
  if (!number.isNumber) __builtin_trap();
  // strtold knows no D: the same number with an E.
  std::string written(text.substr(0, d.end));
  for (char& c : written) {
    if (c == 'D' || c == 'd') c = 'e';
  }
  const long double expected = std::strtold(written.c_str(), nullptr);
  if (!SameBits(number.value, expected)) __builtin_trap();
  const float stored = pairohm::StoreEntered(number.value);
  // Beyond the largest single the store gives infinity, with the sign.
  const float infinity = std::signbit(expected) ? -HUGE_VALF : HUGE_VALF;
  const float expectedStored = std::fabs(expected) >= 0x1.ffffffp+127L ? infinity : static_cast<float>(expected);
  if (std::memcmp(&stored, &expectedStored, sizeof stored) != 0) __builtin_trap();
#else
  (void)text, (void)d, (void)number;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pairohm::ParsedNumber number = pairohm::ParseNumber(text);
  if (number.end > size) __builtin_trap();
  if (pairohm::IsNaN(number.value)) __builtin_trap();

  const DecimalText decimal = ReadDecimalText(text);
  if (!decimal.radix && number.end != decimal.end) __builtin_trap();
  CheckCorrectlyRounded(text, decimal, number);

  const pairohm::ParsedNumber prefix = pairohm::ParseNumber(text.substr(0, number.end));
  if (prefix.end != number.end || prefix.isNumber != number.isNumber) __builtin_trap();
  if (prefix.value != number.value || pairohm::SignBit(prefix.value) != pairohm::SignBit(number.value))
    __builtin_trap();

  (void)pairohm::StoreEntered(number.value);
  return 0;
}
