/*
 * Asks infocmp which bytes a terminal's keys send and pairs each string with the PC key its
 * capability name stands for. TerminfoKeysOf runs the whole path for one terminal: fetch the
 * listing, pick out the key capabilities, unescape the value, work out the named key, then apply
 * the exceptions in kNotFollowed. IsKeyCapability has to accept a name before NamedKey sees it,
 * because NamedKey looks names up without a fallback. TerminfoKeyEncodings does this for the
 * terminals in use and keeps the strings that have no exception.
 */
#include "support/terminfo_keys.h"

#include <map>
#include <stdexcept>

#include "support/command_output.h"
#include "support/pc_codes.h"

namespace pairohm::testing_support {

// The numbering matters from kf13 up: kf13 is Shift+F1 under kXterm but Shift+F3 under kVt220. A
// wrong entry here gives wrong expected keys, not an error, as long as the number names a key in
// both.
const std::vector<TerminfoTerminal> kTerminalsInUse = {
    {"xterm", FunctionKeyNumbering::kXterm},
    {"xterm-256color", FunctionKeyNumbering::kXterm},
    {"rxvt-unicode-256color", FunctionKeyNumbering::kVt220},
    {"screen", FunctionKeyNumbering::kVt220},
    {"tmux-256color", FunctionKeyNumbering::kXterm},
    {"linux", FunctionKeyNumbering::kVt220},
    {"vt220", FunctionKeyNumbering::kVt220},
    {"st-256color", FunctionKeyNumbering::kXterm},
    {"alacritty", FunctionKeyNumbering::kXterm},
    {"xterm-kitty", FunctionKeyNumbering::kXterm},
    {"putty", FunctionKeyNumbering::kVt220},
    {"konsole", FunctionKeyNumbering::kXterm},
    {"gnome-256color", FunctionKeyNumbering::kXterm},
    {"foot", FunctionKeyNumbering::kXterm},
};

// TerminfoKeyEncodings does not walk this list, so these terminals' strings do not become
// encodings; TerminfoKeysOf still accepts them.
const std::vector<TerminfoTerminal> kTerminalsNotFollowed = {
    {"vt100", FunctionKeyNumbering::kVt220},
    {"mach", FunctionKeyNumbering::kVt220},
    {"sun", FunctionKeyNumbering::kVt220},
};

namespace {

using namespace pc_codes;  // the PC's codes, by their names

// The cursor pad by terminfo's names of its keys.
const std::map<std::string, PcCodes> kCursorPad = {
    {"UP", kUp},   {"DN", kDown},    {"LFT", kLeft},     {"RIT", kRight}, {"HOM", kHome},
    {"END", kEnd}, {"PRV", kPageUp}, {"NXT", kPageDown}, {"IC", kInsert}, {"DC", kDelete},
};

// The standard capabilities of those keys, unmodified.
const std::map<std::string, std::string> kStandardCursorPad = {
    {"kcuu1", "UP"}, {"kcud1", "DN"}, {"kcub1", "LFT"}, {"kcuf1", "RIT"}, {"khome", "HOM"},
    {"kend", "END"}, {"kpp", "PRV"},  {"knp", "NXT"},   {"kich1", "IC"},  {"kdch1", "DC"},
};

// xterm's modifier suffix: the number less one is the modifier bits (Shift
// 1, Alt 2, Ctrl 4, Meta 8, taken as Alt); no suffix on kLFT and its kin
// means Shift.
int HeldBySuffix(int suffix) {
  // The low three bits pass straight through, which works only while kShift, kAlt and kCtrl have
  // xterm's values 1, 2 and 4. Suffix 6 gives bits 5, Ctrl+Shift; suffix 9 gives bits 8, which
  // becomes Alt.
  const int bits = suffix - 1;
  return (bits & (kShift | kAlt | kCtrl)) | ((bits & 8) ? kAlt : 0);
}

// kfN by the terminal's numbering; nothing where the numbering names no key.
std::optional<KeyValue> FunctionKeyNamed(int n, FunctionKeyNumbering numbering) {
  // The first twelve keys are the same in both numberings.
  if (n >= 1 && n <= 12) return Resolve(FunctionKey(n), 0);
  if (numbering == FunctionKeyNumbering::kXterm) {
    constexpr int kHeldByGroup[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    // The limit of 72 is six groups of twelve, so the group index below stays within kHeldByGroup.
    if (n < 1 || n > 72) return std::nullopt;
    // For kf30, 29 % 12 + 1 is 6 and 29 / 12 is 2, so the key is Ctrl+F6.
    return Resolve(FunctionKey((n - 1) % 12 + 1), kHeldByGroup[(n - 1) / 12]);
  }
  // kf13 becomes Shift+F3 and kf20 Shift+F10; higher numbers name no key here.
  if (n >= 13 && n <= 20) return Resolve(FunctionKey(n - 10), kShift);
  return std::nullopt;
}

bool IsKeyCapability(const std::string& name) {
  if (name == "kbs" || name == "kcbt" || kStandardCursorPad.count(name)) return true;
  // kf0 (the VT100's and PuTTY's keypad 0) names no key of the PC.
  if (name.size() > 2 && name.rfind("kf", 0) == 0)
    return name != "kf0" && name.find_first_not_of("0123456789", 2) == std::string::npos;
  if (name.size() < 3 || name[0] != 'k') return false;
  const std::size_t digits = name.find_first_of("0123456789");
  // The name is cut between the 'k' and the first digit: in kLFT5 the digit is at 4, so the three
  // characters LFT are looked up. The map's names are upper case, so kend is not matched here but
  // through kStandardCursorPad above.
  return kCursorPad.count(name.substr(1, digits == std::string::npos ? std::string::npos : digits - 1)) > 0;
}

// The PC key a capability's name says; nothing for a name that says none.
std::optional<KeyValue> NamedKey(const std::string& name, FunctionKeyNumbering numbering) {
  if (name == "kbs") return CharKey(8);
  if (name == "kcbt") return ExtendedKey(15);  // Shift+Tab
  // Each value in kStandardCursorPad must also be a key of kCursorPad, or at() throws.
  if (const auto standard = kStandardCursorPad.find(name); standard != kStandardCursorPad.end())
    return Resolve(kCursorPad.at(standard->second), 0);
  if (name.rfind("kf", 0) == 0) return FunctionKeyNamed(std::stoi(name.substr(2)), numbering);
  const std::size_t digits = name.find_first_of("0123456789");
  const std::string base = name.substr(1, digits == std::string::npos ? std::string::npos : digits - 1);
  // kLFT has no digits and means Shift+Left; kLFT5 has suffix 5, which gives Ctrl+Left.
  const int held = digits == std::string::npos ? kShift : HeldBySuffix(std::stoi(name.substr(digits)));
  return Resolve(kCursorPad.at(base), held);
}

// The strings the decoder deliberately reads otherwise than their names say.
struct NotFollowed {
  const char* terminal;
  const char* capability;
  const char* why;
  std::optional<KeyValue> decoded;
};

constexpr const char* kVt100Keypad =
    "the VT100 has no F5-F10: terminfo gives them the application keypad's keys, and those bytes are "
    "the keypad's (xterm and PuTTY send them for it), so they type the keypad's character";
constexpr const char* kMachForm = "the Mach console's own form, sent by no terminal in use; no key of theirs has it";
constexpr const char* kSunForm = "Sun's numbered form ESC [ n z, sent by no terminal in use";

// An entry here also keeps the string out of TerminfoKeyEncodings, so linux kcbt is left out
// although linux is a terminal in use. An entry may also cover a name that stands for no PC key,
// which would otherwise make TerminfoKeysOf throw.
const std::vector<NotFollowed> kNotFollowed = {
    {"vt100", "kf5", kVt100Keypad, CharKey('4')},
    {"vt100", "kf6", kVt100Keypad, CharKey('5')},
    {"vt100", "kf7", kVt100Keypad, CharKey('6')},
    {"vt100", "kf8", kVt100Keypad, CharKey(',')},
    {"vt100", "kf9", kVt100Keypad, CharKey('7')},
    {"vt100", "kf10", kVt100Keypad, CharKey('8')},
    {"mach", "kf5", kMachForm, std::nullopt},
    {"mach", "kf6", kMachForm, std::nullopt},
    {"mach", "kf7", kMachForm, std::nullopt},
    {"mach", "kf8", kMachForm, std::nullopt},
    {"mach", "kf9", kMachForm, std::nullopt},
    {"mach", "kf10", kMachForm, std::nullopt},
    {"mach", "kdch1", kMachForm, std::nullopt},
    {"mach", "kend", kMachForm, std::nullopt},
    {"mach", "kich1", kMachForm, std::nullopt},
    {"mach", "knp", kMachForm, std::nullopt},
    {"mach", "kpp", kMachForm, std::nullopt},
    {"linux", "kcbt",
     "ESC Tab is Alt with Tab, as the Linux console and every other terminal send it (the console's own "
     "keymap sends Tab for Shift+Tab): the Tab it carries",
     CharKey('\t')},
    {"sun", "kf1", kSunForm, std::nullopt},
    {"sun", "kf2", kSunForm, std::nullopt},
    {"sun", "kf3", kSunForm, std::nullopt},
    {"sun", "kf4", kSunForm, std::nullopt},
    {"sun", "kf5", kSunForm, std::nullopt},
    {"sun", "kf6", kSunForm, std::nullopt},
    {"sun", "kf7", kSunForm, std::nullopt},
    {"sun", "kf8", kSunForm, std::nullopt},
    {"sun", "kf9", kSunForm, std::nullopt},
    {"sun", "kf10", kSunForm, std::nullopt},
    {"sun", "kf11", kSunForm, std::nullopt},
    {"sun", "kf12", kSunForm, std::nullopt},
    {"sun", "kend", kSunForm, std::nullopt},
    {"sun", "khome", kSunForm, std::nullopt},
    {"sun", "knp", kSunForm, std::nullopt},
    {"sun", "kpp", kSunForm, std::nullopt},
    {"sun", "kich1", kSunForm, std::nullopt},
    {"sun", "kdch1", "DEL, which Sun sends for Delete, is Backspace: most terminals send it for Backspace", CharKey(8)},
};

std::string Infocmp(const std::string& terminal) {
  // The option -1 puts one capability on a line, which the parser in TerminfoKeysOf depends on,
  // and -x adds the extended names such as kLFT5.
  const std::string command = "infocmp -1 -x '" + terminal + "' 2>/dev/null";
  const std::string text = CommandOutput(command);
  // Errors are discarded, so a failure is recognised by output without a single line end.
  if (text.find('\n') == std::string::npos)
    throw std::runtime_error("infocmp cannot describe " + terminal + " (ncurses-term, foot-terminfo, kitty-terminfo)");
  return text;
}

}  // namespace

std::string TerminfoUnescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // ^H gives 0x48 & 0x1F, which is 8; ^? is the exception and gives DEL. A '^' or backslash at
    // the very end has nothing to escape and is copied as it stands.
    if (c == '^' && i + 1 < value.size()) {
      const char next = value[++i];
      out += next == '?' ? '\x7f' : static_cast<char>(next & 0x1F);
    } else if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      switch (next) {
        case 'E':
        case 'e':
          out += '\x1b';
          break;
        case 'n':
        case 'l':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 's':
          out += ' ';
          break;
        default:
          if (next >= '0' && next <= '7') {
            int code = next - '0';
            // Takes at most two more octal digits, three in all, so a digit after them stays
            // ordinary text: \072 gives 58, the colon.
            for (int k = 0; k < 2 && i + 1 < value.size() && value[i + 1] >= '0' && value[i + 1] <= '7'; ++k)
              code = code * 8 + (value[++i] - '0');
            out += static_cast<char>(code == 0 ? 0x80 : code);  // \0 stands for a NUL, sent as \200
          } else {
            out += next;  // \\ \^ \, \:
          }
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<TerminfoKey> TerminfoKeysOf(const TerminfoTerminal& terminal) {
  const std::string text = Infocmp(terminal.name);
  std::vector<TerminfoKey> keys;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // "\tkf10=\E[21~," : a string capability, one a line.
    const std::size_t equals = line.find('=');
    // Skips the heading lines, which do not start with a tab, and the boolean and numeric
    // capabilities, which have no '='.
    if (line.empty() || line[0] != '\t' || equals == std::string::npos || line.back() != ',') continue;
    const std::string name = line.substr(1, equals - 1);
    if (!IsKeyCapability(name)) continue;
    // The value's length leaves out the '=' and the closing comma: the kf10 line above has 13
    // characters with '=' at 5, so 13 - 5 - 2 gives the 6 characters of \E[21~.
    TerminfoKey key{terminal.name,
                    name,
                    TerminfoUnescape(line.substr(equals + 1, line.size() - equals - 2)),
                    NamedKey(name, terminal.numbering),
                    "",
                    std::nullopt};
    for (const NotFollowed& rule : kNotFollowed) {
      if (key.terminal == rule.terminal && name == rule.capability) {
        key.unsupported = rule.why;
        key.decoded = rule.decoded;
      }
    }
    // This comes after the exceptions, so a nameless key passes if it has one. Otherwise a name
    // such as kf21 under kVt220 stops the run instead of being dropped quietly.
    if (!key.named && key.unsupported.empty())
      throw std::runtime_error(key.terminal + " " + name + ": no PC key is expected for it");
    if (key.unsupported.empty()) key.decoded = key.named;
    keys.push_back(key);
  }
  return keys;
}

std::vector<KeyEncoding> TerminfoKeyEncodings() {
  std::vector<KeyEncoding> encodings;
  for (const TerminfoTerminal& terminal : kTerminalsInUse) {
    for (const TerminfoKey& key : TerminfoKeysOf(terminal)) {
      // Dereferencing named relies on TerminfoKeysOf, which throws for a key with neither a name
      // nor an exception.
      if (key.unsupported.empty()) encodings.push_back({key.terminal + " " + key.capability, key.bytes, *key.named});
    }
  }
  return encodings;
}

}  // namespace pairohm::testing_support
