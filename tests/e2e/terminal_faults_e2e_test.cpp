// The real program in tmux, the way users start, stop and resize it: Ctrl+Z
// and fg from an interactive shell, directly and through a shell script;
// Ctrl+Z where no shell could continue it; a terminal too small for the
// screen; TERM=dumb; and the last way back when something escapes.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "pane_checks.h"
#include "scratch.h"
#include "tmux_pane.h"

namespace pairohm::e2e {
namespace {

const std::string kProgram = PAIROHM_BINARY;
const std::string kPlanted = PAIROHM_PLANTED_BINARY;

// --- Ctrl+Z and fg from an interactive shell ----------------------------

// bash with job control in the pane, without line editing, so that the
// modes it gives its jobs are the modes it reads its commands in.
class JobControl : public ::testing::TestWithParam<bool> {
 protected:
  bool ThroughScript() const { return GetParam(); }

  void SetUp() override {
    const std::string bash =
        scratch_.Script("bash.sh", "cd '" + scratch_.Path("") + "' || exit 1\nexec 2>&1\n" +
                                       "HISTFILE= PS1='ready> ' exec bash --norc --noprofile --noediting -i\n");
    // The script's own shell stays in between: it does not exec the program.
    std::ofstream(scratch_.Path("run.sh")) << "#!/bin/bash\n'" << kProgram << "'\n";
    chmod(scratch_.Path("run.sh").c_str(), 0755);
    pane_ = std::make_unique<TmuxPane>(bash);
    ASSERT_TRUE(pane_->WaitForScreen(ShowsRowWith("ready>")));
    pane_->SendKeys({"stty -g > before", "Enter"});
    ASSERT_TRUE(WaitUntil([&] { return !scratch_.Read("before").empty(); }));
  }

  std::string Command() const { return ThroughScript() ? "./run.sh" : "'" + kProgram + "'"; }

  // Started in the foreground, on to the first value prompt.
  void Start() {
    pane_->SendKeys({Command(), "Enter"});
    ASSERT_TRUE(pane_->WaitForScreen(RowIs(24, kTitleBar)));
    pane_->SendKeys({"Space"});
    ASSERT_TRUE(pane_->WaitForScreen(AboutScreen()));
    pane_->SendKeys({"Space"});
    ASSERT_TRUE(pane_->WaitForScreen(ValueEntryScreen()));
  }

  Scratch scratch_;
  std::unique_ptr<TmuxPane> pane_;
};

// Round after round the terminal is the shell's while the program is stopped
// (modes, cursor, auto-wrap, and the rows it writes on in its own colours)
// and the program's again after fg: the whole screen repainted into a pane
// that has forgotten it, and keys answered as keys (ESC erases the line
// instead of showing ^[). The end clears the screen in the terminal's colours.
TEST_P(JobControl, SuspendAndResumeTenRoundsInARow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TmuxPane& pane = *pane_;
  const std::string before = scratch_.Read("before");
  for (int round = 1; round <= 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pane.SendKeys({"C-z"});
    ASSERT_TRUE(pane.WaitForScreen(ShowsRowWith("Stopped"))) << DescribeDifference({}, pane.LastCapture());
    EXPECT_TRUE(WaitUntil([&] { return pane.Format("#{cursor_flag}#{wrap_flag}") == "11"; }))
        << "cursor shown and auto-wrap on while stopped";
    // Through a script the shell may take the terminal back before the
    // program has given it up (it waits for the script alone): the program
    // then leaves the screen to the shell as it finds it.
    if (!ThroughScript()) {
      const Rows& stopped = pane.LastCapture();
      const auto stoppedRow = std::find_if(stopped.begin(), stopped.end(),
                                           [](const std::string& row) { return row.find("Stopped") != row.npos; });
      ExpectTerminalsColoursFrom(pane, static_cast<int>(stoppedRow - stopped.begin()) + 1);
    }
    EXPECT_TRUE(WaitUntil([&] { return pane.SttyNow() == before; })) << "the shell's modes while stopped";

    pane.Tmux({"send-keys", "-R", "-t", "0"});  // the pane forgets its screen
    pane.Tmux({"clear-history", "-t", "0"});
    pane.SendKeys({"fg", "Enter"});
    ExpectScreen(pane, ValueEntryScreen());
    ASSERT_FALSE(HasFailure()) << "not repainted after fg";
    EXPECT_EQ(pane.Format("#{cursor_flag}#{wrap_flag}"), "10") << "cursor shown for typing, auto-wrap off";
    pane.SendKeys({"1", "2"});
    ExpectScreen(pane, ValueEntryScreen("12"));
    pane.SendKeys({"Escape"});
    ExpectScreen(pane, ValueEntryScreen());
    ASSERT_FALSE(HasFailure()) << "keys not answered after fg";
  }

  pane.SendKeys({"F10", "Enter"});  // F10 while typing ends after Enter
  ASSERT_TRUE(pane.WaitForScreen(ShowsRowWith("ready>"))) << DescribeDifference({}, pane.LastCapture());
  ExpectTerminalsColoursFrom(pane, 1);
  pane.SendKeys({"stty -g > after", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return !scratch_.Read("after").empty(); }));
  EXPECT_EQ(scratch_.Read("after"), before);
  EXPECT_EQ(pane.Format("#{cursor_flag}#{wrap_flag}"), "11");
}

// bg continues the program behind the shell's prompt: it takes nothing back
// (the shell reads its line in its own modes, and nothing is drawn over its
// output) until fg brings it to the foreground.
TEST_P(JobControl, BackgroundLeavesTheTerminalToTheShellUntilFg) {
  ASSERT_NO_FATAL_FAILURE(Start());
  TmuxPane& pane = *pane_;
  const std::string before = scratch_.Read("before");
  pane.SendKeys({"C-z"});
  ASSERT_TRUE(pane.WaitForScreen(ShowsRowWith("Stopped"))) << DescribeDifference({}, pane.LastCapture());
  pane.SendKeys({"bg", "Enter"});
  pane.SendKeys({"echo shell-$((6 * 7))", "Enter"});
  EXPECT_TRUE(pane.WaitForScreen(ShowsRowWith("ready> echo shell-$((6 * 7))")));
  EXPECT_TRUE(pane.WaitForScreen([](const Rows& rows) {
    for (std::size_t r = 0; r + 1 < rows.size(); ++r)
      if (rows[r] == "shell-42" && rows[r + 1].starts_with("ready>")) return true;
    return false;
  })) << DescribeDifference({}, pane.LastCapture());
  EXPECT_EQ(pane.SttyNow(), before);
  EXPECT_EQ(pane.Format("#{cursor_flag}#{wrap_flag}"), "11");

  pane.SendKeys({"fg", "Enter"});
  ExpectScreen(pane, ValueEntryScreen());
  pane.SendKeys({"4"});
  ExpectScreen(pane, ValueEntryScreen("4"));
  pane.SendKeys({"Escape"});
  ExpectScreen(pane, ValueEntryScreen());
  pane.SendKeys({"F10", "Enter"});
  EXPECT_TRUE(pane.WaitForScreen(ShowsRowWith("ready>"))) << DescribeDifference({}, pane.LastCapture());
}

// Started in the background (`pairohm &`): taking the terminal stops the
// program, as job control stops any background job that sets the modes; the
// shell keeps its terminal, and fg brings the program up.
TEST_P(JobControl, StartedInTheBackgroundWaitsForFg) {
  TmuxPane& pane = *pane_;
  const std::string before = scratch_.Read("before");
  pane.SendKeys({Command() + " &", "Enter"});
  pane.SendKeys({"echo shell-$((6 * 7))", "Enter"});
  EXPECT_TRUE(pane.WaitForScreen(ShowsRowWith("shell-42"))) << DescribeDifference({}, pane.LastCapture());
  // bash tells of a stopped job before its next prompt, and the program may
  // stop only after the prompt that followed the echo (a slow start): ask
  // for prompts until it tells.
  bool told = false;
  for (int prompt = 0; prompt < 30 && !told; ++prompt) {
    pane.SendKeys({"Enter"});
    told = pane.WaitForScreen(ShowsRowWith("Stopped"), 1s);
  }
  ASSERT_TRUE(told) << DescribeDifference({}, pane.LastCapture());
  EXPECT_EQ(pane.SttyNow(), before);

  pane.SendKeys({"fg", "Enter"});
  ASSERT_TRUE(pane.WaitForScreen(RowIs(24, kTitleBar))) << DescribeDifference({}, pane.LastCapture());
  pane.SendKeys({"Space"});
  EXPECT_TRUE(pane.WaitForScreen(AboutScreen())) << DescribeDifference(AboutScreen(), pane.LastCapture());
  pane.SendKeys({"Escape"});
  EXPECT_TRUE(pane.WaitForScreen(ShowsRowWith("ready>"))) << DescribeDifference({}, pane.LastCapture());
}

INSTANTIATE_TEST_SUITE_P(Started, JobControl, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ThroughAScript" : "Directly"; });

// What the program has read and written so far, in bytes: keys and its own
// signal pipe in, frames out.
long IoCount(pid_t pid, const std::string& field) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = -1;
  while (io >> name >> value)
    if (name == field + ":") return value;
  return -1;
}
long BytesRead(pid_t pid) { return IoCount(pid, "rchar"); }
long BytesWritten(pid_t pid) { return IoCount(pid, "wchar"); }

// --- Ctrl+Z where nothing could continue the program ----------------------

// Below a shell without job control that is the pane's command (as in
// `xterm -e sh -c pairohm`), and as the pane's own command (`xterm -e
// pairohm`): the process group is orphaned, no fg could ever come, and the
// key is ignored as the kernel ignores a terminal stop there: no stop, and
// no giving back and taking again either, which would repaint the screen.
TEST(WithoutJobControl, CtrlZIsIgnored) {
  for (const bool ownCommand : {false, true}) {
    SCOPED_TRACE(ownCommand ? "the pane's own command" : "below the pane's shell");
    TmuxPane pane(ownCommand ? "true" : kProgram);
    if (ownCommand) {
      ASSERT_TRUE(pane.WaitForExit().has_value());
      pane.Tmux({"respawn-pane", "-k", "-t", "0", "env", kProgram});
    }
    const pid_t pid = ownCommand ? std::stoi(pane.Format("#{pane_pid}")) : pane.ProgramPid();
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane));

    // What one whole repaint writes, as SIGWINCH asks for one; the signal's
    // own note into the program's pipe is one byte more.
    long written = BytesWritten(pid);
    ASSERT_TRUE(SignalProgram(pid, SIGWINCH, pane.ServerPid()));
    ASSERT_TRUE(WaitUntil([&] { return BytesWritten(pid) > written + 1; }));
    const long repaint = BytesWritten(pid) - written - 1;

    const long read = BytesRead(pid);
    written = BytesWritten(pid);
    pane.SendKeys({"C-z"});
    ASSERT_TRUE(WaitUntil([&] { return BytesRead(pid) > read; })) << "the stop's signal noted";
    pane.SendKeys({"Space"});
    EXPECT_TRUE(pane.WaitForScreen(ValueEntryScreen())) << DescribeDifference(ValueEntryScreen(), pane.LastCapture());
    EXPECT_LT(BytesWritten(pid) - written, repaint) << "only the value prompt drawn, not the whole screen";
    pane.SendKeys({"C-z", "7"});
    EXPECT_TRUE(pane.WaitForScreen(ValueEntryScreen("7")))
        << DescribeDifference(ValueEntryScreen("7"), pane.LastCapture());
  }
}

// --- A terminal too small for the screen ---------------------------------

std::string Centred(const std::string& text, int columns) {
  return std::string(static_cast<std::size_t>((columns - static_cast<int>(text.size())) / 2), ' ') + text;
}

// The notice on a terminal of `rows` x `columns`: three lines in the middle.
Rows NoticeScreen(int rows, int columns) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  Rows screen(static_cast<std::size_t>(rows));
  const int top = (rows - 3) / 2;
  screen[top] = Centred("This terminal is " + size + ".", columns);
  screen[top + 1] = Centred("PAIROHM needs at least 80 x 24.", columns);
  screen[top + 2] = Centred("Please enlarge it to go on.", columns);
  return screen;
}

// Resizes the pane's window.
void Resize(TmuxPane& pane, int columns, int rows) {
  pane.Tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

// At 60x20 the notice stands in place of the about screen; keys typed then
// are read and dropped. At 80x24 the about screen is back whole, its prompt
// still waiting for its key; F10 at the notice ends the program with the
// screen cleared.
TEST(TooSmall, NoticeDropsKeysAndTheScreenComesBackWhole) {
  TmuxPane pane(kProgram);
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane));
  Resize(pane, 60, 20);
  ExpectScreen(pane, NoticeScreen(20, 60));
  ASSERT_FALSE(HasFailure());

  const long before = BytesRead(pane.ProgramPid());
  ASSERT_GE(before, 0);
  pane.SendKeys({"Space", "a", "1", "Enter", "Escape"});
  ASSERT_TRUE(WaitUntil([&] { return BytesRead(pane.ProgramPid()) >= before + 5; })) << "the keys were read";
  Resize(pane, 80, 24);
  ExpectScreen(pane, ScreenOfHeight(AboutScreen(), 24));
  EXPECT_EQ(pane.Format("#{cursor_flag}#{wrap_flag}"), "00");

  Resize(pane, 60, 20);
  ExpectScreen(pane, NoticeScreen(20, 60));
  pane.SendKeys({"F10"});
  ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(pane));
  ExpectScreen(pane, Rows(20));
}

// Too small in width or in height alone, from the start: the notice, and
// the title screen once the terminal is 80x25. F10 with a modifier ends the
// program at the notice like F10.
TEST(TooSmall, NoticeAtTheStartForEitherSize) {
  struct Case {
    int columns, rows;
    const char* endKey;
  };
  for (const Case c : {Case{79, 25, "S-F10"}, Case{80, 23, "C-F10"}, Case{40, 12, "M-F10"}}) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    TmuxPane pane(kProgram, c.rows, c.columns);
    ExpectScreen(pane, NoticeScreen(c.rows, c.columns));
    Resize(pane, 80, 25);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane));
    Resize(pane, c.columns, c.rows);
    ExpectScreen(pane, NoticeScreen(c.rows, c.columns));
    pane.SendKeys({c.endKey});
    ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(pane));
    ExpectScreen(pane, Rows(static_cast<std::size_t>(c.rows)));
  }
}

// Ctrl+C at the notice: the next key ends the program, which leaves its last
// screen (as much as fits), not the notice.
TEST(TooSmall, BreakKeyAtTheNoticeEndsAtTheNextKey) {
  TmuxPane pane(kProgram);
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane));
  Resize(pane, 80, 20);
  ExpectScreen(pane, NoticeScreen(20, 80));
  const long before = BytesRead(pane.ProgramPid());
  pane.SendKeys({"C-c"});
  // The break key is no byte of input: what is read is its signal's note.
  ASSERT_TRUE(WaitUntil([&] { return BytesRead(pane.ProgramPid()) > before; }));
  pane.SendKeys({"x"});
  ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(pane));
  // The cursor stood on row 24, below the terminal's last row: the line end
  // that keeps the shell's prompt off the screen scrolls it by one row.
  Rows clipped = ScreenOfHeight(AboutScreen(), 21);
  clipped.erase(clipped.begin());
  ExpectScreen(pane, clipped);
}

// --- TERM ----------------------------------------------------------------

// TERM=dumb: refused with one line on standard error and status 1 before the
// terminal is touched (modes as they were, nothing written). An unset TERM
// is not refused.
TEST(TermVariable, DumbIsRefusedBeforeTheTerminalIsTouched) {
  Scratch scratch;
  TmuxPane dumb(scratch.Script("dumb.sh", "TERM=dumb exec '" + kProgram + "'\n"));
  const std::optional<int> status = dumb.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  const std::string message = dumb.Stderr();
  EXPECT_NE(message.find("TERM=dumb"), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
  EXPECT_EQ(dumb.SttyAfter(), dumb.SttyBefore());
  EXPECT_EQ(dumb.Capture(), Rows(25)) << "nothing written";
  EXPECT_EQ(dumb.Format("#{cursor_flag}#{wrap_flag}"), "11");

  TmuxPane unset(scratch.Script("unset.sh", "unset TERM\nexec '" + kProgram + "'\n"));
  EXPECT_TRUE(unset.WaitForScreen(RowIs(24, kTitleBar)));
  EXPECT_TRUE(unset.Running());
}

// --- The last way back -----------------------------------------------------

// A throw that nobody catches, on the key reader's thread or the program's,
// and a call of std::terminate (planted behind F1 in a test build of the
// program): the terminal is given back (modes, cursor, auto-wrap, colours)
// and one line on standard error says what happened; the process aborts.
TEST(LastWayBack, UncaughtThrowAndTerminateGiveTheTerminalBack) {
  struct Case {
    const char* fault;
    const char* message;
  };
  const Case cases[] = {
      {"reader", "pairohm: ended by an internal error: planted in the key reader\n"},
      {"program", "pairohm: ended by an internal error: planted on the program's thread\n"},
      {"terminate", "pairohm: ended by an internal error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Scratch scratch;
    // After the end a mark is written where the program left the cursor, in
    // whatever colours the terminal then has.
    const std::string run = scratch.Script("run.sh", "ulimit -c 0\nPAIROHM_PLANTED_FAULT=" + std::string(c.fault) +
                                                         " '" + kPlanted + "'\nstatus=$?\nprintf '#'\nexit $status\n");
    TmuxPane pane(run);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane));
    pane.SendKeys({"F1"});
    ASSERT_NO_FATAL_FAILURE(ExpectGivenBack(pane, 128 + SIGABRT, std::nullopt));
    EXPECT_NE(pane.Stderr().find(c.message), std::string::npos) << pane.Stderr();
    Rows expected = AboutScreen();
    expected[24] = "#";
    EXPECT_TRUE(pane.WaitForScreen(expected)) << DescribeDifference(expected, pane.LastCapture());
    ExpectTerminalsColoursFrom(pane, 25);  // the mark and the row it stands in
  }
}

}  // namespace
}  // namespace pairohm::e2e
