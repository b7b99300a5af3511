/*
 * Both wrappers test the optional before reading it, so an empty result goes to FatalError and
 * callers receive a plain Extended.
 */
#include "console/numbers/power.h"

#include <optional>

#include "console/console.h"

namespace pairohm {

Extended Power(Extended base, Extended exponent) {
  const std::optional<Extended> value = TryPower(base, exponent);
  if (!value) FatalError(5);
  return *value;
}

Extended PowerOfTen(std::int32_t n) {
  const std::optional<Extended> value = TryPowerOfTen(n);
  if (!value) FatalError(5);
  return *value;
}

}  // namespace pairohm
