// The keys the tests press, named as tmux names them, so that one list of
// presses drives the virtual terminal and the real program in tmux alike.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace pairohm {

// A press: the name tmux's send-keys takes, and the key value the program
// reads for it.
struct NamedKey {
  std::string name;
  KeyValue value;
};

// The key of a name in the table: "Space", "Enter", "BSpace", "Escape",
// "Tab", "F1" to "F12", "S-F10", "C-F10", "M-F10", "Up", "Down", "Left",
// "Right", "Home", "End", "PPage", "NPage", "IC", "DC"; nothing for any other
// text.
std::optional<KeyValue> KeyNamed(std::string_view name);

// The key of a name in the table; a name not in it is a fault of the test
// (std::invalid_argument).
KeyValue Key(std::string_view name);

// Presses in order: a part that is a name in the table is that key, a part
// that is a two-byte key value (0, scan code) is that key, and any other part
// is typed, one press a byte, each byte named by itself.
std::vector<NamedKey> NamedKeys(std::initializer_list<std::string_view> parts);
std::vector<KeyValue> Keys(std::initializer_list<std::string_view> parts);

// "ESC [ 2 1 ~" rather than raw bytes, for failure messages.
std::string ShowBytes(std::string_view bytes);

// "{0,68} {97}": each key as its byte values.
std::string ShowKeys(const std::vector<KeyValue>& keys);

}  // namespace pairohm
