#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/keys.h"

namespace pairohm {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Keys = std::vector<KeyValue>;

KeyValue C(unsigned char code) { return CharKey(code); }
KeyValue X(int scanCode) { return ExtendedKey(scanCode); }

struct DecodeCase {
  std::string bytes;
  Keys keys;
};

const std::string kOverlongParameters(40, '1');

const DecodeCase kDecodeCases[] = {
    // Characters and control keys.
    {"a", {C('a')}},
    {"Z~ ", {C('Z'), C('~'), C(' ')}},
    {"\r", {C(13)}},
    {"\n", {C(13)}},
    {"\x7f", {C(8)}},
    {"\b", {C(8)}},
    {"\t", {C(9)}},
    {"\x01\x1a", {C(1), C(26)}},
    {"\x1c", {C(28)}},
    {"\0"s, {}},
    // UTF-8 to code page 437; a character without a cp437 form is the
    // block ■ (254), so that a typed "−5" does not become 5; bytes that are
    // not UTF-8 at all are noise: dropped.
    {"Ω", {C(234)}},
    {"±─é", {C(241), C(196), C(130)}},
    {"\xc2\xa0", {C(255)}},
    {"€😀", {C(254), C(254)}},
    {"\u22125\u20135", {C(254), C('5'), C(254), C('5')}},
    {"\xff\x80\xfe", {}},
    {"\xc0\x80", {}},      // overlong NUL
    {"\xed\xa0\x80", {}},  // a surrogate
    {"\xc3x", {C('x')}},   // broken off: the breaking byte still counts
    {"\xe2\x94\x1b[A", {X(72)}},
    // The glyphs of Backspace, Enter and ESC (◘ ♪ ←) typed or pasted are not
    // those keys: they stand as ■ too; the glyphs of other control codes are
    // their characters.
    {"◘♪←", {C(254), C(254), C(254)}},
    {"1◘2♪3←", {C('1'), C(254), C('2'), C(254), C('3'), C(254)}},
    {"\x1b←\x1b♪", {C(254), C(254)}},
    {"☺○◙▲", {C(1), C(9), C(10), C(30)}},
    // Cursor and editing keys, CSI and SS3.
    {"\x1b[A\x1b[B\x1b[C\x1b[D", {X(72), X(80), X(77), X(75)}},
    {"\x1bOA\x1bOB\x1bOC\x1bOD", {X(72), X(80), X(77), X(75)}},
    {"\x1b[H\x1b[F\x1bOH\x1bOF", {X(71), X(79), X(71), X(79)}},
    {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~", {X(71), X(82), X(83), X(79)}},
    {"\x1b[5~\x1b[6~\x1b[7~\x1b[8~", {X(73), X(81), X(71), X(79)}},
    {"\x1b[Z", {X(15)}},
    // Function keys: xterm, VT220 numbering, the Linux console.
    {"\x1bOP\x1bOQ\x1bOR\x1bOS", {X(59), X(60), X(61), X(62)}},
    {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {X(59), X(60), X(61), X(62)}},
    {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~", {X(63), X(64), X(65), X(66)}},
    {"\x1b[20~\x1b[21~\x1b[23~\x1b[24~", {X(67), X(68), X(133), X(134)}},
    // F13-F20: rxvt's and the Linux console's Shift+F3 to Shift+F10 (their
    // Shift+F1 and Shift+F2 are 23 and 24, taken as F11 and F12 above).
    {"\x1b[25~\x1b[26~\x1b[28~\x1b[29~", {X(86), X(87), X(88), X(89)}},
    {"\x1b[31~\x1b[32~\x1b[33~\x1b[34~", {X(90), X(91), X(92), X(93)}},
    {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {X(59), X(60), X(61), X(62), X(63)}},
    // xterm's modifier parameter; Alt > Ctrl > Shift when several are held.
    {"\x1b[21;2~", {X(93)}},
    {"\x1b[21;5~", {X(103)}},
    {"\x1b[21;3~", {X(113)}},
    {"\x1b[21;6~\x1b[21;7~\x1b[21;4~", {X(103), X(113), X(113)}},
    {"\x1b[21;9~", {X(113)}},  // Meta counts as Alt
    {"\x1b[1;2P\x1bO2P\x1b[1;5Q\x1b[1;3S", {X(84), X(84), X(95), X(107)}},
    {"\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~", {X(135), X(136), X(137), X(138)}},
    {"\x1b[23;3~\x1b[24;3~", {X(139), X(140)}},
    {"\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~", {X(115), X(116), X(117), X(118)}},
    {"\x1b[1;5H\x1b[5;5~\x1b[1;5A\x1b[1;5B", {X(119), X(132), X(141), X(145)}},
    {"\x1b[1;3A\x1b[1;3B\x1b[3;5~", {X(152), X(160), X(147)}},
    {"\x1b[1;2A\x1b[1;2H", {X(72), X(71)}},  // Shift+cursor key: the key alone
    // rxvt: $ Shift, ^ Ctrl, @ Ctrl+Shift; lower-case finals; ESC prefix as Alt.
    {"\x1b[21$\x1b[21^\x1b[21@", {X(93), X(103), X(103)}},
    {"\x1b[23$\x1b[24^\x1b[7^", {X(135), X(138), X(119)}},
    {"\x1b[a\x1bOa\x1bOd", {X(72), X(141), X(115)}},
    {"\x1b\x1b[21~\x1b\x1b[21^\x1b\x1b[A\x1b\x1bOP", {X(113), X(113), X(152), X(104)}},
    {"\x1b[34^\x1b[25^\x1b[34@\x1b[34$", {X(103), X(96), X(103), X(93)}},  // Ctrl+Shift: Ctrl
    {"\x1b\x1b[34~\x1b\x1b[34^\x1b\x1b[25~", {X(113), X(113), X(106)}},
    // The application keypad types its characters.
    {"\x1bOM\x1bOp\x1bOy\x1bOk", {C(13), C('0'), C('9'), C('+')}},
    // ESC with a typed key: Alt with it.
    {"\x1bq\x1bp\x1b"
     "a\x1bl\x1bz\x1bm",
     {X(16), X(25), X(30), X(38), X(44), X(50)}},
    {"\x1bQ\x1b"
     "1\x1b"
     "0\x1b=",
     {X(16), X(120), X(129), X(131)}},
    {"\x1b,\x1b\r\x1bΩ", {C(','), C(13), C(234)}},  // no Alt code: the key itself
    {"\x1b\x1bx", {C(27), X(45)}},
    // Unknown sequences swallowed whole.
    {"\x1b[99~\x1b[E\x1bOZ\x1b[[Z", {}},
    {"\x1b[?1;2c\x1b[<0;12;5M\x1b[1;2;3~\x1b[I", {}},
    {"\x1b[~\x1b[200~", {}},
    {"\x1b[27~\x1b[30~\x1b[35~", {}},  // no keys between and after F13-F20
    // X10 mouse reports: three raw bytes after "ESC [ M" belong to it (a
    // left click at the top left would otherwise type SPACE ! !).
    {"\x1b[M !!\x1b[M#\xff\x7f\x1b\x1b[M`~~", {}},
    {"\x1b[M !!q", {C('q')}},
    // Cursor position reports: no key has a row in front of its modifier or
    // a modifier past 16.
    {"\x1b[12;40R\x1b[24;1R\x1b[1;40R\x1b[5;3A\x1b[21;17~", {}},
    // A sequence broken off by a byte that cannot go on it: that byte is read
    // afresh.
    {"\x1b[1;\x1b[A", {X(72)}},
    {"\x1b[12\r", {C(13)}},
    {"\x1bO\x03", {C(3)}},
    {"\x1b[[\x1b[B", {X(80)}},
    // Over-long sequences are dropped to their final byte.
    {"\x1b[" + kOverlongParameters + "~x", {C('x')}},
    {"\x1b\x1bO" + kOverlongParameters + "Ab", {C('b')}},
    // Control strings (OSC, DCS, APC, PM, SOS) are swallowed to their
    // terminator, ST or BEL; another ESC ends one and is read afresh.
    {"\x1b]11;rgb:0000/0000/0000\x1b\\x", {C('x')}},
    {"\x1b]0;title\ay", {C('y')}},
    {"\x1bP1$r0m\x1b\\\x1b_app\x1b\\\x1b^pm\a\x1bXsos\x1b\\", {}},
    {"\x1b]2;t\x1b[A", {X(72)}},
    {"\x1b]" + std::string(300, '7') + "\a8", {C('8')}},
    // Type-ahead in the order typed.
    {"ab\x1b[Aq\x1bOP\r\x1b[21;2~Ω", {C('a'), C('b'), X(72), C('q'), X(59), C(13), X(93), C(234)}},
};

// Each case whole, then byte by byte 10 ms apart: a sequence split across
// reads is the same key.
TEST(KeyDecoderTest, DecodesTheTableWholeAndSplit) {
  const auto t0 = KeyDecoder::Clock::time_point{} + 1h;
  for (const auto& row : kDecodeCases) {
    SCOPED_TRACE("bytes: " + ShowBytes(row.bytes));
    {
      KeyDecoder decoder;
      Keys keys;
      decoder.Feed(row.bytes, t0, keys);
      EXPECT_EQ(ShowKeys(keys), ShowKeys(row.keys)) << "fed whole";
      EXPECT_FALSE(decoder.Deadline()) << "fed whole: bytes still held";
    }
    {
      KeyDecoder decoder;
      Keys keys;
      auto now = t0;
      for (const char c : row.bytes) {
        decoder.Feed(std::string_view(&c, 1), now, keys);
        now += 10ms;
      }
      EXPECT_EQ(ShowKeys(keys), ShowKeys(row.keys)) << "fed byte by byte";
      EXPECT_FALSE(decoder.Deadline()) << "fed byte by byte: bytes still held";
    }
  }
}

// The key trap knows F10 by four codes: every modifier parameter and form
// must come out as one of them.
TEST(KeyDecoderTest, F10WithAnyModifiersIsOneOfItsFourCodes) {
  const Keys f10Codes = {X(68), X(93), X(103), X(113)};
  for (const std::string prefix : {"\x1b", "\x1b\x1b"}) {
    for (const std::string form : {"[21;%~", "[21;%$", "[21;%^", "[21;%@", "[34;%~", "[34;%$", "[34;%^", "[34;%@"}) {
      for (int m = 1; m <= 16; ++m) {
        std::string bytes = prefix + form;
        bytes.replace(bytes.find('%'), 1, std::to_string(m));
        SCOPED_TRACE("bytes: " + ShowBytes(bytes));
        KeyDecoder decoder;
        Keys keys;
        decoder.Feed(bytes, {}, keys);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_NE(std::find(f10Codes.begin(), f10Codes.end(), keys[0]), f10Codes.end()) << ShowKeys(keys);
      }
    }
  }
}

// F10 as each kind of terminal sends it with each modifier it can send:
// xterm's modifier parameter (and Alt as ESC in front when its modifiers of
// function keys are off), the VT220's F20, rxvt's F20 and modifier finals,
// the Linux console's F20. Every one ends the program like F10.
TEST(KeyDecoderTest, F10AsEveryTerminalSendsItIsTrapped) {
  const Keys f10Codes = {X(68), X(93), X(103), X(113)};
  std::vector<std::string> sequences = {"\x1b[21~", "\x1b\x1b[21~"};
  for (int m = 2; m <= 16; ++m) sequences.push_back("\x1b[21;" + std::to_string(m) + "~");
  for (const char* rxvt : {"[34~", "[21^", "[34^", "[21$", "[21@"}) {
    sequences.push_back(std::string("\x1b") + rxvt);
    sequences.push_back(std::string("\x1b\x1b") + rxvt);
  }
  for (const auto& bytes : sequences) {
    SCOPED_TRACE("bytes: " + ShowBytes(bytes));
    KeyDecoder decoder;
    Keys keys;
    decoder.Feed(bytes, {}, keys);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_NE(std::find(f10Codes.begin(), f10Codes.end(), keys[0]), f10Codes.end()) << ShowKeys(keys);
  }
}

// A decoder on a clock of its own: times are milliseconds from the start.
class KeyDecoderTimingTest : public testing::Test {
 protected:
  static KeyDecoder::Clock::time_point At(int ms) { return t0 + std::chrono::milliseconds(ms); }
  Keys Feed(std::string_view bytes, int ms) {
    Keys keys;
    decoder.Feed(bytes, At(ms), keys);
    return keys;
  }
  Keys Expire(int ms) {
    Keys keys;
    decoder.Expire(At(ms), keys);
    return keys;
  }

  static constexpr auto t0 = KeyDecoder::Clock::time_point{} + 1h;
  KeyDecoder decoder;
};

TEST_F(KeyDecoderTimingTest, LoneEscIsTheEscKeyOnlyAfterItsDeadline) {
  EXPECT_EQ(Feed("\x1b", 0), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(50));
  EXPECT_EQ(Expire(49), Keys{});
  EXPECT_EQ(Expire(50), Keys{C(27)});
  EXPECT_FALSE(decoder.Deadline());
  EXPECT_EQ(Expire(1000), Keys{});
}

TEST_F(KeyDecoderTimingTest, RestOfASequenceWithinTheEscTimeoutCompletesIt) {
  EXPECT_EQ(Feed("\x1b", 0), Keys{});
  EXPECT_EQ(Feed("[A", 40), Keys{X(72)});
  EXPECT_FALSE(decoder.Deadline());
}

TEST_F(KeyDecoderTimingTest, BytesAfterTheEscTimeoutAreNewKeysEvenWithoutExpire) {
  EXPECT_EQ(Feed("\x1b", 0), Keys{});
  EXPECT_EQ(Feed("x", 60), (Keys{C(27), C('x')}));
}

TEST_F(KeyDecoderTimingTest, BegunSequenceWaitsLongerAcrossSlowReads) {
  EXPECT_EQ(Feed("\x1b", 0), Keys{});
  EXPECT_EQ(Feed("[2", 30), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(500));  // counted from the ESC
  EXPECT_EQ(Expire(300), Keys{});
  EXPECT_EQ(Feed("1;5~", 450), Keys{X(103)});
}

TEST_F(KeyDecoderTimingTest, CutOffSequenceIsSwallowedWhole) {
  EXPECT_EQ(Feed("\x1b[", 0), Keys{});
  EXPECT_EQ(Expire(499), Keys{});
  EXPECT_EQ(Expire(500), Keys{});
  EXPECT_FALSE(decoder.Deadline());
  EXPECT_EQ(Feed("A", 600), Keys{C('A')});  // a new key, not the rest of a sequence
}

TEST_F(KeyDecoderTimingTest, TwoEscPressesAreTwoEscKeys) {
  EXPECT_EQ(Feed("\x1b\x1b", 0), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(50));
  EXPECT_EQ(Expire(50), (Keys{C(27), C(27)}));
}

TEST_F(KeyDecoderTimingTest, KeysBeforeAHeldEscComeAtOnceAndKeepTheirOrder) {
  EXPECT_EQ(Feed("ab\x1b", 0), (Keys{C('a'), C('b')}));
  EXPECT_EQ(Expire(50), Keys{C(27)});
  EXPECT_EQ(Feed("c\x1b", 100), Keys{C('c')});
  EXPECT_EQ(Feed("d", 120), Keys{X(32)});  // ESC d in time: Alt+D
}

TEST_F(KeyDecoderTimingTest, HeldUnitsDeadlineStartsWithTheUnitNotTheRead) {
  EXPECT_EQ(Feed("\x1b", 0), Keys{});
  EXPECT_EQ(Feed("[A\x1b", 30), Keys{X(72)});
  EXPECT_EQ(decoder.Deadline(), At(80));
}

TEST_F(KeyDecoderTimingTest, SplitUtf8CharacterIsHeldThenDroppedIfNeverCompleted) {
  EXPECT_EQ(Feed("\xce", 0), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(500));
  EXPECT_EQ(Feed("\xa9", 100), Keys{C(234)});
  EXPECT_EQ(Feed("\xe2\x94", 200), Keys{});
  EXPECT_EQ(Expire(700), Keys{});
  EXPECT_FALSE(decoder.Deadline());
}

TEST_F(KeyDecoderTimingTest, OverlongSequenceIsSkippedUntilItsFinalByte) {
  EXPECT_EQ(Feed("\x1b[", 0), Keys{});
  EXPECT_EQ(Feed(kOverlongParameters, 100), Keys{});
  ASSERT_TRUE(decoder.Deadline());
  EXPECT_EQ(Feed(kOverlongParameters, 300), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(500));  // counted from the ESC, as for any sequence
  EXPECT_EQ(Feed("~x", 450), Keys{C('x')});
  EXPECT_FALSE(decoder.Deadline());
}

// Digits typed steadily after an over-long run are keys once the run's time
// is up: no byte keeps the skipping going.
TEST_F(KeyDecoderTimingTest, SteadyDigitsEndAnOverlongRunAtItsDeadline) {
  EXPECT_EQ(Feed("\x1b[" + kOverlongParameters, 0), Keys{});
  Keys typed;
  for (int ms = 100; ms <= 1500; ms += 100) {
    const Keys keys = Feed("5", ms);
    typed.insert(typed.end(), keys.begin(), keys.end());
  }
  EXPECT_EQ(typed.size(), 11u) << ShowKeys(typed);  // those at 500 ms and after
}

TEST_F(KeyDecoderTimingTest, UnterminatedStringEndsWhenItsBytesStop) {
  EXPECT_EQ(Feed("\x1b]0;abc", 0), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(50));
  EXPECT_EQ(Feed("def", 40), Keys{});
  EXPECT_EQ(decoder.Deadline(), At(90));  // each byte of a string keeps it open
  EXPECT_EQ(Expire(90), Keys{});
  EXPECT_FALSE(decoder.Deadline());
  EXPECT_EQ(Feed("x", 100), Keys{C('x')});
  // An ESC at the end may begin ST: held, then swallowed with the string.
  EXPECT_EQ(Feed("\x1bP1;2\x1b", 200), Keys{});
  EXPECT_EQ(Feed("\\y", 220), Keys{C('y')});
  EXPECT_EQ(Feed("\x1b_z\x1b", 300), Keys{});
  EXPECT_EQ(Expire(350), Keys{});
  EXPECT_FALSE(decoder.Deadline());
}

TEST_F(KeyDecoderTimingTest, OverlongSequenceCutOffEndsAfterItsDeadline) {
  EXPECT_EQ(Feed("\x1b[" + kOverlongParameters, 0), Keys{});
  EXPECT_EQ(Expire(500), Keys{});
  EXPECT_EQ(Feed("1", 600), Keys{C('1')});
}

}  // namespace
}  // namespace pairohm

namespace pairohm {
namespace {

// ESCDELAY as ncurses programs read it: whole milliseconds; anything else
// leaves the default.
TEST(KeyDecoderEscDelay, ReadsMillisecondsOrKeepsTheDefault) {
  struct Case {
    const char* setting;
    int milliseconds;
  };
  const Case cases[] = {
      {nullptr, 50}, {"", 50},     {"300", 300}, {"0", 0},    {"0025", 25},     {"abc", 50},
      {"-5", 50},    {"12ms", 50}, {" 100", 50}, {"1.5", 50}, {"25000", 10000}, {"99999999999999999999999", 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    EXPECT_EQ(KeyDecoder::EscTimeoutFrom(c.setting), std::chrono::milliseconds(c.milliseconds));
  }
}

TEST(KeyDecoderEscDelay, ALongerTimeoutKeepsASequenceSplitAfterItsEscWhole) {
  const auto t0 = KeyDecoder::Clock::time_point{} + 1h;
  {
    KeyDecoder decoder(300ms);
    Keys keys;
    decoder.Feed("\x1b", t0, keys);
    EXPECT_EQ(decoder.Deadline(), t0 + 300ms);
    decoder.Expire(t0 + 299ms, keys);
    decoder.Feed("[21~", t0 + 200ms, keys);
    EXPECT_EQ(ShowKeys(keys), ShowKeys({X(68)}));
    decoder.Feed("\x1b", t0 + 1s, keys);
    decoder.Expire(t0 + 1300ms, keys);
    EXPECT_EQ(ShowKeys(keys), ShowKeys({X(68), C(27)}));
  }
  {
    KeyDecoder decoder;  // the default: the same bytes are ESC and typed characters
    Keys keys;
    decoder.Feed("\x1b", t0, keys);
    decoder.Feed("[21~", t0 + 200ms, keys);
    EXPECT_EQ(ShowKeys(keys), ShowKeys({C(27), C('['), C('2'), C('1'), C('~')}));
  }
}

// A begun sequence never waits less than a lone ESC; a timeout of 0 makes an
// ESC at the end of a read the ESC key at once.
TEST(KeyDecoderEscDelay, SequencesWaitAtLeastAsLongAndZeroIsAtOnce) {
  const auto t0 = KeyDecoder::Clock::time_point{} + 1h;
  KeyDecoder slow(2000ms);
  Keys keys;
  slow.Feed("\x1b[2", t0, keys);
  EXPECT_EQ(slow.Deadline(), t0 + 2000ms);
  slow.Feed("1~", t0 + 1500ms, keys);
  EXPECT_EQ(ShowKeys(keys), ShowKeys({X(68)}));

  KeyDecoder atOnce(0ms);
  keys.clear();
  atOnce.Feed("\x1b[A\x1b", t0, keys);
  EXPECT_EQ(atOnce.Deadline(), t0);
  atOnce.Expire(t0, keys);
  EXPECT_EQ(ShowKeys(keys), ShowKeys({X(72), C(27)}));
}

}  // namespace
}  // namespace pairohm
