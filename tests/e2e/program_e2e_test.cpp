// The real program in a real terminal: tmux at 80x25.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pane_checks.h"
#include "pane_output.h"
#include "scratch.h"
#include "support/mini_terminal.h"
#include "support/rule_line.h"
#include "support/screens.h"
#include "support/utf8.h"
#include "tmux_pane.h"

namespace pairohm::e2e {
namespace {

const std::string kProgram = PAIROHM_BINARY;

const Rows kTitleScreen = TitleScreen();
const Rows kAboutScreen = AboutScreen();
const Rows kBlankScreen = ScreenOf({});

constexpr int kNormal[2] = {37, 40};  // 7 on 0
constexpr int kBar[2] = {30, 47};     // 0 on 7

class ProgramE2e : public ::testing::Test {
 protected:
  void SetUp() override { pane_ = std::make_unique<TmuxPane>(kProgram); }

  TmuxPane& Pane() { return *pane_; }

  std::unique_ptr<TmuxPane> pane_;
};

// The code points of a row of the pane, one a cell, blanks to 80.
std::vector<long> CellsOf(const std::string& row) {
  std::vector<long> cells;
  for (std::size_t i = 0; i < row.size();) {
    const auto lead = static_cast<unsigned char>(row[i++]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    long cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra && i < row.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(row[i++]) & 0x3F);
    cells.push_back(cp);
  }
  cells.resize(80, ' ');
  return cells;
}

// Every cell of the title in its colours: as tmux shows the cells it
// reports (it leaves off the erased cells at the end of a row, and gives an
// erased blank the terminal's default foreground, which a blank does not
// show), and, cell for cell with every blank's background, as the program's
// own bytes draw it on the model terminal.
TEST_F(ProgramE2e, TitleScreenCellForCellWithTheBarInItsColours) {
  ExpectScreen(Pane(), kTitleScreen);
  EXPECT_EQ(Pane().Format("#{cursor_flag}#{wrap_flag}"), "00") << "cursor hidden, auto-wrap off while running";
  const auto wanted = [](int r, int c) { return r == 24 && c <= 78 ? kBar : kNormal; };
  const auto colours = Pane().CaptureColours();
  ASSERT_EQ(colours.size(), 25u);
  for (int r = 1; r <= 25; ++r) {
    ASSERT_LE(colours[r - 1].size(), 80u) << "row " << r;
    const std::vector<long> cells = CellsOf(kTitleScreen[r - 1]);
    for (int c = 1; c <= static_cast<int>(colours[r - 1].size()); ++c) {
      const int* want = wanted(r, c);
      const CellColours got = colours[r - 1][c - 1];
      if (cells[c - 1] != ' ') {
        ASSERT_EQ(got.foreground, want[0]) << "cell (" << r << ", " << c << ")";
      }
      ASSERT_EQ(got.background, want[1]) << "cell (" << r << ", " << c << ")";
    }
  }
  PaneOutput output(Pane());
  EXPECT_EQ(output.WaitForModel([&wanted](const MiniTerminal& model) -> std::string {
    if (!model.Faults().empty()) return "fault: " + model.Faults().front();
    for (int r = 1; r <= 25; ++r) {
      const std::vector<long> cells = CellsOf(kTitleScreen[r - 1]);
      for (int c = 1; c <= 80; ++c) {
        const int* want = wanted(r, c);
        const MiniTerminal::Cell& got = model.At(r, c);
        if (got.glyph != cells[c - 1] || got.sgr.background != want[1] || got.sgr.blink ||
            (cells[c - 1] != ' ' && got.sgr.foreground != want[0])) {
          return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ")";
        }
      }
    }
    return "";
  }),
            "");
}

TEST_F(ProgramE2e, AnyKeyLeadsToTheAboutScreen) {
  for (const char* key : {"F10", "Escape", "a", "Enter", "Up"}) {
    SCOPED_TRACE(key);
    pane_ = std::make_unique<TmuxPane>(kProgram);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane(), key));
    EXPECT_TRUE(Pane().Running());
  }
}

TEST_F(ProgramE2e, SpaceAtTheAboutPromptLeadsToTheValuePrompts) {
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
  Pane().SendKeys({"Space"});
  ASSERT_TRUE(Pane().WaitForScreen([](const Rows& rows) {
    return rows.size() == 25 && rows[9].starts_with(kResistorPrompt) && rows[23].empty();
  })) << DescribeDifference(kAboutScreen, Pane().LastCapture());
  EXPECT_EQ(Pane().LastCapture()[0], kAboutScreen[0]) << "the prompts appear under the about text";
}

TEST_F(ProgramE2e, TypicalRoadOfOneResistorLeadsBackToTheAboutScreen) {
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
  Pane().SendKeys({"Space"});
  ASSERT_TRUE(Pane().WaitForScreen(ShowsRowWith(kResistorPrompt)));
  EXPECT_EQ(Pane().Format("#{cursor_flag}"), "1") << "the cursor is shown while a number is typed";
  Pane().SendKeys({"1234", "Enter", "1", "Enter", "1", "Enter", "1", "Enter"});
  EXPECT_TRUE(Pane().WaitForScreen(ShowsRowWith(PromptBar("for SERIAL combinations"))))
      << DescribeDifference({}, Pane().LastCapture());
  EXPECT_TRUE(RowIs(2, k1234WindowRow)(Pane().LastCapture()));
  EXPECT_EQ(Pane().Format("#{cursor_flag}"), "0");
  Pane().SendKeys({"Space"});
  EXPECT_TRUE(Pane().WaitForScreen(ShowsRowWith(PromptBar("for another resistor iteration"))));
  Pane().SendKeys({"Space"});
  ExpectScreen(Pane(), kAboutScreen);
  Pane().SendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane()));
  ExpectScreen(Pane(), kBlankScreen);
}

// F10 while a number is typed is taken after Enter.
TEST_F(ProgramE2e, F10WhileTypingEndsAfterEnter) {
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
  Pane().SendKeys({"Space"});
  ASSERT_TRUE(Pane().WaitForScreen(ShowsRowWith(kResistorPrompt)));
  Pane().SendKeys({"12", "F10", "3"});
  ASSERT_TRUE(Pane().WaitForScreen(ShowsRowWith(kResistorPrompt + " 123")));
  EXPECT_TRUE(Pane().Running());
  Pane().SendKeys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane()));
  ExpectScreen(Pane(), kBlankScreen);
}

// A burst of what a paste, a terminal left in some mode by another program or
// line noise can bring: foreign and broken sequences, invalid UTF-8, C1
// bytes and NULs, between bytes of almost every other value. None of it is a
// key that acts at a prompt (SPACE, ESC, Enter, Backspace, F10, the signal
// keys). The same seed gives the same bytes.
std::string HostileBurst(unsigned seed) {
  static const std::string kComplete[] = {
      "\x1b[200~",
      "\x1b[201~",  // bracketed paste
      "\x1b[<0;1;1M",
      "\x1b[<64;200;50m",
      "\x1b[M !!",
      "\x1b[M#\xff\x7f",  // mouse reports
      "\x1b[I",
      "\x1b[O",
      "\x1b[12;40R",
      "\x1b[?1;2c",  // focus, replies
      "\x1b[" + std::string(300, '9') + "x",
      "\x1b[" + std::string(200, ';') + "A",
      "\x1bq",
      "\x1b\x1b[A",
      "\x1b[1;5P",  // keys the prompts ignore
      "\xc3",
      "\xe2\x94",
      "\xff\xfe",
      "\xc0\xaf",
      "\xed\xa0\x80",
      "\x9b",
      "\x85",
      std::string(1, '\0'),
  };
  // Cut off: the complete piece that always follows breaks them.
  static const std::string kCutOff[] = {"\x1b[", "\x1b[1", "\x1b[12;", "\x1bO"};
  const std::string kActing = " \x1b\r\n\b\x7f\x03\x1a\x1c~$^@";  // keys, signals, numbered-key finals
  std::mt19937 random(seed);
  std::string burst;
  for (int i = 0; i < 300; ++i) {
    switch (random() % 4) {
      case 0:
        burst += kCutOff[random() % std::size(kCutOff)];
        [[fallthrough]];
      case 1:
        burst += kComplete[random() % std::size(kComplete)];
        break;
      default:
        char c;
        do c = static_cast<char>(random() % 256);
        while (kActing.find(c) != std::string::npos);
        burst += c;
    }
  }
  return burst + "x";
}

// Bursts at every kind of prompt: the program neither ends nor stops
// answering, and the screen changes only as typed characters would change
// it; no byte reaches the terminal as a control code.
TEST_F(ProgramE2e, HostileBurstsChangeOnlyWhatKeysDo) {
  const Rows valueEntry = ValueEntryScreen();
  ASSERT_TRUE(Pane().WaitForScreen(kTitleScreen));
  Pane().SendBytes(HostileBurst(1));  // its first key leaves the title, the rest meets the about prompt
  ExpectScreen(Pane(), kAboutScreen);
  Pane().SendBytes(HostileBurst(2));
  Pane().SendKeys({"Space"});
  ExpectScreen(Pane(), valueEntry);

  // Typed characters are echoed as glyphs; ESC erases the line again, which
  // gives back the exact screen only if the terminal showed what was drawn.
  Pane().SendBytes(HostileBurst(3));
  EXPECT_TRUE(Pane().WaitForScreen([&](const Rows& rows) {
    return rows.size() == 25 && rows[9].size() > valueEntry[9].size() &&
           std::equal(rows.begin(), rows.begin() + 8, valueEntry.begin());
  })) << DescribeDifference(valueEntry, Pane().LastCapture());
  Pane().SendKeys({"Escape"});
  ExpectScreen(Pane(), valueEntry);
  Pane().SendKeys({"1234", "Enter", "1", "Enter", "1", "Enter", "1", "Enter"});
  ASSERT_TRUE(Pane().WaitForScreen(ShowsRowWith(PromptBar("for SERIAL combinations"))));

  const Rows page = Pane().LastCapture();
  Pane().SendBytes(HostileBurst(4));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Pane().Capture(), page) << DescribeDifference(page, Pane().LastCapture());
  Pane().SendKeys({"Space"});
  EXPECT_TRUE(Pane().WaitForScreen(ShowsRowWith(PromptBar("for another resistor iteration"))));
  Pane().SendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane()));
  ExpectScreen(Pane(), kBlankScreen);
}

// The screen is cleared as `clear` leaves it: every cell in the terminal's
// own colours, not the program's black, which a light-background terminal
// would keep under the shell's prompt.
TEST_F(ProgramE2e, EndKeysAtTheAboutPromptClearTheScreen) {
  for (const char* key : {"Escape", "F10", "S-F10", "C-F10", "M-F10"}) {
    SCOPED_TRACE(key);
    pane_ = std::make_unique<TmuxPane>(kProgram);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
    Pane().SendKeys({"a", "Enter", "F1", "Down"});  // ignored at the prompt
    Pane().SendKeys({key});
    ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane()));
    ExpectScreen(Pane(), kBlankScreen);
    ExpectTerminalsColoursFrom(Pane(), 1);
  }
}

// The break request waits for the next key without using the processor, and
// then ends the program without clearing the screen; the row below the
// prompt bar, where the shell goes on, is in the terminal's own colours.
TEST_F(ProgramE2e, BreakKeyEndsAtTheNextKeyWithoutClearing) {
  for (const bool byKill : {false, true}) {
    SCOPED_TRACE(byKill ? "kill -INT" : "Ctrl+C");
    pane_ = std::make_unique<TmuxPane>(kProgram);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
    const long before = Pane().CpuTicks();
    if (byKill) {
      ASSERT_TRUE(Pane().Signal(SIGINT));
    } else {
      Pane().SendKeys({"C-c"});
    }
    std::this_thread::sleep_for(1s);
    EXPECT_LT(Pane().CpuTicks() - before, 20) << "clock ticks used in 1 s of waiting with a break request";
    EXPECT_TRUE(Pane().Running());
    Pane().SendKeys({"x"});
    ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane()));
    ExpectScreen(Pane(), kAboutScreen);
    ExpectTerminalsColoursFrom(Pane(), 25);
  }
}

// A stop that does not come through Ctrl+Z (which the pane's orphaned
// process group ignores; the job-control cases are in the terminal faults'
// tests): on SIGCONT the modes are set again and everything is repainted.
TEST_F(ProgramE2e, StopAndContinueRepaints) {
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
  ASSERT_TRUE(Pane().Signal(SIGSTOP));
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (Pane().ProcessState() != 'T' && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(Pane().ProcessState(), 'T') << "stopped";

  Pane().Tmux({"send-keys", "-R", "-t", "0"});  // the pane forgets its screen
  Pane().Tmux({"clear-history", "-t", "0"});
  ASSERT_TRUE(Pane().Signal(SIGCONT));
  ExpectScreen(Pane(), kAboutScreen);
  EXPECT_NE(Pane().SttyNow(), Pane().SttyBefore()) << "raw mode again";
  Pane().SendKeys({"Escape"});
  ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane()));
  ExpectScreen(Pane(), kBlankScreen);
}

// Larger: the screen at the top left, the rest blank; back to 80x25, the
// screen as it was. (Smaller than 80x24 shows a notice instead, tested with
// the terminal's faults.)
TEST_F(ProgramE2e, ResizeRepaintsWhatFits) {
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
  Pane().Tmux({"resize-window", "-t", "0", "-x", "100", "-y", "30"});
  Rows large = kAboutScreen;
  large.resize(30);
  ExpectScreen(Pane(), large);

  Pane().Tmux({"resize-window", "-t", "0", "-x", "80", "-y", "25"});
  ExpectScreen(Pane(), kAboutScreen);
  Pane().SendKeys({"Space"});
  EXPECT_TRUE(Pane().WaitForScreen([](const Rows& rows) { return rows.size() == 25 && rows[23].empty(); }));
}

TEST_F(ProgramE2e, TerminationSignalsGiveTheTerminalBack) {
  for (const int signo : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signo));
    pane_ = std::make_unique<TmuxPane>(kProgram);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(Pane()));
    ASSERT_TRUE(Pane().Signal(signo));
    // The wrapper's shell may tell of the end by a signal.
    ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(Pane(), 128 + signo, std::nullopt));
    const std::string notice = std::string(strsignal(signo)) + "\n";
    EXPECT_TRUE(Pane().Stderr().empty() || Pane().Stderr() == notice) << Pane().Stderr();
    ExpectScreen(Pane(), kAboutScreen);
    ExpectTerminalsColoursFrom(Pane(), 25);
  }
}

// With too little address space for the reader's thread, start-up cannot
// get its memory: one line, status 0, and the terminal untouched.
TEST(ProgramShortOfMemory, SaysProgramTooBig) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's run time does not start under a small address-space limit";
#endif
  const Scratch scratch;
  // Enough to load the program, not enough for a thread's 8 MB stack.
  const std::string script =
      scratch.Script("limited.sh", "ulimit -s 8192\nulimit -v 7000\nexec '" + std::string(kProgram) + "'\n");
  TmuxPane pane(script);
  const std::optional<int> exit = pane.WaitForExit();
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(*exit, 0);
  EXPECT_EQ(pane.Stderr(), "");
  EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
  EXPECT_TRUE(pane.WaitForScreen(ScreenOf({{1, "Program too big"}}))) << DescribeDifference({}, pane.LastCapture());
}

// Without a terminal on both sides the program refuses with one line on
// standard error and exit status 1, and writes nothing else.
TEST(ProgramWithoutTerminal, RefusesWithOneLine) {
  const int pty = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(pty, 0);
  ASSERT_EQ(grantpt(pty), 0);
  ASSERT_EQ(unlockpt(pty), 0);
  const std::string tty = ptsname(pty);
  struct Case {
    const char* name;
    std::string input;
    std::string output;
  };
  const Case cases[] = {
      {"input from /dev/null", "/dev/null", tty},
      {"output to a file", tty, ""},
      {"neither", "/dev/null", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scratch scratch;
    const std::string out = c.output.empty() ? scratch.Path("out") : c.output;
    const std::string err = scratch.Path("err");
    int status = -1;
    RunCommand({"sh", "-c", "\"$0\" < \"$1\" > \"$2\" 2> \"$3\"", kProgram, c.input, out, err}, &status);
    EXPECT_EQ(status, 1);
    const std::string errText = RunCommand({"cat", err});
    EXPECT_FALSE(errText.empty());
    EXPECT_EQ(errText.find('\n'), errText.size() - 1) << "one line: " << errText;
    if (c.output.empty()) {
      EXPECT_EQ(RunCommand({"cat", out}), "");
    }
  }
  close(pty);
}

}  // namespace
}  // namespace pairohm::e2e
