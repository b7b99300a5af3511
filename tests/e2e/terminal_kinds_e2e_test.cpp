// Terminals that differ from tmux as the other tests find it: GNU screen
// without back-colour erase, tmux under TERM=screen, rxvt's cursor colour, a
// terminal that is not in UTF-8 mode; and keys that a terminal or a user
// sends in ways the others do not: Ctrl+\, control strings, a storm of bytes
// followed by steady typing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/cell_screen.h"
#include "flow/driver.h"
#include "pane_checks.h"
#include "scratch.h"
#include "search/program_data.h"
#include "support/keys.h"
#include "support/mini_terminal.h"
#include "support/screens.h"
#include "support/virtual_terminal.h"
#include "tmux_pane.h"

namespace pairohm::e2e {
namespace {

const std::string kProgram = PAIROHM_BINARY;
constexpr int kValueRow = 10;

// The program under `environment` ("TERM=screen") as a script; its status
// goes to a file when `statusFile` is given (the pane's own status is then
// that of what runs the script).
std::string ProgramScript(const Scratch& scratch, const std::string& name, const std::string& environment,
                          const std::string& statusFile = "") {
  std::string body = "env " + environment + " '" + kProgram + "'\n";
  if (!statusFile.empty()) body += "echo $? > '" + scratch.Path(statusFile) + "'\n";
  return scratch.Script(name, body);
}

// --- Colours on GNU screen and under TERM=screen ---------------------------

// GNU screen with no configuration, as a session of its own name. screen
// stays alive when its terminal goes (it detaches): the session is told to
// quit at the end, whatever the test did.
class ScreenSession {
 public:
  // A random name: a pid is not unique on the machine when test runs sit in
  // PID namespaces of their own side by side.
  ScreenSession() : name_("pairohm-kinds-" + std::to_string(std::random_device{}())) {}
  ~ScreenSession() { RunCommand({"screen", "-S", name_, "-X", "quit"}); }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;

  // The shell command that runs `command` in the session.
  std::string Running(const std::string& command) const {
    return "exec screen -c /dev/null -S " + name_ + " " + command;
  }

 private:
  std::string name_;
};

// The cells after these presses, as the program draws them in-process.
CellScreen ExpectedCells(const std::vector<NamedKey>& typed) {
  VirtualTerminal vt;
  for (const NamedKey& key : typed) vt.Press(key.value);
  ResetProgramData();
  vt.Run([] { RunProgram(); });
  return vt.Screen();
}

// "" when the pane shows the text of every row of `cells` and every cell of
// rows 1-24 in its background colour; else the first difference.
std::string ColourDifference(TmuxPane& pane, const CellScreen& cells) {
  const Rows rows = pane.Capture();
  for (int r = 1; r <= 24; ++r) {
    const std::string want = TrimmedRow(cells, r);
    if (static_cast<int>(rows.size()) < r || rows[r - 1] != want) {
      return "row " + std::to_string(r) + " reads \"" + (static_cast<int>(rows.size()) < r ? "" : rows[r - 1]) +
             "\", not \"" + want + "\"";
    }
  }
  const auto colours = pane.CaptureColours();
  for (int r = 1; r <= 24; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      const int want = ExpectedSgr(cells.At(r, c).attr).background;
      const auto& row = colours[r - 1];
      const int got = c <= static_cast<int>(row.size()) ? row[c - 1].background : -2;
      if (got != want) {
        return "cell (" + std::to_string(r) + ", " + std::to_string(c) + ") has background " + std::to_string(got) +
               ", not " + std::to_string(want);
      }
    }
  }
  return "";
}

// A whole request, screen after screen, each in the right colours: the
// title's block letters, the about screen, the prompts, a value out of range
// asked again, both result pages with their bars across the row.
void ExpectWholeRequestInItsColours(TmuxPane& pane) {
  const std::vector<std::pair<const char*, std::vector<NamedKey>>> steps = {
      {"title", {}},
      {"about screen", NamedKeys({"Space"})},
      {"first prompt", NamedKeys({"Space"})},
      {"a value out of range asked again", NamedKeys({"0.4", "Enter"})},
      {"the parallel page", NamedKeys({"1234", "Enter", "1", "Enter", "1", "Enter", "1", "Enter"})},
      {"the serial page", NamedKeys({"Space"})},
      {"the about screen again", NamedKeys({"Space"})},
  };
  // ESC at the about prompt ends the program: the screen stays as it was.
  std::vector<NamedKey> typed;
  for (const auto& [what, keys] : steps) {
    SCOPED_TRACE(what);
    std::vector<std::string> names;
    for (const NamedKey& key : keys) {
      typed.push_back(key);
      names.push_back(key.name);
    }
    if (!names.empty()) pane.SendKeys(names);
    const CellScreen cells = ExpectedCells(typed);
    std::string difference;
    const bool same = WaitUntil([&] { return (difference = ColourDifference(pane, cells)).empty(); });
    ASSERT_TRUE(same) << difference << "\n" << DescribeDifference({}, pane.Capture());
  }
  pane.SendKeys({"Escape"});
}

// GNU screen with no configuration at all does no back-colour erase: the
// program must write its coloured blanks. screen runs in the tmux pane,
// which shows what screen draws.
TEST(TerminalKindsE2e, GnuScreenWithoutBackColourEraseShowsEveryColour) {
  Scratch scripts;
  const std::string program = ProgramScript(scripts, "program.sh", "LC_ALL=C.UTF-8", "status");
  const ScreenSession screen;
  TmuxPane pane(scripts.Script("screen.sh", screen.Running("'" + program + "'")));
  ASSERT_NO_FATAL_FAILURE(ExpectWholeRequestInItsColours(pane));
  EXPECT_TRUE(WaitUntil([&] { return scripts.ReadAll("status") == "0\n"; }));
}

// tmux itself does back-colour erase, but TERM=screen says nothing of it:
// the program takes the safe way, and every screen is right there too.
TEST(TerminalKindsE2e, TmuxWithTermScreenShowsEveryColour) {
  Scratch scripts;
  TmuxPane pane(ProgramScript(scripts, "program.sh", "TERM=screen"));
  ASSERT_NO_FATAL_FAILURE(ExpectWholeRequestInItsColours(pane));
  ExpectGivenBack(pane);
}

// --- rxvt's cursor colour --------------------------------------------------

constexpr std::string_view kLightGreyCursor = "\x1b]12;rgb:aa/aa/aa\a";
// OSC 112, and the foreground colour of COLORFGBG for an rxvt-unicode, which
// ignores OSC 112.
constexpr std::string_view kUsersCursor = "\x1b]112\a\x1b]12;0\a";
// rxvt-unicode with its default colours, as it tells them.
const std::string kRxvt = "TERM=rxvt-unicode COLORFGBG='0;default;15'";

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The program's output from its first byte: the script waits for the pipe
// to be open before it starts the program.
class RecordedRxvt : public ::testing::Test {
 protected:
  void Start(const std::string& shellLine) {
    const std::string go = scripts_.Path("go");
    pane_.reset();
    unlink(go.c_str());
    unlink(scripts_.Path("output").c_str());
    pane_ = std::make_unique<TmuxPane>(
        scripts_.Script("start.sh", "while [ ! -e '" + go + "' ]; do sleep 0.02; done\n" + shellLine));
    pane_->Tmux({"pipe-pane", "-O", "-t", "0", "cat > " + scripts_.Path("output")});
    ASSERT_TRUE(WaitUntil([&] { return access(scripts_.Path("output").c_str(), F_OK) == 0; }));
    std::ofstream(go) << "";
  }
  std::string Output() const { return scripts_.ReadAll("output"); }

  Scratch scripts_;
  std::unique_ptr<TmuxPane> pane_;
};

TEST_F(RecordedRxvt, CursorIsLightGreyWhileRunningAndTheUsersAtEveryEnd) {
  struct End {
    const char* what;
    std::vector<std::string> keys;  // none: SIGTERM
  };
  for (const End& end : {End{"F10", {"F10"}}, End{"ESC at the about prompt", {"Escape"}}, End{"SIGTERM", {}}}) {
    SCOPED_TRACE(end.what);
    ASSERT_NO_FATAL_FAILURE(Start("exec env " + kRxvt + " '" + kProgram + "'"));
    ASSERT_TRUE(pane_->WaitForScreen(RowIs(24, kTitleBar))) << DescribeDifference({}, pane_->LastCapture());
    EXPECT_EQ(Count(Output(), kLightGreyCursor), 1u);
    EXPECT_EQ(Count(Output(), kUsersCursor), 0u);
    ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(*pane_));
    if (end.keys.empty()) {
      ASSERT_TRUE(pane_->Signal(SIGTERM));
    } else {
      pane_->SendKeys(end.keys);
    }
    ASSERT_TRUE(pane_->WaitForExit().has_value());
    const std::string output = Output();
    EXPECT_EQ(Count(output, kUsersCursor), 1u);
    EXPECT_GT(output.rfind(kUsersCursor), output.rfind(kLightGreyCursor));
  }
}

// Ctrl+Z from a job-control shell gives the user's colour back while the
// program is stopped, and fg takes the light grey again.
TEST_F(RecordedRxvt, SuspendGivesTheUsersCursorBack) {
  scripts_.Script("run.sh", "exec env " + kRxvt + " '" + kProgram + "'");
  ASSERT_NO_FATAL_FAILURE(
      Start("cd '" + scripts_.Path("") +
            "' || exit 1\nexec 2>&1\nHISTFILE= PS1='ready> ' exec bash --norc --noprofile --noediting -i"));
  ASSERT_TRUE(pane_->WaitForScreen(ShowsRowWith("ready>"))) << DescribeDifference({}, pane_->LastCapture());
  pane_->SendKeys({"./run.sh", "Enter"});
  ASSERT_TRUE(pane_->WaitForScreen(RowIs(24, kTitleBar))) << DescribeDifference({}, pane_->LastCapture());
  pane_->SendKeys({"C-z"});
  ASSERT_TRUE(WaitUntil([&] { return Output().find("Stopped") != std::string::npos; }))
      << DescribeDifference({}, pane_->Capture());
  std::string output = Output();
  EXPECT_EQ(Count(output, kUsersCursor), 1u);
  EXPECT_GT(output.rfind(kUsersCursor), output.rfind(kLightGreyCursor));
  pane_->SendKeys({"fg", "Enter"});
  ASSERT_TRUE(WaitUntil([&] { return Count(Output(), kLightGreyCursor) == 2; }));
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(*pane_));
  pane_->SendKeys({"F10"});
  ASSERT_TRUE(WaitUntil([&] { return Count(Output(), kUsersCursor) == 2; }));
  output = Output();
  EXPECT_GT(output.rfind(kUsersCursor), output.rfind(kLightGreyCursor));
}

TEST_F(RecordedRxvt, OtherTerminalsKeepTheirCursorColour) {
  ASSERT_NO_FATAL_FAILURE(Start("exec env TERM=xterm-256color '" + kProgram + "'"));
  ASSERT_TRUE(pane_->WaitForScreen(RowIs(24, kTitleBar))) << DescribeDifference({}, pane_->LastCapture());
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(*pane_));
  pane_->SendKeys({"F10"});
  ASSERT_TRUE(pane_->WaitForExit().has_value());
  EXPECT_EQ(Output().find("\x1b]12"), std::string::npos);
  EXPECT_EQ(Output().find("\x1b]112"), std::string::npos);
}

// --- A terminal that is not in UTF-8 mode ---------------------------------

// GNU screen under the C locale shows each byte as a character of its own,
// as xterm started under LC_ALL=C does: refused with a word of why.
TEST(TerminalKindsE2e, TerminalNotInUtf8IsRefused) {
  Scratch scripts;
  const std::string program = scripts.Script("program.sh", "'" + kProgram + "' 2> '" + scripts.Path("stderr") +
                                                               "'\necho $? > '" + scripts.Path("status") + "'");
  const std::string stty =
      "stty -g > '" + scripts.Path("before") + "'\n'" + program + "'\nstty -g > '" + scripts.Path("after") + "'";
  const ScreenSession screen;
  TmuxPane pane(scripts.Script("screen.sh", "LC_ALL=C " + screen.Running("sh -c \"" + stty + "\"")));
  ASSERT_TRUE(WaitUntil([&] { return !scripts.ReadAll("after").empty(); })) << DescribeDifference({}, pane.Capture());
  EXPECT_EQ(scripts.ReadAll("status"), "1\n");
  EXPECT_NE(scripts.ReadAll("stderr").find("does not show UTF-8"), std::string::npos) << scripts.ReadAll("stderr");
  EXPECT_EQ(scripts.ReadAll("after"), scripts.ReadAll("before"));
}

// The locale of the program alone does not matter: the terminal shows UTF-8.
TEST(TerminalKindsE2e, Utf8TerminalUnderTheCLocaleIsFine) {
  Scratch scripts;
  TmuxPane pane(ProgramScript(scripts, "program.sh", "LC_ALL=C LANG=C"));
  ASSERT_TRUE(pane.WaitForScreen(RowIs(24, kTitleBar))) << DescribeDifference({}, pane.LastCapture());
  ASSERT_TRUE(pane.WaitForScreen(RowIs(5, TitleScreen()[4]))) << DescribeDifference({}, pane.LastCapture());
  ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane));
  pane.SendKeys({"F10"});
  ExpectGivenBack(pane);
}

// --- Keys ------------------------------------------------------------------

// The value prompt's line with `typed` on it.
std::string Line(const std::string& typed) { return typed.empty() ? kResistorPrompt : kResistorPrompt + " " + typed; }

// A pane at the first value prompt, with `typed` on its line.
class KeysE2e : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(ReachAboutPrompt(pane_)); }
  void ToValuePrompt() {
    pane_.SendKeys({"Space"});
    ASSERT_TRUE(pane_.WaitForScreen(RowIs(kValueRow, kResistorPrompt))) << DescribeDifference({}, pane_.LastCapture());
  }

  TmuxPane pane_{kProgram};
};

// Ctrl+\ is no quit: ignored at a continue prompt, its glyph ∟ while a
// number is typed.
TEST_F(KeysE2e, CtrlBackslashIsAnOrdinaryKey) {
  pane_.SendKeys({"C-\\"});
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(pane_.Running()) << "ended by Ctrl+\\ at the about prompt";
  EXPECT_TRUE(pane_.WaitForScreen(RowIs(24, AboutBar()))) << DescribeDifference({}, pane_.LastCapture());
  ASSERT_NO_FATAL_FAILURE(ToValuePrompt());
  pane_.SendKeys({"1", "C-\\", "2"});
  EXPECT_TRUE(pane_.WaitForScreen(RowIs(kValueRow, Line("1∟2")))) << DescribeDifference({}, pane_.LastCapture());
  pane_.SendKeys({"BSpace", "BSpace", "3"});
  EXPECT_TRUE(pane_.WaitForScreen(RowIs(kValueRow, Line("13")))) << DescribeDifference({}, pane_.LastCapture());
  ASSERT_TRUE(pane_.Running());
  // SIGQUIT itself still ends the program, by the signal, with the terminal
  // given back.
  ASSERT_TRUE(pane_.Signal(SIGQUIT));
  ExpectGivenBack(pane_, 128 + SIGQUIT, std::nullopt);
}

// A control string is never typed: terminated or not, at a value prompt.
TEST_F(KeysE2e, ControlStringsTypeNothing) {
  ASSERT_NO_FATAL_FAILURE(ToValuePrompt());
  pane_.SendBytes("1\x1b]11;rgb:0000/0000/0000\a2\x1bP1$r0m\x1b\\3\x1b_x\x1b\\");
  EXPECT_TRUE(pane_.WaitForScreen(RowIs(kValueRow, Line("123")))) << DescribeDifference({}, pane_.LastCapture());
  pane_.SendBytes("\x1b]0;an unterminated title 4567");
  std::this_thread::sleep_for(300ms);
  pane_.SendKeys({"8"});
  EXPECT_TRUE(pane_.WaitForScreen(RowIs(kValueRow, Line("1238")))) << DescribeDifference({}, pane_.LastCapture());
  EXPECT_EQ(pane_.LastCapture()[kValueRow], "");
}

// --- A storm of keys, then steady typing -----------------------------------

// Megabytes of what a terminal and a user may send, mixed: typed keys,
// editing keys, raw bytes, key sequences whole and cut off anywhere, long
// parameter runs, control strings. Nothing in it ends the prompt or the
// program or stops it: no Enter, no F10, no Ctrl+C, Ctrl+Z or Ctrl+\.
std::string Storm(std::size_t bytes, std::mt19937& random) {
  const std::vector<std::string> whole = {"\x1b[A",         "\x1b[1;5C", "\x1bOP", "\x1b[3~", "\x1b[5~", "\x1b]0;t\a",
                                          "\x1bP1$r\x1b\\", "Ω",         "±",      "\x7f",    "\b",      "\x1b"};
  const std::string typed = "0123456789.Eabcxyz ;:<=>?!#%&*()-+,/";
  std::string storm;
  while (storm.size() < bytes) {
    switch (random() % 6) {
      case 0:
      case 1:
        storm += typed[random() % typed.size()];
        break;
      case 2:
        storm += whole[random() % whole.size()];
        break;
      case 3: {
        const std::string& w = whole[random() % whole.size()];
        storm += w.substr(0, 1 + random() % w.size());  // cut anywhere
        break;
      }
      case 4:
        storm += "\x1b[" + std::string(random() % 48, static_cast<char>('0' + random() % 10));
        break;
      default: {
        // A raw byte, but none that ends the prompt or signals.
        const char c = static_cast<char>(random() % 256);
        if (std::string_view("\r\n\x03\x1a\x1c~$^@").find(c) == std::string_view::npos) storm += c;
      }
    }
  }
  return storm;
}

// Waits until the program has worked off what it was sent: its processor
// time stands still for a while.
void WaitUntilIdle(TmuxPane& pane) {
  long before = pane.CpuTicks();
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(300ms);
    const long now = pane.CpuTicks();
    if (now == before) return;
    before = now;
  }
  ADD_FAILURE() << "the program was still busy after a minute";
}

// Keys typed 60-200 ms apart, each acting on the screen within its
// deadline: a frame, with room for a sanitizer on a loaded machine.
void TypeSteadily(TmuxPane& pane, std::mt19937& random) {
  struct Press {
    std::string key;
    std::string line;  // what the line reads after it
  };
  const std::vector<Press> presses = {{"Escape", ""}, {"1", "1"},     {"2", "12"},      {"BSpace", "1"},
                                      {"5", "15"},    {"0", "150"},   {"BSpace", "15"}, {"7", "157"},
                                      {".", "157."},  {"3", "157.3"}, {"Escape", ""}};
  constexpr auto kDeadline = 1500ms;
  for (const Press& press : presses) {
    SCOPED_TRACE("after " + press.key);
    const auto sent = std::chrono::steady_clock::now();
    pane.SendKeys({press.key});
    const bool acted = pane.WaitForScreen(
        [&](const Rows& rows) {
          return static_cast<int>(rows.size()) > kValueRow && rows[kValueRow - 1] == Line(press.line) &&
                 rows[kValueRow].empty();
        },
        kDeadline);
    ASSERT_TRUE(acted) << "no effect within " << kDeadline.count() << " ms\n"
                       << DescribeDifference({}, pane.LastCapture());
    const auto took = std::chrono::steady_clock::now() - sent;
    std::this_thread::sleep_for(60ms + std::chrono::milliseconds(random() % 140) -
                                std::min<std::chrono::nanoseconds>(took, 60ms));
  }
}

// A storm at the value prompt, worked off, then steady typing: every key acts
// at once. Then the worst end a storm can have, a begun sequence with a long
// parameter run, and digits typed steadily right after it: those typed once
// the sequence's time is up are digits on the line, however long the typing
// goes on.
TEST_F(KeysE2e, AfterAStormEveryKeyActsWithinItsDeadline) {
  ASSERT_NO_FATAL_FAILURE(ToValuePrompt());
  std::mt19937 random(17);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pane_.SendBytes(Storm(std::size_t{1} << 20, random));
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle(pane_));
    ASSERT_NO_FATAL_FAILURE(TypeSteadily(pane_, random));
  }
  pane_.SendBytes("\x1b[" + std::string(40, '1'));
  const auto cut = std::chrono::steady_clock::now();
  int typedLate = 0;  // digits typed a second or more after the cut
  for (int i = 0; i < 25; ++i) {
    std::this_thread::sleep_for(60ms + std::chrono::milliseconds(random() % 60));
    pane_.SendKeys({"5"});
    if (std::chrono::steady_clock::now() - cut >= 1s) ++typedLate;
  }
  ASSERT_GT(typedLate, 5);
  const bool shown = pane_.WaitForScreen(
      [&](const Rows& rows) {
        if (static_cast<int>(rows.size()) < kValueRow) return false;
        const std::string& line = rows[kValueRow - 1];
        const std::string late(static_cast<std::size_t>(typedLate), '5');
        return line.starts_with(kResistorPrompt + " ") && line.ends_with(late);
      },
      5s);
  EXPECT_TRUE(shown) << typedLate << " digits typed late, not all on the line\n"
                     << DescribeDifference({}, pane_.LastCapture());
  ASSERT_TRUE(pane_.Running());
}

}  // namespace
}  // namespace pairohm::e2e
