// What tells terminals apart, asked of the terminal or its environment: the
// start's question whether it shows UTF-8, rxvt and its cursor colour, and
// F10 as terminals send it with any modifier. Stateless.
#pragma once

#include <string>

#include "console/keyboard.h"

namespace pairohm {

// Whether the terminal on `in` and `out` shows UTF-8, asked of the terminal
// itself; what was typed meanwhile is appended to `typedAhead`.
bool ShowsUtf8(int in, int out, std::string& typedAhead);

// Whether TERM names an rxvt.
bool IsRxvt(const char* term);

// What gives an rxvt its user's cursor colour back: OSC 112, and, since
// rxvt-unicode ignores that and cannot be asked for its colours, the
// foreground colour it draws its cursor in when none is set, where it tells
// it as the palette index that starts COLORFGBG ("0;default;15"). A
// cursorColor of the user's own is then lost; an invisible cursor would be
// worse.
std::string UsersCursorColour(const char* colorfgbg);

// F10 with or without Shift, Ctrl or Alt.
bool IsF10(const KeyValue& key);

}  // namespace pairohm
