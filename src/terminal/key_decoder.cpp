// Key decoding: the held bytes are read one unit at a time from the front (a
// character, a control byte, an escape sequence); a unit that is not yet
// complete stays held until more bytes or its deadline come.
//
// Escape sequences are parsed generically into introducer, parameters and
// final byte, and named by the tables below; nothing else knows a sequence.
#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "console/pc_keys.h"
#include "console/utf8.h"

namespace pairohm {
namespace {

using namespace std::chrono_literals;

constexpr char kEsc = '\x1b';
// A sequence already begun is surely one: over a slow link its rest may
// come late, and taking it for keys would type stray characters. It waits
// at least as long as a lone ESC does.
constexpr auto kSequenceTimeout = 500ms;
// Longer than anyone would wait for ESC to act: a longer wait asked for is
// taken as this.
constexpr std::chrono::milliseconds kLongestEscTimeout{10000};
// No key sequence has this many parameter bytes; a longer one is dropped
// as it comes rather than held.
constexpr std::size_t kMaxParameterBytes = 32;
// An X10 mouse report, "ESC [ M" and three raw bytes (button, column, row),
// comes from a terminal left in mouse mode by another program; its bytes
// would otherwise be typed as keys.
constexpr std::size_t kX10MouseBytes = 3;
// xterm's modifier parameter is 1 + the modifier bits, 16 at most.
constexpr int kMaxModifierParameter = 16;

// Modifier bits as xterm counts them in its modifier parameter (m - 1);
// Shift, Alt and Ctrl are the console's own bits. Meta is taken as Alt.
constexpr int kShift = held::kShift, kAlt = held::kAlt, kCtrl = held::kCtrl, kMeta = 8;
static_assert(kShift == 1 && kAlt == 2 && kCtrl == 4, "xterm's bits");

// What a sequence names: a key of the console's table, or, for a keypad
// key of the application keypad, the character it types whatever is held.
struct Named {
  PcKey key;
  char typed = 0;
};
constexpr Named Typed(char c) { return {PcKey::kF1, c}; }
constexpr Named kUp{PcKey::kUp}, kDown{PcKey::kDown}, kLeft{PcKey::kLeft}, kRight{PcKey::kRight};
constexpr Named kHome{PcKey::kHome}, kEnd{PcKey::kEnd}, kPageUp{PcKey::kPageUp}, kPageDown{PcKey::kPageDown};
constexpr Named kInsert{PcKey::kInsert}, kDelete{PcKey::kDelete};
constexpr Named kF11{PcKey::kF11}, kF12{PcKey::kF12};
constexpr Named F(int number) { return {FunctionKey(number)}; }
// "ESC [ Z" is Shift+Tab, the back tab.
constexpr Named kTab{PcKey::kTab};

// Sequences named by introducer and final: xterm's cursor keys and F1-F4
// in CSI and SS3 form, rxvt's Shift (CSI) and Ctrl (SS3) cursor keys, the
// Linux console's F1-F5 ("ESC [ [ A") and the application keypad.
struct FinalKey {
  char introducer;
  std::string_view final;
  Named key;
  int modifiers = 0;
};
constexpr FinalKey kFinalKeys[] = {
    {'[', "A", kUp},           {'[', "B", kDown},          {'[', "C", kRight},        {'[', "D", kLeft},
    {'[', "H", kHome},         {'[', "F", kEnd},           {'[', "Z", kTab, kShift},  {'[', "P", F(1)},
    {'[', "Q", F(2)},          {'[', "R", F(3)},           {'[', "S", F(4)},          {'[', "a", kUp, kShift},
    {'[', "b", kDown, kShift}, {'[', "c", kRight, kShift}, {'[', "d", kLeft, kShift}, {'[', "[A", F(1)},
    {'[', "[B", F(2)},         {'[', "[C", F(3)},          {'[', "[D", F(4)},         {'[', "[E", F(5)},
    {'O', "A", kUp},           {'O', "B", kDown},          {'O', "C", kRight},        {'O', "D", kLeft},
    {'O', "H", kHome},         {'O', "F", kEnd},           {'O', "P", F(1)},          {'O', "Q", F(2)},
    {'O', "R", F(3)},          {'O', "S", F(4)},           {'O', "a", kUp, kCtrl},    {'O', "b", kDown, kCtrl},
    {'O', "c", kRight, kCtrl}, {'O', "d", kLeft, kCtrl},   {'O', "M", Typed('\r')},   {'O', "j", Typed('*')},
    {'O', "k", Typed('+')},    {'O', "l", Typed(',')},     {'O', "m", Typed('-')},    {'O', "n", Typed('.')},
    {'O', "o", Typed('/')},    {'O', "p", Typed('0')},     {'O', "q", Typed('1')},    {'O', "r", Typed('2')},
    {'O', "s", Typed('3')},    {'O', "t", Typed('4')},     {'O', "u", Typed('5')},    {'O', "v", Typed('6')},
    {'O', "w", Typed('7')},    {'O', "x", Typed('8')},     {'O', "y", Typed('9')},
};

// Numbered keys, "ESC [ n ~" (VT220 numbering; 7 and 8 are rxvt's). The
// VT220's F13-F20, 25-34, are what rxvt and the Linux console send for Shift
// with F3-F10 (rxvt with its own modifier finals too, so that "ESC [ 34 ^" is
// Ctrl+Shift+F10). Their Shift+F1 and Shift+F2 are 23 and 24, F11's and F12's
// numbers: those stay F11 and F12, the keys xterm and most others mean.
struct NumberedKey {
  int number;
  Named key;
  int modifiers = 0;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, kHome},         {2, kInsert},       {3, kDelete},        {4, kEnd},          {5, kPageUp},
    {6, kPageDown},     {7, kHome},         {8, kEnd},           {11, F(1)},         {12, F(2)},
    {13, F(3)},         {14, F(4)},         {15, F(5)},          {17, F(6)},         {18, F(7)},
    {19, F(8)},         {20, F(9)},         {21, F(10)},         {23, kF11},         {24, kF12},
    {25, F(3), kShift}, {26, F(4), kShift}, {28, F(5), kShift},  {29, F(6), kShift}, {31, F(7), kShift},
    {32, F(8), kShift}, {33, F(9), kShift}, {34, F(10), kShift},
};

// The final byte of a numbered key; rxvt tells its modifiers by it.
struct NumberedFinal {
  char final;
  int modifiers;
};
constexpr NumberedFinal kNumberedFinals[] = {{'~', 0}, {'$', kShift}, {'^', kCtrl}, {'@', kCtrl | kShift}};

// What the front of the held bytes is.
struct Unit {
  // kOverlong and kString begin a run of bytes skipped as they come.
  enum Kind { kKey, kDropped, kIncomplete, kOverlong, kString } kind;
  std::size_t length = 0;  // the bytes it takes; none while incomplete
  KeyValue key{};
};

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
// rxvt's '$' ends a numbered key, though ECMA-48 counts it intermediate.
bool IsFinalByte(char introducer, char c) { return (c >= 0x40 && c <= 0x7E) || (introducer == '[' && c == '$'); }

// The parameters "21;5" as numbers; none for a text no key sends.
struct Parameters {
  std::array<int, 2> values{};
  std::size_t count = 0;
};
std::optional<Parameters> ParseParameters(std::string_view text) {
  Parameters parameters;
  if (text.empty()) return parameters;
  parameters.count = 1;
  for (const char c : text) {
    if (c == ';') {
      if (++parameters.count > parameters.values.size()) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      int& value = parameters.values[parameters.count - 1];
      value = std::min(value * 10 + (c - '0'), 10000);  // no key number is this big
    } else {
      return std::nullopt;  // private markers: mouse reports, terminal replies
    }
  }
  return parameters;
}

// xterm's modifier parameter: m - 1 is the modifier bits; 0 or absent is none.
int ModifiersOf(int parameter) {
  const int bits = parameter > 0 ? (parameter - 1) & 0xF : 0;
  return (bits & (kShift | kAlt | kCtrl)) | ((bits & kMeta) ? kAlt : 0);
}

// A second parameter is a modifier only within xterm's range; anything else
// is a terminal's reply, such as the cursor position report "ESC [ 12 ; 40 R".
bool IsModifierParameter(int parameter) { return parameter <= kMaxModifierParameter; }

KeyValue ResolveKey(const Named& named, int modifiers) {
  if (named.typed) return *TypedKeyValue(static_cast<unsigned char>(named.typed));
  return PcKeyValue(named.key, modifiers);
}

// The key a complete sequence names, with `modifiers` held besides those it
// tells itself (Alt for an ESC in front of it).
std::optional<KeyValue> LookUpSequence(char introducer, std::string_view parameterText, std::string_view final,
                                       int modifiers) {
  const auto parameters = ParseParameters(parameterText);
  if (!parameters) return std::nullopt;
  const auto& values = parameters->values;
  const std::size_t count = parameters->count;
  if (introducer == '[' && count >= 1) {
    for (const auto& numberedFinal : kNumberedFinals) {
      if (final != std::string_view(&numberedFinal.final, 1)) continue;
      for (const auto& numbered : kNumberedKeys) {
        if (numbered.number != values[0]) continue;
        if (count == 2 && !IsModifierParameter(values[1])) return std::nullopt;
        const int told = count == 2 ? ModifiersOf(values[1]) : 0;
        return ResolveKey(numbered.key, modifiers | numbered.modifiers | numberedFinal.modifiers | told);
      }
      return std::nullopt;
    }
  }
  // The modifier is the last parameter: "ESC [ 1 ; 5 A", or older xterms'
  // "ESC O 5 A"; before it only a 1 stands.
  if (count == 2 && values[0] != 1) return std::nullopt;
  if (count > 0 && !IsModifierParameter(values[count - 1])) return std::nullopt;
  for (const auto& named : kFinalKeys) {
    if (named.introducer != introducer || named.final != final) continue;
    const int told = count > 0 ? ModifiersOf(values[count - 1]) : 0;
    return ResolveKey(named.key, modifiers | named.modifiers | told);
  }
  return std::nullopt;
}

// The sequence whose introducer ('[' or 'O') is at bytes[introducerAt].
Unit DecodeSequence(std::string_view bytes, std::size_t introducerAt, int modifiers) {
  const char introducer = bytes[introducerAt];
  const std::size_t parametersAt = introducerAt + 1;
  std::size_t finalAt = parametersAt;
  while (finalAt < bytes.size() && IsParameterByte(bytes[finalAt])) ++finalAt;
  if (finalAt - parametersAt > kMaxParameterBytes) return {Unit::kOverlong, finalAt};
  if (finalAt == bytes.size()) return {Unit::kIncomplete};
  std::size_t finalLength = 1;
  if (introducer == '[' && finalAt == parametersAt && bytes[finalAt] == '[') {  // the Linux console's "ESC [ [ A"
    if (finalAt + 1 == bytes.size()) return {Unit::kIncomplete};
    finalLength = 2;
  }
  if (introducer == '[' && finalAt == parametersAt && bytes[finalAt] == 'M') {
    const std::size_t length = finalAt + 1 + kX10MouseBytes;
    if (bytes.size() < length) return {Unit::kIncomplete};
    return {Unit::kDropped, length};
  }
  const std::size_t lastAt = finalAt + finalLength - 1;
  // A byte that cannot go on a sequence breaks it off: the begun part is
  // dropped and that byte is read afresh (it may be the ESC of the next key).
  if (!IsFinalByte(introducer, bytes[lastAt])) return {Unit::kDropped, lastAt};
  const std::size_t length = lastAt + 1;
  const auto key = LookUpSequence(introducer, bytes.substr(parametersAt, finalAt - parametersAt),
                                  bytes.substr(finalAt, finalLength), modifiers);
  if (!key) return {Unit::kDropped, length};
  return {Unit::kKey, length, *key};
}

// A character typed as UTF-8: its key by the console's typed-character rules.
Unit DecodeUtf8(std::string_view bytes, bool alt) {
  const Utf8Read read = ReadUtf8(bytes);
  if (read.kind == Utf8Read::kIncomplete) return {Unit::kIncomplete};
  // Not UTF-8. xterm's 8-bit Alt form is switched off while the program
  // runs, so such bytes are noise or another encoding: dropped, up to the
  // byte that broke the character, which is read afresh.
  if (read.kind == Utf8Read::kInvalid) return {Unit::kDropped, read.length};
  const auto key = TypedKeyValue(read.codePoint, alt);
  if (!key) return {Unit::kDropped, read.length};
  return {Unit::kKey, read.length, *key};
}

// A key that is not an escape sequence, `alt` held or not: a byte below
// 128 or a UTF-8 character.
Unit DecodeText(std::string_view bytes, bool alt = false) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte >= 0x80) return DecodeUtf8(bytes, alt);
  const auto key = TypedKeyValue(byte, alt);
  if (!key) return {Unit::kDropped, 1};  // NUL: Ctrl+Space, no character key of its own
  return {Unit::kKey, 1, *key};
}

// The introducers of the control strings a terminal may send (OSC, DCS, APC,
// PM, SOS): a reply to a query, or another program's output echoed back.
// Their payload is never typed.
constexpr std::string_view kStringIntroducers = "]P_^X";
constexpr char kBell = '\a';
constexpr char kStringTerminator = '\\';  // after ESC: ST

Unit DecodeEscape(std::string_view bytes) {
  if (bytes.size() < 2) return {Unit::kIncomplete};
  if (bytes[1] == '[' || bytes[1] == 'O') return DecodeSequence(bytes, 1, 0);
  if (kStringIntroducers.find(bytes[1]) != std::string_view::npos) return {Unit::kString, 2};
  if (bytes[1] == kEsc) {
    // "ESC ESC [ ..." is Alt with a key (rxvt's Alt+F10); before anything
    // else the first ESC is the ESC key alone and the second is read afresh.
    if (bytes.size() < 3) return {Unit::kIncomplete};
    if (bytes[2] == '[' || bytes[2] == 'O') return DecodeSequence(bytes, 2, kAlt);
    return {Unit::kKey, 1, CharKey(kEsc)};
  }
  Unit typed = DecodeText(bytes.substr(1), true);
  if (typed.kind == Unit::kIncomplete) return typed;
  ++typed.length;
  return typed;
}

Unit DecodeUnit(std::string_view bytes) {
  if (bytes[0] == kEsc) return DecodeEscape(bytes);
  return DecodeText(bytes);
}

bool OnlyEscapes(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == kEsc; });
}

}  // namespace

// A control string's bytes from `at` on, up to its terminator: BEL, or ESC
// and backslash (ST). Any other ESC ends the string too and is read afresh,
// as the start of what follows. Returns where the skipping stopped; an ESC
// at the end of the bytes stays, since it may be the start of ST.
std::size_t KeyDecoder::SkipString(std::string_view pending, std::size_t at) {
  while (at < pending.size()) {
    const char c = pending[at];
    if (c == kBell) {
      skipping_ = Skipping::kNothing;
      return at + 1;
    }
    if (c == kEsc) {
      if (at + 1 == pending.size()) return at;
      skipping_ = Skipping::kNothing;
      return pending[at + 1] == kStringTerminator ? at + 2 : at;
    }
    ++at;
  }
  return at;
}

// The parameter bytes of an over-long sequence from `at` on, and its final
// byte. Returns where the skipping stopped.
std::size_t KeyDecoder::SkipParameters(std::string_view pending, std::size_t at) {
  while (at < pending.size()) {
    const char c = pending[at];
    if (!IsParameterByte(c)) {
      skipping_ = Skipping::kNothing;
      return IsFinalByte('[', c) ? at + 1 : at;
    }
    ++at;
  }
  return at;
}

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point now, std::vector<KeyValue>& keys) {
  Expire(now, keys);  // what outlived its deadline is settled before newer bytes
  // When the unit at the front began: one held from before keeps its time;
  // anything after it began in these bytes.
  Clock::time_point frontSince = held_.empty() && skipping_ == Skipping::kNothing ? now : heldSince_;
  held_.append(bytes);
  const std::string_view pending = held_;
  std::size_t taken = 0;
  for (;;) {
    if (skipping_ == Skipping::kString) {
      taken = SkipString(pending, taken);
      if (skipping_ == Skipping::kString) break;  // all skipped, or an ESC that may be ST held
      frontSince = now;
    }
    if (skipping_ == Skipping::kParameters) {
      taken = SkipParameters(pending, taken);
      if (skipping_ == Skipping::kParameters) break;
      frontSince = now;
    }
    if (taken == pending.size()) break;
    const Unit unit = DecodeUnit(pending.substr(taken));
    if (unit.kind == Unit::kIncomplete) break;
    if (unit.kind == Unit::kKey) keys.push_back(unit.key);
    // An over-long sequence is skipped for as long as it could be one begun
    // at its ESC; a string for as long as its bytes keep coming.
    if (unit.kind == Unit::kOverlong) skipping_ = Skipping::kParameters;
    if (unit.kind == Unit::kString) skipping_ = Skipping::kString;
    taken += unit.length;
    if (unit.kind != Unit::kOverlong) frontSince = now;
  }
  held_.erase(0, taken);
  heldSince_ = skipping_ == Skipping::kString ? now : frontSince;
}

KeyDecoder::KeyDecoder(std::chrono::milliseconds escTimeout)
    : escTimeout_(std::clamp(escTimeout, std::chrono::milliseconds::zero(), kLongestEscTimeout)),
      sequenceTimeout_(std::max<std::chrono::milliseconds>(escTimeout_, kSequenceTimeout)) {}

std::chrono::milliseconds KeyDecoder::EscTimeoutFrom(const char* escDelay) {
  if (!escDelay || !*escDelay) return kDefaultEscTimeout;
  std::chrono::milliseconds::rep milliseconds = 0;
  for (const char* c = escDelay; *c; ++c) {
    if (*c < '0' || *c > '9') return kDefaultEscTimeout;
    milliseconds = std::min(milliseconds * 10 + (*c - '0'), kLongestEscTimeout.count());
  }
  return std::chrono::milliseconds(milliseconds);
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  switch (skipping_) {
    case Skipping::kString:
      return heldSince_ + escTimeout_;
    case Skipping::kParameters:
      return heldSince_ + sequenceTimeout_;
    case Skipping::kNothing:
      break;
  }
  if (held_.empty()) return std::nullopt;
  if (OnlyEscapes(held_)) return heldSince_ + escTimeout_;
  return heldSince_ + sequenceTimeout_;
}

void KeyDecoder::Expire(Clock::time_point now, std::vector<KeyValue>& keys) {
  const auto deadline = Deadline();
  if (!deadline || now < *deadline) return;
  // ESC presses with nothing after them are ESC keys; any other unit cut
  // off, and whatever a skipped run still holds, is swallowed whole.
  if (skipping_ == Skipping::kNothing && OnlyEscapes(held_)) keys.insert(keys.end(), held_.size(), CharKey(kEsc));
  held_.clear();
  skipping_ = Skipping::kNothing;
}

}  // namespace pairohm
