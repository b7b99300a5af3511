// FormatMasked on any mask bytes and any single bit patterns (NaN, infinity,
// denormals, the largest values): it must end, stay in bounds and give one
// value text per value.
//
// Input: the first byte sets the mask length (up to 64), the mask bytes
// follow, and the rest is read as singles, formatted in calls of up to
// kMaxValues values so that masks start over within a call.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/numbers/masks.h"

namespace {

using pairohm::Single;

constexpr std::size_t kMaxMaskLength = 64;
constexpr std::size_t kMaxValues = 8;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t maskLength = std::min<std::size_t>(data[0] % (kMaxMaskLength + 1), size - 1);
  // A copy of exactly the mask's length, so that a read past its end is
  // caught even when more input follows it.
  const std::string mask(reinterpret_cast<const char*>(data + 1), maskLength);

  std::vector<Single> values((size - 1 - maskLength) / sizeof(Single));
  if (!values.empty()) std::memcpy(values.data(), data + 1 + maskLength, values.size() * sizeof(Single));

  for (std::size_t first = 0; first < values.size(); first += kMaxValues) {
    const std::size_t count = std::min(kMaxValues, values.size() - first);
    const std::vector<std::string> texts = kFormatCalls[count - 1](mask, values.data() + first);
    if (texts.size() != count) __builtin_trap();
    // A value text holds mask text and one field; the field grows by at most
    // the 39 integer digits of the largest single, a minus and the "%".
    for (const std::string& text : texts) {
      if (text.size() > mask.size() + 42) __builtin_trap();
    }
  }
  return 0;
}
