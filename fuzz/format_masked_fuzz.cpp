// FormatMasked on any mask bytes and any single bit patterns (NaN, infinity,
// denormals, the largest values): it must end, stay in bounds and give one
// value text per value; and each value text must be the one a formatter
// written here gives: the mask read field by field, each value's exact
// decimal expansion (its binary value written out in full) cut to 18
// significant digits, rounded half away from zero at the field's places,
// signed, right-aligned, and marked with "%" where its integer digits do not
// fit. Values whose form is left open (NaN, infinity, a negative value in a
// field with no integer position to spare for its minus) and masks without a
// field are held to the first properties only.
//
// Input: the first byte sets the mask length (up to 64), the mask bytes
// follow, and the rest is read as values of five bytes each: a kind byte,
// then either the bit pattern of a single or a whole number of 24 bits over
// a power of two (so that exact halves at a field's places come often). They
// are formatted in calls of up to kMaxValues values so that masks start over
// within a call.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/numbers/masks.h"

namespace {

using pairohm::Single;

constexpr std::size_t kMaxMaskLength = 64;
constexpr std::size_t kMaxValues = 8;
constexpr std::size_t kValueBytes = 5;
constexpr int kSignificantDigits = 18;

using FormatCall = std::vector<std::string> (*)(std::string_view, const Single*);

// FormatMasked takes its values as an initializer list, so each call size
// gets its own instantiation.
template <std::size_t... Index>
std::vector<std::string> FormatValues(std::string_view mask, const Single* values, std::index_sequence<Index...>) {
  return pairohm::FormatMasked(mask, {values[Index]...});
}

template <std::size_t... Count>
constexpr std::array<FormatCall, sizeof...(Count)> MakeFormatCalls(std::index_sequence<Count...>) {
  return {+[](std::string_view mask, const Single* values) {
    return FormatValues(mask, values, std::make_index_sequence<Count + 1>{});
  }...};
}

constexpr auto kFormatCalls = MakeFormatCalls(std::make_index_sequence<kMaxValues>{});

Single ReadValue(const std::uint8_t* at) {
  Single value = 0;
  if (at[0] & 1) {
    std::memcpy(&value, at + 1, sizeof value);
    return value;
  }
  std::int32_t whole = at[1] | at[2] << 8 | at[3] << 16;
  if (at[4] & 0x80) whole = -whole;
  return std::ldexp(static_cast<Single>(whole), -((at[0] >> 1) % 40));
}

// --- The formatter of this test ------------------------------------------

// The decimal digits of a magnitude, most significant first, and how many of
// them stand before the point (0 or negative below 1).
struct Decimal {
  std::string digits;
  int pointAt = 0;
};

// The exact value of a finite single's magnitude: m x 2^e is m x 5^-e over
// 10^-e when e < 0, and the integer m x 2^e otherwise.
Decimal ExactExpansion(Single magnitude) {
  int exponent = 0;
  const Single fraction = std::frexp(magnitude, &exponent);
  auto m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  exponent -= 24;
  std::vector<int> little;  // decimal digits, least significant first
  for (; m > 0; m /= 10) little.push_back(static_cast<int>(m % 10));
  const int factor = exponent < 0 ? 5 : 2;
  for (int i = 0; i < std::abs(exponent); ++i) {
    int carry = 0;
    for (int& digit : little) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry > 0; carry /= 10) little.push_back(carry % 10);
  }
  Decimal d;
  for (auto it = little.rbegin(); it != little.rend(); ++it) d.digits += static_cast<char>('0' + *it);
  // The integer over 10^-e: its digits stand before the point less -e.
  d.pointAt = static_cast<int>(d.digits.size()) - std::max(-exponent, 0);
  return d;
}

// Adds one in the last of the digits; a carry out of the first prepends a 1.
// Returns whether it did.
bool Increment(std::string& digits) {
  int place = static_cast<int>(digits.size()) - 1;
  for (; place >= 0 && digits[place] == '9'; --place) digits[place] = '0';
  if (place >= 0) {
    ++digits[place];
    return false;
  }
  digits.insert(digits.begin(), '1');
  return true;
}

// The digit string: 18 significant digits, to nearest (ties to even); zero is
// 18 zeros with one digit before the point.
Decimal DigitString(Single magnitude) {
  if (magnitude == 0) return {std::string(kSignificantDigits, '0'), 1};
  Decimal d = ExactExpansion(magnitude);
  if (d.digits.size() > kSignificantDigits) {
    const std::string rest = d.digits.substr(kSignificantDigits);
    d.digits.resize(kSignificantDigits);
    const bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool tie = rest[0] == '5' && !above;
    if (above || (tie && (d.digits.back() - '0') % 2 == 1)) {
      if (Increment(d.digits)) {
        d.digits.pop_back();
        ++d.pointAt;
      }
    }
  }
  d.digits.resize(kSignificantDigits, '0');
  return d;
}

struct Field {
  bool sign = false;
  int before = 0;
  bool point = false;
  int after = 0;
};

bool IsHash(std::string_view mask, std::size_t at) { return at < mask.size() && mask[at] == '#'; }

// "#", "+#", ".#" and "+.#" begin a field.
bool StartsField(std::string_view mask, std::size_t at) {
  if (IsHash(mask, at)) return true;
  if (at >= mask.size()) return false;
  if (mask[at] == '.') return IsHash(mask, at + 1);
  if (mask[at] != '+') return false;
  return IsHash(mask, at + 1) || (at + 1 < mask.size() && mask[at + 1] == '.' && IsHash(mask, at + 2));
}

// The number in its field, or nothing where its form is left open.
std::optional<std::string> FieldText(const Field& field, Single value) {
  if (!std::isfinite(value)) return std::nullopt;
  const bool negative = value < 0;
  const bool minusTakesPosition = negative && !field.sign;
  if (minusTakesPosition && (field.before == 0 || (field.before == 1 && field.after == 0))) return std::nullopt;

  const Decimal d = DigitString(std::fabs(value));
  int integerDigits = std::max(d.pointAt, 0);
  std::string kept;
  const int leadingZeros = std::max(-d.pointAt, 0);
  const auto digitAt = [&](int i) {
    const int index = i - leadingZeros;
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
  };
  for (int i = 0; i < integerDigits + field.after; ++i) kept += digitAt(i);
  if (digitAt(integerDigits + field.after) >= '5' && Increment(kept)) ++integerDigits;

  const int room = field.before - (minusTakesPosition ? 1 : 0);
  const int widening = std::max(integerDigits - room, 0);
  std::string left = negative ? "-" : field.sign ? "+" : "";
  if (integerDigits > 0) {
    left += kept.substr(0, integerDigits);
  } else if (room > 0) {
    left += '0';
  }
  const int leftWidth = field.before + widening + (field.sign ? 1 : 0);
  std::string text = widening > 0 ? "%" : "";
  text += std::string(leftWidth - left.size(), ' ') + left;
  if (field.point) text += '.';
  return text + kept.substr(integerDigits);
}

// The expected value text of each value; nothing for one whose form is open.
std::vector<std::optional<std::string>> ExpectedTexts(std::string_view mask, const Single* values, std::size_t count) {
  std::vector<std::optional<std::string>> texts;
  std::size_t at = 0;
  for (std::size_t v = 0; v < count; ++v) {
    std::string before, after;
    for (; at < mask.size() && !StartsField(mask, at); ++at) before += mask[at];
    if (at == mask.size()) return {};  // a mask without a field
    Field field;
    if (mask[at] == '+') {
      field.sign = true;
      ++at;
    }
    for (; IsHash(mask, at); ++at) ++field.before;
    if (at < mask.size() && mask[at] == '.') {
      field.point = true;
      ++at;
      for (; IsHash(mask, at); ++at) ++field.after;
    }
    const std::optional<std::string> number = FieldText(field, values[v]);
    for (; at < mask.size() && !StartsField(mask, at); ++at) after += mask[at];
    if (at == mask.size()) at = 0;
    texts.push_back(number ? std::optional(before + *number + after) : std::nullopt);
  }
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t maskLength = std::min<std::size_t>(data[0] % (kMaxMaskLength + 1), size - 1);
  // A copy of exactly the mask's length, so that a read past its end is
  // caught even when more input follows it.
  const std::string mask(reinterpret_cast<const char*>(data + 1), maskLength);

  std::vector<Single> values;
  for (std::size_t at = 1 + maskLength; at + kValueBytes <= size; at += kValueBytes)
    values.push_back(ReadValue(data + at));

  for (std::size_t first = 0; first < values.size(); first += kMaxValues) {
    const std::size_t count = std::min(kMaxValues, values.size() - first);
    const std::vector<std::string> texts = kFormatCalls[count - 1](mask, values.data() + first);
    if (texts.size() != count) __builtin_trap();
    // A value text holds mask text and one field; the field grows by at most
    // the 39 integer digits of the largest single, a minus and the "%".
    for (const std::string& text : texts) {
      if (text.size() > mask.size() + 42) __builtin_trap();
    }
    const auto expected = ExpectedTexts(mask, values.data() + first, count);
    for (std::size_t v = 0; v < expected.size(); ++v) {
      if (expected[v] && *expected[v] != texts[v]) __builtin_trap();
    }
  }
  return 0;
}
