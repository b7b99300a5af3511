#include "support/key_encodings.h"

#include <string_view>

#include "support/pc_codes.h"

namespace pairohm::testing_support {

namespace {

const std::string kEsc = "\x1b";
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

using namespace pc_codes;  // the PC's codes, by their names

std::string HeldName(int held) {
  std::string name;
  if (held & kCtrl) name += "Ctrl+";
  if (held & kAlt) name += "Alt+";
  if (held & kMeta) name += "Meta+";
  if (held & kShift) name += "Shift+";
  return name;
}

std::string FunctionKeyName(int f) { return "F" + std::to_string(f); }

class Table {
 public:
  void Add(std::string terminal, std::string keyName, std::string bytes, KeyValue key) {
    entries_.push_back({std::move(terminal) + " " + std::move(keyName), std::move(bytes), std::move(key)});
  }

  // xterm's modifier parameter, 1 + the bits held (2-16).
  void AddWithModifiers(const std::string& terminal, const std::string& keyName, const PcCodes& codes,
                        const std::string& before, const std::string& after) {
    for (int held = 1; held <= 15; ++held)
      Add(terminal, HeldName(held) + keyName, before + std::to_string(held + 1) + after, Resolve(codes, held));
  }

  // rxvt's finals: "~" alone, "$" Shift, "^" Ctrl, "@" Ctrl+Shift; Alt as
  // an ESC in front of any of them. F1-F10 have only "~" and "^": with Shift
  // they are other numbers.
  void AddRxvtNumbered(const std::string& keyName, const PcCodes& codes, int number, bool shiftFinals) {
    const struct {
      char final;
      int held;
    } finals[] = {{'~', 0}, {'^', kCtrl}, {'$', kShift}, {'@', kCtrl | kShift}};
    for (const auto& f : finals) {
      if (!shiftFinals && (f.held & kShift)) continue;
      const std::string bytes = kCsi + std::to_string(number) + f.final;
      Add("rxvt", HeldName(f.held) + keyName, bytes, Resolve(codes, f.held));
      Add("rxvt", "Alt+" + HeldName(f.held) + keyName, kEsc + bytes, Resolve(codes, f.held | kAlt));
    }
  }

  std::vector<KeyEncoding> entries_;
};

// The VT220's numbers of F1-F12 and of F13-F20 ("ESC [ n ~").
int NumberOfFunctionKey(int f) {
  constexpr int numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  return numbers[f - 1];
}

PcCodes FunctionKeyCodes(int f) {
  if (f == 11) return kF11;
  if (f == 12) return kF12;
  return FunctionKey(f);
}

void AddXtermFamily(Table& t) {
  const std::string xterm = "xterm";
  // F1-F4 in SS3 form, with modifiers in CSI form and in older xterms' SS3 form.
  for (int f = 1; f <= 4; ++f) {
    const std::string final(1, static_cast<char>('P' + f - 1));
    t.Add(xterm, FunctionKeyName(f), kSs3 + final, Resolve(FunctionKey(f), 0));
    t.AddWithModifiers(xterm, FunctionKeyName(f), FunctionKey(f), kCsi + "1;", final);
    t.AddWithModifiers("old xterm", FunctionKeyName(f), FunctionKey(f), kSs3, final);
  }
  for (int f = 5; f <= 12; ++f) {
    const std::string number = std::to_string(NumberOfFunctionKey(f));
    t.Add(xterm, FunctionKeyName(f), kCsi + number + "~", Resolve(FunctionKeyCodes(f), 0));
    t.AddWithModifiers(xterm, FunctionKeyName(f), FunctionKeyCodes(f), kCsi + number + ";", "~");
  }
  // Cursor keys, normal (CSI) and application (SS3) mode; Home and End too.
  const struct {
    PcCodes codes;
    char final;
  } cursor[] = {{kUp, 'A'}, {kDown, 'B'}, {kRight, 'C'}, {kLeft, 'D'}, {kHome, 'H'}, {kEnd, 'F'}};
  for (const auto& c : cursor) {
    const std::string name(c.codes.name);
    t.Add(xterm, name, kCsi + c.final, Resolve(c.codes, 0));
    t.Add(xterm, "application " + name, kSs3 + c.final, Resolve(c.codes, 0));
    t.AddWithModifiers(xterm, name, c.codes, kCsi + "1;", std::string(1, c.final));
  }
  // Editing keys by number; tmux and the VT220 send Home and End as 1 and 4.
  const struct {
    PcCodes codes;
    int number;
  } editing[] = {{kInsert, 2}, {kDelete, 3}, {kPageUp, 5}, {kPageDown, 6}, {kHome, 1}, {kEnd, 4}};
  for (const auto& e : editing) {
    const std::string name(e.codes.name), number = std::to_string(e.number);
    t.Add(xterm, name, kCsi + number + "~", Resolve(e.codes, 0));
    t.AddWithModifiers(xterm, name, e.codes, kCsi + number + ";", "~");
  }
  t.Add(xterm, "Shift+Tab", kCsi + "Z", ExtendedKey(15));
  // Alt as ESC in front (xterm's metaSendsEscape, VTE, tmux): letters and
  // digits have the PC's Alt codes, numbered along the keyboard's rows.
  const struct {
    std::string_view keys;
    int first;
  } rows[] = {{"1234567890-=", 120}, {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      const std::string key(1, row.keys[i]);
      t.Add(xterm, "Alt+" + key, kEsc + key, ExtendedKey(row.first + static_cast<int>(i)));
    }
  }
  // Alt with F10 as ESC in front, where modifiers of function keys are off.
  t.Add(xterm, "ESC Alt+F10", kEsc + kCsi + "21~", Resolve(FunctionKey(10), kAlt));
}

void AddVt220(Table& t) {
  // PF1-PF4 and F6-F20; Find, Insert, Remove, Select, Prev, Next.
  for (int f = 1; f <= 4; ++f)
    t.Add("VT220", "PF" + std::to_string(f), kSs3 + static_cast<char>('P' + f - 1), Resolve(FunctionKey(f), 0));
  for (int f = 6; f <= 12; ++f)
    t.Add("VT220", FunctionKeyName(f), kCsi + std::to_string(NumberOfFunctionKey(f)) + "~",
          Resolve(FunctionKeyCodes(f), 0));
  // F13-F20 are what rxvt and the Linux console send for Shift+F3-F10.
  for (int f = 13; f <= 20; ++f)
    t.Add("VT220", FunctionKeyName(f), kCsi + std::to_string(NumberOfFunctionKey(f)) + "~",
          Resolve(FunctionKey(f - 10), kShift));
  const struct {
    std::string_view name;
    PcCodes codes;
    int number;
  } editing[] = {{"Find", kHome, 1},  {"Insert", kInsert, 2}, {"Remove", kDelete, 3},
                 {"Select", kEnd, 4}, {"Prev", kPageUp, 5},   {"Next", kPageDown, 6}};
  for (const auto& e : editing)
    t.Add("VT220", std::string(e.name), kCsi + std::to_string(e.number) + "~", Resolve(e.codes, 0));
}

void AddRxvt(Table& t) {
  for (int f = 1; f <= 12; ++f)
    t.AddRxvtNumbered(FunctionKeyName(f), FunctionKeyCodes(f), NumberOfFunctionKey(f), f >= 11);
  // Shift+F3-F10 are F13-F20, with the same finals for Ctrl and Alt.
  for (int f = 3; f <= 10; ++f) {
    const std::string bytes = kCsi + std::to_string(NumberOfFunctionKey(f + 10));
    t.Add("rxvt", "Shift+" + FunctionKeyName(f), bytes + "~", Resolve(FunctionKey(f), kShift));
    t.Add("rxvt", "Ctrl+Shift+" + FunctionKeyName(f), bytes + "^", Resolve(FunctionKey(f), kCtrl | kShift));
    t.Add("rxvt", "Alt+Shift+" + FunctionKeyName(f), kEsc + bytes + "~", Resolve(FunctionKey(f), kAlt | kShift));
  }
  // Its Shift+F1 and Shift+F2 are F11's and F12's codes: those keys, as
  // xterm and most others mean them.
  t.Add("rxvt", "Shift+F1 (F11's code)", kCsi + "23~", Resolve(kF11, 0));
  t.Add("rxvt", "Shift+F2 (F12's code)", kCsi + "24~", Resolve(kF12, 0));
  // Cursor keys: Shift with lower-case CSI finals, Ctrl with lower-case SS3.
  const struct {
    PcCodes codes;
    char final;
  } cursor[] = {{kUp, 'A'}, {kDown, 'B'}, {kRight, 'C'}, {kLeft, 'D'}};
  for (const auto& c : cursor) {
    const std::string name(c.codes.name);
    const char lower = static_cast<char>(c.final - 'A' + 'a');
    t.Add("rxvt", name, kCsi + c.final, Resolve(c.codes, 0));
    t.Add("rxvt", "Shift+" + name, kCsi + lower, Resolve(c.codes, kShift));
    t.Add("rxvt", "Ctrl+" + name, kSs3 + lower, Resolve(c.codes, kCtrl));
    t.Add("rxvt", "Alt+" + name, kEsc + kCsi + c.final, Resolve(c.codes, kAlt));
  }
  const struct {
    PcCodes codes;
    int number;
  } editing[] = {{kInsert, 2}, {kDelete, 3}, {kPageUp, 5}, {kPageDown, 6}, {kHome, 7}, {kEnd, 8}};
  for (const auto& e : editing) t.AddRxvtNumbered(std::string(e.codes.name), e.codes, e.number, true);
}

void AddLinuxConsole(Table& t) {
  const std::string console = "Linux console";
  for (int f = 1; f <= 5; ++f)
    t.Add(console, FunctionKeyName(f), kCsi + "[" + static_cast<char>('A' + f - 1), Resolve(FunctionKey(f), 0));
  for (int f = 6; f <= 12; ++f)
    t.Add(console, FunctionKeyName(f), kCsi + std::to_string(NumberOfFunctionKey(f)) + "~",
          Resolve(FunctionKeyCodes(f), 0));
  for (int f = 3; f <= 10; ++f)
    t.Add(console, "Shift+" + FunctionKeyName(f), kCsi + std::to_string(NumberOfFunctionKey(f + 10)) + "~",
          Resolve(FunctionKey(f), kShift));
  const struct {
    PcCodes codes;
    std::string_view bytes;
  } keys[] = {{kUp, "A"},      {kDown, "B"},    {kRight, "C"}, {kLeft, "D"},    {kHome, "1~"},
              {kInsert, "2~"}, {kDelete, "3~"}, {kEnd, "4~"},  {kPageUp, "5~"}, {kPageDown, "6~"}};
  for (const auto& k : keys)
    t.Add(console, std::string(k.codes.name), kCsi + std::string(k.bytes), Resolve(k.codes, 0));
}

// The application keypad (every one of these terminals): its characters.
void AddKeypad(Table& t) {
  t.Add("keypad", "Enter", kSs3 + "M", CharKey('\r'));
  const std::string_view typed = "*+,-./0123456789";
  for (std::size_t i = 0; i < typed.size(); ++i)
    t.Add("keypad", std::string(1, typed[i]), kSs3 + static_cast<char>('j' + i),
          CharKey(static_cast<unsigned char>(typed[i])));
}

// What every terminal sends alike: characters, Enter, Backspace, Tab, Ctrl
// with a letter, and characters of code page 437 typed as UTF-8.
void AddCharacters(Table& t) {
  for (int c = 0x20; c < 0x7F; ++c)
    t.Add("any", std::string(1, static_cast<char>(c)), std::string(1, static_cast<char>(c)),
          CharKey(static_cast<unsigned char>(c)));
  t.Add("any", "Enter", "\r", CharKey(13));
  t.Add("any", "Ctrl+J", "\n", CharKey(13));
  t.Add("any", "Backspace", "\x7f", CharKey(8));
  t.Add("any", "Ctrl+H", "\b", CharKey(8));
  for (int letter = 1; letter <= 26; ++letter) {
    if (letter == 8 || letter == 10) continue;  // above
    t.Add("any", std::string("Ctrl+") + static_cast<char>('A' + letter - 1), std::string(1, static_cast<char>(letter)),
          CharKey(static_cast<unsigned char>(letter)));
  }
  const struct {
    std::string_view utf8;
    unsigned char code;
  } glyphs[] = {{"Ω", 234}, {"±", 241}, {"é", 130}, {"ü", 129}, {"½", 171}, {"─", 196}, {"█", 219}, {"\u00a0", 255}};
  for (const auto& g : glyphs) t.Add("UTF-8", std::string(g.utf8), std::string(g.utf8), CharKey(g.code));
}

}  // namespace

const std::vector<KeyEncoding>& TerminalKeyEncodings() {
  static const std::vector<KeyEncoding> table = [] {
    Table t;
    AddXtermFamily(t);
    AddVt220(t);
    AddRxvt(t);
    AddLinuxConsole(t);
    AddKeypad(t);
    AddCharacters(t);
    return t.entries_;
  }();
  return table;
}

}  // namespace pairohm::testing_support
