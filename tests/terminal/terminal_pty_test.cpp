// The Terminal in-process on a pseudo-terminal whose other side the test
// holds: what happens when that side goes away.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/keyboard.h"
#include "flow/screens.h"
#include "support/pty.h"
#include "terminal/terminal.h"

namespace pairohm {
namespace {

using namespace std::chrono_literals;

// Reads what the program writes until its prompt bar has arrived, so that
// the pty's buffer never fills and blocks the program.
void ReadUntilTheBar(int master) {
  std::string seen;
  char buffer[4096];
  while (seen.find("to continue or <F10> to quit.") == std::string::npos) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    seen.append(buffer, n);
  }
}

// A terminal that goes away ends the program as the break key does, at the
// prompt that was waiting, instead of leaving it waiting or spinning.
TEST(TerminalOnPty, TerminalGoneEndsTheWaitingPrompt) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  auto run = std::async(std::launch::async, [&] {
    Terminal terminal(pty.slave, pty.slave);
    ConsoleStart(terminal);
    bool ended = false;
    try {
      ShowAboutScreen();
    } catch (const ProgramEnd&) {
      ended = true;
    }
    ConsoleStop();
    return ended;
  });

  // Once the about screen's bar has been written, hang up.
  ReadUntilTheBar(pty.master);
  close(pty.master);
  pty.master = -1;

  if (run.wait_for(5s) != std::future_status::ready) {
    // Unblock the program so that the test can report instead of hanging.
    NoteBreakRequest();
    NoteKeyPress(CharKey(' '));
    run.wait();
    FAIL() << "the program kept waiting after the terminal went away";
  }
  EXPECT_TRUE(run.get()) << "ended through EndProgram";
}

// A key typed before the program is up (type-ahead after the command line,
// however slow the start) is the program's first key, not lost to the
// console's own start.
TEST(TerminalOnPty, KeyTypedBeforeTheStartIsKept) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_EQ(fcntl(pty.master, F_SETFL, O_NONBLOCK), 0);
  ASSERT_EQ(write(pty.master, "x", 1), 1);
  KeyValue key;
  {
    Terminal terminal(pty.slave, pty.slave);
    std::this_thread::sleep_for(200ms);  // the terminal is taken, the console not yet started
    ConsoleStart(terminal);
    const auto until = std::chrono::steady_clock::now() + 2s;
    while ((key = PollKey()).empty() && std::chrono::steady_clock::now() < until) {
      Flush();
      char buffer[4096];
      while (read(pty.master, buffer, sizeof buffer) > 0) {
      }
      std::this_thread::sleep_for(10ms);
    }
    ConsoleStop();
  }
  EXPECT_EQ(key, "x");
}

// Everything the program wrote to the terminal so far.
std::string Drain(int master) {
  std::string seen;
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, n);
  return seen;
}

// xterm's meta-sends-escape: the user's own setting is saved before the
// program sets it and restored at the end, not forced off.
TEST(TerminalOnPty, MetaSendsEscapeIsSavedAndRestored) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_EQ(fcntl(pty.master, F_SETFL, O_NONBLOCK), 0);
  std::string start;
  {
    Terminal terminal(pty.slave, pty.slave);
    ConsoleStart(terminal);
    Flush();
    start = Drain(pty.master);
    ConsoleStop();
  }
  const std::string end = Drain(pty.master);
  const std::size_t save = start.find("\x1b[?1036s");
  ASSERT_NE(save, std::string::npos) << "saved";
  EXPECT_LT(save, start.find("\x1b[?1036h")) << "saved before it is set";
  EXPECT_NE(end.find("\x1b[?1036r"), std::string::npos) << "restored";
  EXPECT_EQ((start + end).find("\x1b[?1036l"), std::string::npos) << "never forced off";
}

// The other side of the pty as a terminal that answers the start's two
// cursor position requests: the cursor in column 10 before the glyph and
// `after` behind it, with a key typed between the two answers.
std::thread AnswerPositions(int master, int after) {
  return std::thread([master, after] {
    std::string seen;
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (seen.find("\x1b[6n", seen.find("\x1b[6n") + 1) == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, n);
      if (n <= 0) std::this_thread::sleep_for(5ms);
    }
    const std::string answers = "\x1b[5;10Rc\x1b[5;" + std::to_string(after) + "R";
    (void)!write(master, answers.data(), answers.size());
  });
}

// A terminal that moves its cursor one column for the two-byte glyph shows
// UTF-8: the program starts, and the keys typed before and during the
// question are its first keys, in order, with no answer among them.
TEST(TerminalOnPty, Utf8TerminalStartsAndKeepsTheKeysTypedMeanwhile) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_EQ(fcntl(pty.master, F_SETFL, O_NONBLOCK), 0);
  ASSERT_EQ(write(pty.master, "ab", 2), 2);
  std::thread answer = AnswerPositions(pty.master, 11);
  std::string keys;
  {
    Terminal terminal(pty.slave, pty.slave);
    answer.join();
    ConsoleStart(terminal);
    const auto until = std::chrono::steady_clock::now() + 2s;
    while (keys.size() < 3 && std::chrono::steady_clock::now() < until) {
      const KeyValue key = PollKey();
      if (key.empty()) {
        Flush();
        Drain(pty.master);
        std::this_thread::sleep_for(10ms);
      }
      keys += key;
    }
    ConsoleStop();
  }
  EXPECT_EQ(keys, "abc");
}

// A terminal that moves two columns takes each byte for a character: refused
// before anything is drawn, the glyph wiped, the modes as they were.
TEST(TerminalOnPty, TerminalNotInUtf8IsRefusedAndGivenBack) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_EQ(fcntl(pty.master, F_SETFL, O_NONBLOCK), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  std::thread answer = AnswerPositions(pty.master, 12);
  EXPECT_THROW(Terminal(pty.slave, pty.slave), TerminalNotUtf8);
  answer.join();
  termios after{};
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.c_cc), sizeof after.c_cc),
            std::string(reinterpret_cast<const char*>(before.c_cc), sizeof before.c_cc));
  const std::string written = Drain(pty.master);
  EXPECT_NE(written.find("\x1b[10G  \x1b[10G"), std::string::npos) << "the two cells of the glyph wiped";
  EXPECT_NE(written.find("\x1b[?25h"), std::string::npos) << "the cursor shown again";
}

}  // namespace
}  // namespace pairohm
