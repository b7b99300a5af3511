/*
 * Turns names, two-byte key values and typed text into key presses, and turns bytes or key values
 * into readable text for failure messages. One table, built on first use, backs the lookups:
 * KeyNamed searches it by name, and Key throws where KeyNamed finds nothing. NamedKeys tries the
 * name first, then the two-byte form, then single bytes; Keys runs it and keeps just the values.
 */
#include "support/keys.h"

#include <stdexcept>

namespace pairohm {

namespace {

const std::vector<NamedKey>& Table() {
  static const std::vector<NamedKey> table = [] {
    std::vector<NamedKey> keys = {
        {"Space", CharKey(' ')},
        {"Enter", CharKey('\r')},
        {"BSpace", CharKey(8)},
        {"Escape", CharKey(27)},
        {"Tab", CharKey(9)},
        {"S-F10", ExtendedKey(scan::kShiftF1 + 9)},
        {"C-F10", ExtendedKey(scan::kCtrlF1 + 9)},
        {"M-F10", ExtendedKey(scan::kAltF1 + 9)},
        {"F11", ExtendedKey(scan::kF11)},
        {"F12", ExtendedKey(scan::kF12)},
        {"Up", ExtendedKey(scan::kUp)},
        {"Down", ExtendedKey(scan::kDown)},
        {"Left", ExtendedKey(scan::kLeft)},
        {"Right", ExtendedKey(scan::kRight)},
        {"Home", ExtendedKey(scan::kHome)},
        {"End", ExtendedKey(scan::kEnd)},
        {"PPage", ExtendedKey(scan::kPageUp)},
        {"NPage", ExtendedKey(scan::kPageDown)},
        {"IC", ExtendedKey(scan::kInsert)},
        {"DC", ExtendedKey(scan::kDelete)},
    };
    // F1 to F10 run consecutively from kF1, so F10 is kF1 + 9; F11 and F12 have constants of their
    // own above.
    for (int f = 1; f <= 10; ++f) keys.push_back({"F" + std::to_string(f), ExtendedKey(scan::kF1 + f - 1)});
    return keys;
  }();
  return table;
}

}  // namespace

std::optional<KeyValue> KeyNamed(std::string_view name) {
  for (const NamedKey& key : Table()) {
    if (key.name == name) return key.value;
  }
  return std::nullopt;
}

KeyValue Key(std::string_view name) {
  const std::optional<KeyValue> key = KeyNamed(name);
  if (!key) throw std::invalid_argument("no key is named " + std::string(name));
  return *key;
}

std::vector<NamedKey> NamedKeys(std::initializer_list<std::string_view> parts) {
  std::vector<NamedKey> keys;
  for (std::string_view part : parts) {
    if (const std::optional<KeyValue> key = KeyNamed(part)) {
      keys.push_back({std::string(part), *key});
    } else if (part.size() == 2 && part[0] == '\0') {
      // Stays empty when the table has no such value; the press still carries its value.
      std::string name;
      for (const NamedKey& named : Table()) {
        if (named.value == part) name = named.name;
      }
      keys.push_back({name, KeyValue(part)});
    } else {
      // A misspelt name ends up here without an error: "F13" becomes the presses F, 1 and 3. An
      // empty part gives no press.
      for (char c : part) keys.push_back({std::string(1, c), CharKey(static_cast<unsigned char>(c))});
    }
  }
  return keys;
}

std::vector<KeyValue> Keys(std::initializer_list<std::string_view> parts) {
  std::vector<KeyValue> values;
  for (NamedKey& key : NamedKeys(parts)) values.push_back(std::move(key.value));
  return values;
}

std::string ShowBytes(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    // Unsigned, or bytes from 0x80 up could be negative and index outside the digits. 0x9B gives 9
    // and 11, shown as \x9b; a space shows as \x20, since spaces separate the bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      shown += "ESC ";
    } else if (b >= 0x21 && b < 0x7F) {
      shown += c;
      shown += ' ';
    } else {
      shown += "\\x";
      shown += "0123456789abcdef"[b / 16];
      shown += "0123456789abcdef"[b % 16];
      shown += ' ';
    }
  }
  return shown;
}

std::string ShowKeys(const std::vector<KeyValue>& keys) {
  std::string shown;
  for (const auto& key : keys) {
    shown += '{';
    for (std::size_t i = 0; i < key.size(); ++i) {
      if (i > 0) shown += ',';
      shown += std::to_string(static_cast<unsigned char>(key[i]));
    }
    shown += "} ";
  }
  return shown;
}

}  // namespace pairohm
