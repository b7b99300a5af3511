// Numbers rendered through masks: a run of "#" (with an optional "." and an
// optional leading "+") is a number field; everything else is literal text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/numbers/numeric.h"

namespace pairohm {

// One value text per value, in order: the literal text up to and including
// the value's field, the number right-aligned in it (halves rounded away
// from zero, "%" in front of a number that does not fit), and the literal
// text after it up to the next field. Extra values start the mask over.
// The mask is code page 437 bytes.
std::vector<std::string> FormatMasked(std::string_view mask, std::initializer_list<Single> values);

// Writes each value text of FormatMasked with its own PutText, leaving the
// line open.
void PutMasked(std::string_view mask, std::initializer_list<Single> values);

}  // namespace pairohm
