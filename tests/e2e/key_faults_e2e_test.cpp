// Keys as real terminals send them, into the real program in tmux: F10 with
// every modifier in each terminal's encoding, pasted characters that look
// like editing keys, a paste far larger than anyone types, and ESC over a
// slow link.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pane_checks.h"
#include "scratch.h"
#include "tmux_pane.h"

namespace pairohm::e2e {
namespace {

const std::string kProgram = PAIROHM_BINARY;

// The program's peak resident memory so far, in KiB, from /proc.
long PeakMemoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// A pane with the program at its about prompt, the first after the title,
// where F10 is trapped and ESC ends the program.
class KeyFaultsE2e : public ::testing::Test {
 protected:
  void Start(const std::string& program = kProgram) {
    pane_ = std::make_unique<TmuxPane>(program);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(*pane_));
  }

  // The bytes as a terminal writes them for one key press, through
  // send-keys -H: nothing named, nothing translated.
  void SendHex(const std::string& bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "0", "-H"};
    for (const char c : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
      args.emplace_back(hex);
    }
    pane_->Tmux(args);
  }

  // Ended with status 0, the screen cleared, the terminal given back.
  void ExpectEndedCleared(std::chrono::milliseconds timeout = 10s) {
    ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(*pane_, 0, "", timeout));
    ExpectScreen(*pane_, ScreenOf({}));
  }

  std::unique_ptr<TmuxPane> pane_;
};

// --- F10 with every modifier, in every terminal's encoding ---------------

struct F10Encoding {
  std::string name;
  std::string bytes;
};

// Each byte string once; the name says who sends it.
std::vector<F10Encoding> F10Encodings() {
  std::vector<F10Encoding> encodings = {
      {"F10_everywhere_CtrlF10_LinuxConsole", "\x1b[21~"},
      {"ShiftF10_rxvt_LinuxConsole_VT220", "\x1b[34~"},  // the VT220's F20
      {"rxvt_Ctrl", "\x1b[21^"},
      {"rxvt_CtrlShift", "\x1b[34^"},
      {"rxvt_Alt_xterm_AltAsEsc", "\x1b\x1b[21~"},
      {"rxvt_AltShift_VT220_Alt_ShiftF10", "\x1b\x1b[34~"},
      {"rxvt_AltCtrl", "\x1b\x1b[21^"},
      {"rxvt_AltCtrlShift", "\x1b\x1b[34^"},
  };
  // xterm: "CSI 21 ; m ~", m - 1 the modifier bits.
  for (int bits = 1; bits <= 15; ++bits) {
    std::string name = "xterm";
    for (const auto& [bit, modifier] : {std::pair{1, "Shift"}, {2, "Alt"}, {4, "Ctrl"}, {8, "Meta"}}) {
      if (bits & bit) name += std::string("_") + modifier;
    }
    encodings.push_back({name, "\x1b[21;" + std::to_string(bits + 1) + "~"});
  }
  return encodings;
}

void PrintTo(const F10Encoding& encoding, std::ostream* out) { *out << encoding.name; }

class F10EncodingE2e : public KeyFaultsE2e, public ::testing::WithParamInterface<F10Encoding> {};

// While a value is typed F10 is taken silently and ends the program after
// Enter, which tells it from every other key: ESC would erase the line, a
// key read as characters would show, a key not trapped would let Enter go on
// to the next value.
TEST_P(F10EncodingE2e, EndsTheProgramWithTheScreenCleared) {
  ASSERT_NO_FATAL_FAILURE(Start());
  pane_->SendKeys({"Space", "12"});
  ASSERT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt + " 12"))) << DescribeDifference({}, pane_->LastCapture());
  SendHex(GetParam().bytes);
  pane_->SendKeys({"3"});
  EXPECT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt + " 123")))
      << DescribeDifference({}, pane_->LastCapture());
  pane_->SendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(ExpectEndedCleared());
}

INSTANTIATE_TEST_SUITE_P(Terminals, F10EncodingE2e, ::testing::ValuesIn(F10Encodings()),
                         [](const ::testing::TestParamInfo<F10Encoding>& info) { return info.param.name; });

// --- Pasted glyphs of editing keys -----------------------------------------

// "←" is code 27, "♪" 13, "◘" 8 in code page 437; pasted, they are no keys:
// not ESC at a prompt, nor Enter, Backspace or ESC while a value is typed.
// Typed at a value prompt they stand as "■", as a character the code page
// lacks does (a minus sign, U+2212), so that the line reads what it shows.
TEST_F(KeyFaultsE2e, PastedGlyphsOfEditingKeysActAsNoKey) {
  ASSERT_NO_FATAL_FAILURE(Start());
  pane_->SendBytes("←♪◘");
  pane_->SendKeys({"Space"});  // still at the about prompt: on to the values
  ASSERT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt))) << DescribeDifference({}, pane_->LastCapture());

  pane_->SendKeys({"12"});
  for (const char* glyph : {"◘", "♪", "←", "\u2212"}) pane_->SendBytes(glyph);
  pane_->SendKeys({"3"});
  EXPECT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt + " 12■■■■3")))
      << DescribeDifference({}, pane_->LastCapture());
  EXPECT_EQ(pane_->LastCapture().at(11), "") << "no value entered, no next prompt";

  pane_->SendKeys({"F10", "Enter"});
  ASSERT_NO_FATAL_FAILURE(ExpectEndedCleared());
}

// The program waits at a value prompt with nothing typed: the cursor is
// shown (only while a value is typed) right after the prompt's text.
bool AtAnEmptyValuePrompt(TmuxPane& pane, const Rows& rows) {
  std::istringstream cursor(pane.Format("#{cursor_flag} #{cursor_y}"));
  int shown = 0;
  std::size_t row = 0;
  if (!(cursor >> shown >> row) || shown != 1 || row >= rows.size()) return false;
  return rows[row].ends_with(")");
}

// --- A paste far larger than any typing ---------------------------------------

// 4 MiB of whole rounds of the program: SPACE at the about prompt, the four
// values, SPACE at the two result prompts. Every round passes three prompts,
// each with its tone, and tones play no faster than about 18 a second: every
// key that waits is worked through at that pace, and while keys wait nothing
// else the user types is read. With the key queue bounded, memory stays flat
// and the program answers again within seconds of the paste.
//
// Where the paste leaves the program (which prompt, what typed) depends on
// which presses were dropped. So the test asks in a way that ends it from
// anywhere: ESC, the end at a continue prompt; if a value prompt answers
// instead (ESC erases its line), 1 and Enter, a value every value prompt
// takes, which leads on to the next prompt; and again.
TEST_F(KeyFaultsE2e, HugePasteKeepsMemoryFlatAndTheProgramAnswers) {
  constexpr std::size_t kPasteBytes = 4 << 20;
  const std::string round = " 1234\r1\r1\r1\r  ";
  std::string paste;
  paste.reserve(kPasteBytes + round.size());
  while (paste.size() < kPasteBytes) paste += round;

  ASSERT_NO_FATAL_FAILURE(Start());
  const pid_t pid = pane_->ProgramPid();
  const long before = PeakMemoryKib(pid);
  ASSERT_GT(before, 0);

  const auto pasted = std::chrono::steady_clock::now();
  pane_->SendBytes(paste);
  // Generous: the paste is read within seconds even on a loaded machine,
  // while the rounds of a paste kept whole would take hours to work through.
  constexpr auto kAnswerWithin = 30s;
  long peak = before;
  int asked = 0;
  std::optional<std::chrono::steady_clock::duration> firstAnswer;
  const Rows blank = ScreenOf({});
  while (pane_->Running() && std::chrono::steady_clock::now() - pasted < kAnswerWithin) {
    peak = std::max(peak, PeakMemoryKib(pid));
    pane_->SendKeys({"Escape"});
    ++asked;
    std::this_thread::sleep_for(200ms);  // ESC alone, not Alt with the 1 after it
    // Ending, the program lets its tones play out (under 2 s) and clears the
    // screen last; no key may follow then, or the shell's terminal echoes it.
    // At a value prompt the answer is the line erased, the cursor after the
    // prompt's closing parenthesis.
    bool ending = false;
    const bool answered = pane_->WaitForScreen(
        [&](const Rows& rows) {
          peak = std::max(peak, PeakMemoryKib(pid));
          ending = rows == blank || !pane_->Running();
          return ending || AtAnEmptyValuePrompt(*pane_, rows);
        },
        4s);
    if (answered && !firstAnswer) firstAnswer = std::chrono::steady_clock::now() - pasted;
    if (ending) break;
    // A value only where a value prompt answered, and while the program
    // still has the terminal: ESC may yet be on its way to a continue prompt.
    if (answered && pane_->SttyNow() != pane_->SttyBefore()) pane_->SendKeys({"1", "Enter"});
    std::this_thread::sleep_for(300ms);
  }
  const auto ms = [](std::chrono::steady_clock::duration d) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
  };
  std::cout << "[ measured ] first answer " << (firstAnswer ? ms(*firstAnswer) : std::string("never"))
            << " after the paste began; " << (pane_->Running() ? "still running after " : "ended after ")
            << ms(std::chrono::steady_clock::now() - pasted) << ", asked " << asked << " times; peak memory " << before
            << " KiB before, " << peak << " KiB after\n";
  // Kept whole, the paste as queued key presses would take over 100 MiB.
  EXPECT_LT(peak - before, 16 * 1024) << "peak memory grew from " << before << " KiB to " << peak << " KiB";
  ASSERT_NO_FATAL_FAILURE(ExpectEndedCleared(5s));
}

// --- ESC over a slow link ------------------------------------------------------

// With ESCDELAY, a sequence whose ESC came alone is still one key: F1's
// "ESC O P" split 300 ms after the ESC does nothing at the about prompt,
// where the ESC key alone would end the program. A lone ESC is still ESC,
// once its time is up: it erases the value being typed.
TEST_F(KeyFaultsE2e, EscDelayKeepsASplitSequenceOneKey) {
  const Scratch scratch;
  const std::string script = scratch.Script("slow-link.sh", "ESCDELAY=5000 exec '" + std::string(kProgram) + "'\n");

  ASSERT_NO_FATAL_FAILURE(Start(script));
  SendHex("\x1b");
  std::this_thread::sleep_for(300ms);
  SendHex("OP");
  pane_->SendKeys({"Space"});  // F1 ignored, SPACE goes on to the values
  ASSERT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt))) << DescribeDifference({}, pane_->LastCapture());

  pane_->SendKeys({"12"});
  ASSERT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt + " 12"))) << DescribeDifference({}, pane_->LastCapture());
  SendHex("\x1b");
  EXPECT_TRUE(pane_->WaitForScreen(RowIs(10, kResistorPrompt), 30s)) << DescribeDifference({}, pane_->LastCapture());

  pane_->SendKeys({"F10", "Enter"});
  ASSERT_NO_FATAL_FAILURE(ExpectEndedCleared());
}

}  // namespace
}  // namespace pairohm::e2e
