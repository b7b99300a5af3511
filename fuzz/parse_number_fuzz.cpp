// ParseNumber on any bytes: it must end inside the text, give a value that is
// never NaN, and read the same number from the text cut at its end, since
// nothing after the end may take part in it. The store of the result must be
// defined whatever the value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/numbers/number_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pairohm::ParsedNumber number = pairohm::ParseNumber(text);
  if (number.end > size) __builtin_trap();
  if (pairohm::IsNaN(number.value)) __builtin_trap();

  const pairohm::ParsedNumber prefix = pairohm::ParseNumber(text.substr(0, number.end));
  if (prefix.end != number.end || prefix.isNumber != number.isNumber) __builtin_trap();
  if (prefix.value != number.value || pairohm::SignBit(prefix.value) != pairohm::SignBit(number.value))
    __builtin_trap();

  (void)pairohm::StoreEntered(number.value);
  return 0;
}
