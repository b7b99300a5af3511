#include "console/numbers/masks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/screen.h"

namespace pairohm {
namespace {

// Digits kept of a value's exact binary expansion. A single needs at most 9
// to be told apart, so rounding these 18 rounds as the exact value would.
constexpr int kSignificantDigits = 18;

// A number field: sign position ("+" before the first "#"), B integer
// positions, an optional point and A decimal places.
struct Field {
  bool signPosition = false;
  int before = 0;
  bool point = false;
  int after = 0;

  int Width() const { return before + after + (point ? 1 : 0) + (signPosition ? 1 : 0); }
};

// The magnitude as 18 significant digits; exponent is how many of them stand
// before the decimal point (0 or negative below 1; 1 for zero).
struct DigitString {
  char digits[kSignificantDigits];
  int exponent;
};

// The magnitude rounded to the field's decimals: integerDigits digits, then
// the decimals.
struct RoundedMagnitude {
  std::string digits;
  int integerDigits;
};

bool IsDigitPosition(std::string_view mask, std::size_t at) { return at < mask.size() && mask[at] == '#'; }

// A field begins at "#", at "+" or "." directly followed by "#", and at "+."
// followed by "#". The same test serves the start of the mask and the text
// after a field, so a field scans alike wherever it stands in the mask.
bool FieldStartsAt(std::string_view mask, std::size_t at) {
  if (at >= mask.size()) return false;
  switch (mask[at]) {
    case '#':
      return true;
    case '.':
      return IsDigitPosition(mask, at + 1);
    case '+':
      return IsDigitPosition(mask, at + 1) ||
             (at + 1 < mask.size() && mask[at + 1] == '.' && IsDigitPosition(mask, at + 2));
    default:
      return false;
  }
}

// Copies literal bytes from `at` up to the next field start or the end of the
// mask; returns where it stopped.
std::size_t CopyLiteralText(std::string_view mask, std::size_t at, std::string& out) {
  const std::size_t start = at;
  while (at < mask.size() && !FieldStartsAt(mask, at)) ++at;
  out.append(mask.substr(start, at - start));
  return at;
}

std::size_t CountDigitPositions(std::string_view mask, std::size_t& at) {
  const std::size_t start = at;
  while (IsDigitPosition(mask, at)) ++at;
  return at - start;
}

// Reads the field that starts at `at` and moves `at` past it. At the end of
// the mask (a mask without a field) the field has no positions at all.
Field ScanField(std::string_view mask, std::size_t& at) {
  Field field;
  if (at < mask.size() && mask[at] == '+') {
    field.signPosition = true;
    ++at;
  }
  field.before = static_cast<int>(CountDigitPositions(mask, at));
  if (at < mask.size() && mask[at] == '.') {
    field.point = true;
    ++at;
    field.after = static_cast<int>(CountDigitPositions(mask, at));
  }
  return field;
}

// The C library prints a double correctly rounded from its exact value, and
// the widening of a single to double is exact, so "%.17e" rounds the exact
// binary value of the single once, to 18 significant digits.
DigitString ToDigitString(Single magnitude) {
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.17e", static_cast<double>(magnitude));
  DigitString result{};
  int count = 0;
  const char* at = printed;
  for (; *at != '\0' && *at != 'e'; ++at) {
    if (*at >= '0' && *at <= '9' && count < kSignificantDigits) result.digits[count++] = *at;
  }
  result.exponent = (*at == 'e' ? std::atoi(at + 1) : 0) + 1;
  return result;
}

// Keeps the integer digits and `decimals` places of the digit string and
// rounds half away from zero on the next digit; a carry out of the first
// digit adds an integer digit (9.999 to two places is 10.00).
RoundedMagnitude RoundToDecimals(const DigitString& value, int decimals) {
  const int leadingZeros = std::max(-value.exponent, 0);
  const auto digitAt = [&](int index) {
    const int significant = index - leadingZeros;
    return significant >= 0 && significant < kSignificantDigits ? value.digits[significant] : '0';
  };
  RoundedMagnitude rounded{"", std::max(value.exponent, 0)};
  const int kept = rounded.integerDigits + decimals;
  for (int i = 0; i < kept; ++i) rounded.digits += digitAt(i);
  if (digitAt(kept) < '5') return rounded;
  int place = kept - 1;
  for (; place >= 0 && rounded.digits[place] == '9'; --place) rounded.digits[place] = '0';
  if (place >= 0) {
    ++rounded.digits[place];
  } else {
    rounded.digits.insert(rounded.digits.begin(), '1');
    ++rounded.integerDigits;
  }
  return rounded;
}

// The number right-aligned in its field. Integer digits that do not fit widen
// the field to the right behind a "%" mark. A minus without a sign position
// takes an integer position; where there is none to spare (".##", or "#"
// for -5) the same widening gives it one, so such a value shows as "%-.50"
// or "%-5" rather than losing its sign.
void AppendNumber(const Field& field, Single value, std::string& out) {
  const bool negative = value < 0;  // -0.0 is not below zero
  const RoundedMagnitude rounded = RoundToDecimals(ToDigitString(std::fabs(value)), field.after);
  const int minusPositions = negative && !field.signPosition ? 1 : 0;
  const int widening = std::max(rounded.integerDigits - (field.before - minusPositions), 0);
  if (widening > 0) out += '%';
  const int integerPositions = field.before + widening;

  std::string left;
  if (field.signPosition || negative) left += negative ? '-' : '+';
  if (rounded.integerDigits > 0) {
    left.append(rounded.digits, 0, static_cast<std::size_t>(rounded.integerDigits));
  } else if (integerPositions - minusPositions > 0) {
    left += '0';
  }
  const int leftWidth = integerPositions + (field.signPosition ? 1 : 0);
  out.append(static_cast<std::size_t>(leftWidth) - left.size(), ' ');
  out += left;
  if (field.point) out += '.';
  out.append(rounded.digits, static_cast<std::size_t>(rounded.integerDigits));
}

// The program never formats NaN or infinity. They get a defined form all the
// same: "%" (no digits can fit) and "NAN", "INF" or "-INF" ("+INF" in a field
// with a sign position) right-aligned in the field, widened if the word is
// longer than the field.
void AppendNonFinite(const Field& field, Single value, std::string& out) {
  std::string word = std::isnan(value) ? "NAN" : "INF";
  if (std::isinf(value) && (value < 0 || field.signPosition)) word.insert(word.begin(), value < 0 ? '-' : '+');
  out += '%';
  out.append(static_cast<std::size_t>(std::max(field.Width() - static_cast<int>(word.size()), 0)), ' ');
  out += word;
}

}  // namespace

std::vector<std::string> FormatMasked(std::string_view mask, std::initializer_list<Single> values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  std::size_t position = 0;
  for (const Single value : values) {
    std::string text;
    position = CopyLiteralText(mask, position, text);
    const Field field = ScanField(mask, position);
    if (std::isfinite(value)) {
      AppendNumber(field, value, text);
    } else {
      AppendNonFinite(field, value, text);
    }
    position = CopyLiteralText(mask, position, text);
    // Past the last field the mask starts over, literal text included.
    if (position == mask.size()) position = 0;
    texts.push_back(std::move(text));
  }
  return texts;
}

void PutMasked(std::string_view mask, std::initializer_list<Single> values) {
  for (const std::string& text : FormatMasked(mask, values)) PutText(text);
}

}  // namespace pairohm
