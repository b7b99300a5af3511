// The bytes real terminals send for each key, with the PC key each must
// give: xterm and its kin (VTE, tmux), the VT220, rxvt and the Linux
// console; F1-F12, the shifted function keys and those with Ctrl and Alt,
// the cursor and editing keys with their modifiers, the application keypad,
// Alt with a letter or digit, and the character and control keys. The key
// decoder's unit test and its fuzz target both read it.
#pragma once

#include <string>
#include <vector>

#include "console/keyboard.h"

namespace pairohm::testing_support {

struct KeyEncoding {
  std::string name;   // "xterm Ctrl+F10", for failure messages
  std::string bytes;  // as the terminal sends them
  KeyValue key;       // the PC key they are
};

// Every encoding is one whole key: any two of them one after the other are
// those two keys. A lone ESC, which needs its timeout, is not among them.
const std::vector<KeyEncoding>& TerminalKeyEncodings();

}  // namespace pairohm::testing_support
