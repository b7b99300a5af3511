// Text to numbers, as the console reads them.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/numbers/numeric.h"

namespace pairohm {

struct ParsedNumber {
  Extended value = 0;
  bool isNumber = false;  // false: no number was read (or a limit was hit)
  std::size_t end = 0;    // offset of the first character not part of it
  // The digits of a number were read, but it lies past a limit of the
  // reading (the decimal exponent's, 64 bits for a radix number): isNumber
  // is false, and the value is the one the limit gives.
  bool limitHit = false;
};

// Reads as much of the text as forms a number: a decimal number with an
// optional sign and exponent (E, e, D or d), or a radix number after "&".
// The value is correctly rounded to extended for up to 18 significant digits.
ParsedNumber ParseNumber(std::string_view text);

// Rounds an entered number to single precision for a program variable. An
// entry beyond the single range gives a value outside every range the
// program asks for, with its sign.
Single StoreEntered(Extended value);

// The next item of the built-in series text. Reading past its end is fatal
// error 4; an item that is not a number is fatal error 2.
Extended NextSeriesNumber();

// The series text and the read position, for tests that bring their own.
void SetSeriesText(std::string_view text);

}  // namespace pairohm
