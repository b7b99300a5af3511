#include "web/web_keys.h"

#include <optional>
#include <string>

#include "console/keyboard.h"
#include "console/pc_keys.h"
#include "console/utf8.h"

namespace pairohm {
namespace {

// The page's modifier bits are the console's, and Meta beside them.
using held::kAlt;
using held::kCtrl;
using held::kShift;
constexpr int kMeta = 8;

// The browser's names of the keys told by name.
struct NamedKey {
  std::string_view name;
  PcKey key;
};
constexpr NamedKey kNamedKeys[] = {
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"PageUp", PcKey::kPageUp},
    {"PageDown", PcKey::kPageDown},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"Tab", PcKey::kTab},
    {"Enter", PcKey::kEnter},
    {"Backspace", PcKey::kBackspace},
    {"Escape", PcKey::kEscape},
};

std::optional<PcKey> NamedPcKey(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  return std::nullopt;
}

bool IsFunctionKey(PcKey key) { return key >= PcKey::kF1 && key <= PcKey::kF12; }

// The one code point of a text, or nothing when it has more or none (a
// name such as "Shift" or "Dead").
std::optional<char32_t> OnlyCharacter(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const Utf8Read read = ReadUtf8(utf8);
  if (read.kind != Utf8Read::kChar || read.length != utf8.size()) return std::nullopt;
  return read.codePoint;
}

// A carriage return typed as text and the line feed after it are one line
// end, as a pasted Windows line is.
bool lastTypedWasReturn = false;

BrowserKeyResult Note(const KeyValue& value) {
  return NoteKeyPress(value) ? BrowserKeyResult::kNoted : BrowserKeyResult::kDropped;
}

}  // namespace

BrowserKeyResult NoteBrowserKey(const BrowserKey& key) {
  const bool typedText = key.code.empty();
  const bool afterReturn = lastTypedWasReturn;
  lastTypedWasReturn = false;
  const int modifiers = key.held & (kShift | kAlt | kCtrl | kMeta);
  // Ctrl+Break (Ctrl+Pause, which some browsers call Cancel), no Shift and
  // no Alt, is the break key; so is Ctrl+C, as a terminal's interrupt
  // character is, while nothing is selected (then it copies).
  if (modifiers == kCtrl && (key.code == "Pause" || key.key == "Pause" || key.key == "Cancel")) {
    NoteBreakRequest();
    return BrowserKeyResult::kNoted;
  }
  if (modifiers == kCtrl && (key.key == "c" || key.key == "C")) {
    if (key.textSelected) return BrowserKeyResult::kBrowsers;
    NoteBreakRequest();
    return BrowserKeyResult::kNoted;
  }
  if (const auto named = NamedPcKey(key.key)) {
    // Meta with a key is the system's or the browser's, except with a
    // function key, which has no other use in the page.
    if ((modifiers & kMeta) && !IsFunctionKey(*named)) return BrowserKeyResult::kBrowsers;
    return Note(PcKeyValue(*named, modifiers));
  }
  const auto character = OnlyCharacter(key.key);
  if (!character) return BrowserKeyResult::kBrowsers;
  if (typedText) {
    lastTypedWasReturn = *character == '\r';
    if (afterReturn && *character == '\n') return BrowserKeyResult::kNoted;
    const auto value = TypedKeyValue(*character);
    return value ? Note(*value) : BrowserKeyResult::kNoted;
  }
  // Ctrl with a character stays the browser's (Ctrl+V pastes, Ctrl+P
  // prints, Ctrl+F finds), and so does Meta with one; Ctrl with Alt is
  // AltGr on many layouts, which types the character the event names.
  if (modifiers & kMeta) return BrowserKeyResult::kBrowsers;
  if ((modifiers & kCtrl) && !(modifiers & kAlt)) return BrowserKeyResult::kBrowsers;
  const auto value = TypedKeyValue(*character, (modifiers & kAlt) && !(modifiers & kCtrl));
  return value ? Note(*value) : BrowserKeyResult::kBrowsers;
}

}  // namespace pairohm
