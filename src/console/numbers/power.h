// The power operations as the console offers them: the numeric model's
// powers, with a power that has no value ending the program as a misuse.
#pragma once

#include <cstdint>

#include "console/numbers/numeric.h"

namespace pairohm {

// base raised to exponent (TryPower); a negative base with an exponent that
// is not whole is fatal error 5.
Extended Power(Extended base, Extended exponent);

// 10^n for n >= 0 (TryPowerOfTen); an n the table cannot build is fatal
// error 5.
Extended PowerOfTen(std::int32_t n);

}  // namespace pairohm
