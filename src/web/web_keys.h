// The browser's keys as the PC keys they are: a key event (its `key` and
// `code` names and the modifiers held) or a typed character, told apart and
// handed to the console's key table; the PC's values themselves come from
// there (console/pc_keys.h). The page's own choices live here too: which
// keys stay the browser's, and Ctrl+C as the break key.
#pragma once

#include <string_view>

namespace pairohm {

struct BrowserKey {
  std::string_view key;   // the event's `key`: "F10", "ArrowLeft", "a", "Ω"
  std::string_view code;  // the event's `code` ("KeyA"); empty for a character typed as text
  int held = 0;           // 1 Shift, 2 Alt, 4 Ctrl, 8 Meta
  bool textSelected = false;
};

enum class BrowserKeyResult { kBrowsers, kNoted, kDropped };

// Notes the key (or the break key) for the program, or says that it is the
// browser's; kDropped when the keyboard queue is full.
BrowserKeyResult NoteBrowserKey(const BrowserKey& key);

}  // namespace pairohm
