// ParseNumber on any bytes, against the tests' exact reader
// (tests/support/exact_reader.h), which reads the same number pattern with
// big-integer arithmetic and rounds once: the number must end where the
// reader's pattern ends, be a number exactly when the reader's is, and give
// the reader's value: exactly where the conversion rounds once (a radix
// text; at most 18 significant digits with |k| <= 27), within a few units
// where it forms its power of ten in several rounded products (more digits,
// larger powers), or 0 where that power lies beyond the extended range. Its
// stored single must be the value rounded to single, and the reader's single
// wherever those units cannot move it; over- and underflow included. And
// the number read from the text cut at its end must be the same, since
// nothing after the end may take part in it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/numbers/number_parse.h"
#include "support/exact_reader.h"

namespace {

pairohm::testing_support::ExtendedBits BitsOf(pairohm::Extended value) {
  return {value.IsNegative(), value.BiasedExponent(), value.Significand()};
}

std::uint32_t BitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pairohm::ParsedNumber number = pairohm::ParseNumber(text);
  if (number.end > size) __builtin_trap();
  if (pairohm::IsNaN(number.value)) __builtin_trap();

  const auto reading = pairohm::testing_support::ReadExactly(text);
  if (number.isNumber != reading.isNumber) __builtin_trap();
  if ((!reading.radix || reading.isNumber) && number.end != reading.end) __builtin_trap();
  const float stored = pairohm::StoreEntered(number.value);
  if (!pairohm::testing_support::ReadingDifference(text, BitsOf(number.value), BitsOf(stored)).empty())
    __builtin_trap();

  const pairohm::ParsedNumber prefix = pairohm::ParseNumber(text.substr(0, number.end));
  if (prefix.end != number.end || prefix.isNumber != number.isNumber) __builtin_trap();
  if (prefix.value != number.value || pairohm::SignBit(prefix.value) != pairohm::SignBit(number.value))
    __builtin_trap();
  return 0;
}
