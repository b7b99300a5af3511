// A program running in a pane of a private tmux server: keys in with
// send-keys, the screen out with capture-pane.
//
// The server has its own socket and no configuration, its status line off
// and escape-time 0 (so that tmux itself does not hold ESC back). The
// program runs in a small shell wrapper that records `stty -g` before the
// start and after the end, the exit status and what the program wrote on
// standard error, and then keeps the pane open without writing to it, so that
// the last screen can still be captured.
//
// A pane whose program does not start throws from its constructor, with
// tmux's own message: the test ends there, before anything acts on a
// program that is not there.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "signal_program.h"

namespace pairohm::e2e {

using namespace std::chrono_literals;

// The colours of one cell as SGR numbers; -1 is the terminal's default.
struct CellColours {
  int foreground = -1;
  int background = -1;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

using Rows = std::vector<std::string>;

class TmuxPane {
 public:
  explicit TmuxPane(const std::string& program, int rows = 25, int columns = 80);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Keys by tmux's names: "Space", "Escape", "F10", "S-F10", "C-c", "a".
  void SendKeys(const std::vector<std::string>& keys);
  // Raw bytes into the pane in one go, as a paste or a terminal's burst
  // would bring them: nothing is translated or named.
  void SendBytes(const std::string& bytes);
  // The pane's rows as UTF-8, trailing blanks removed.
  Rows Capture();
  // The colours of every cell, row by row.
  std::vector<std::vector<CellColours>> CaptureColours();
  // A pane format such as "#{cursor_flag}".
  std::string Format(const std::string& format);
  // Any tmux command against this pane's server.
  std::string Tmux(std::vector<std::string> args);

  // Polls until the capture satisfies `done`; false at the timeout, with the
  // last capture left in LastCapture().
  bool WaitForScreen(const std::function<bool(const Rows&)>& done, std::chrono::milliseconds timeout = 10s);
  bool WaitForScreen(const Rows& expected, std::chrono::milliseconds timeout = 10s);
  const Rows& LastCapture() const { return last_; }

  // Waits for the program to end; its exit status, or nullopt at the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s);
  bool Running();

  pid_t ProgramPid();
  // The pane's tmux server: every process of the pane descends from it.
  pid_t ServerPid() const { return serverPid_; }
  // Sends a signal to the program of this pane, through SignalProgram.
  [[nodiscard]] ::testing::AssertionResult Signal(int signo);
  std::string SttyBefore();
  std::string SttyAfter();
  std::string Stderr();
  // The terminal modes of the pane right now, as `stty -g` shows them.
  std::string SttyNow();
  // User plus system time the program has used, in clock ticks.
  long CpuTicks();
  // The program's state letter in /proc (R, S, T, ...).
  char ProcessState();

 private:
  std::string File(const char* name);

  std::string socket_;
  std::string dir_;
  std::string tmuxError_;  // what the last tmux command wrote on standard error
  pid_t serverPid_ = 0;
  Rows last_;
};

// Runs a program with arguments and returns its standard output; the exit
// status goes to `status` and standard error to `errors` when given.
std::string RunCommand(const std::vector<std::string>& args, int* status = nullptr, std::string* errors = nullptr);

// An 80x25 screen given as its non-blank rows, each row trimmed.
Rows ScreenOf(std::initializer_list<std::pair<int, std::string>> rows, int height = 25);

// The rows of two captures side by side where they differ, for messages.
std::string DescribeDifference(const Rows& expected, const Rows& actual);

}  // namespace pairohm::e2e
