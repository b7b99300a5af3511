// The software extended format against the x87 unit on any operands: the
// input is two 80-bit numbers (significand, then sign and exponent, little
// endian) and an operation; every result must be the unit's, bit for bit
// (any NaN counts as any other). Runs where the x87 unit is there.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/numbers/numeric.h"

namespace {

using pairohm::Extended;

Extended Read(const std::uint8_t* at) {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, at, 8);
  std::memcpy(&signAndExponent, at + 8, 2);
  return Extended::FromParts((signAndExponent & 0x8000) != 0, signAndExponent & 0x7FFF, significand);
}

long double Hardware(const std::uint8_t* at) {
  long double value = 0;
  std::memcpy(&value, at, 10);
  return value;
}

bool Same(Extended software, long double hardware) {
  if (hardware != hardware) return pairohm::IsNaN(software);
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, &hardware, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&hardware) + 8, 2);
  return software.Significand() == significand &&
         ((software.IsNegative() ? 0x8000 : 0) | software.BiasedExponent()) == signAndExponent;
}

// The x87 unit takes an exponent without the integer bit (an unnormal) as
// an invalid operand; the program never makes one.
bool Unnormal(Extended x) { return x.BiasedExponent() != 0 && (x.Significand() & Extended::kIntegerBit) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 21) return 0;
  const Extended a = Read(data), b = Read(data + 10);
  const long double x = Hardware(data), y = Hardware(data + 10);
  if (Unnormal(a) || Unnormal(b)) return 0;
  bool same = true;
  switch (data[20] % 6) {
    case 0:
      same = Same(a + b, x + y);
      break;
    case 1:
      same = Same(a - b, x - y);
      break;
    case 2:
      same = Same(a * b, x * y);
      break;
    case 3:
      same = Same(a / b, x / y);
      break;
    case 4: {
      const float stored = pairohm::Store(a), expected = static_cast<float>(x);
      same = (stored != stored && expected != expected) || std::memcmp(&stored, &expected, sizeof stored) == 0;
      break;
    }
    default:
      same = (a < b) == (x < y) && (a == b) == (x == y) && (a <= b) == (x <= y);
      break;
  }
  if (!same) __builtin_trap();
  return 0;
}
