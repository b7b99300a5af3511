// The POSIX terminal under the room: whole writes, the keyboard modes, the
// size, and job control (the foreground, whether a stop could be continued,
// SIGTTOU held off). Stateless: each works on what it is given.
#pragma once

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigset_t and pthread_sigmask are POSIX
#include <termios.h>

#include <string_view>
#include <utility>

namespace pairohm {

// Throws std::system_error for errno, saying which call failed.
[[noreturn]] void ThrowSystemError(const char* what);

// Writes everything, whatever the terminal takes per call; a terminal that
// is gone gets nothing more.
void WriteAll(int fd, std::string_view bytes);

// The keyboard modes of the run, from the modes found at the start.
termios RawModeOf(termios t);

// Whether two sets of terminal modes are the same, speeds included.
bool SameModes(const termios& a, const termios& b);

// The terminal's rows and columns; 0 and 0 when unknown.
std::pair<int, int> TerminalSize(int fd);

// Whether the process group is the foreground of the terminal on `fd`.
bool InForeground(int fd);

// Whether a stopped program could be continued by a job-control shell.
bool CanBeContinued();

// While alive, SIGTTOU is blocked on the calling thread. A process in the
// background (a shell has taken the terminal before the program gave it back)
// may then still set the modes and write, instead of being stopped in the
// middle of giving the terminal back.
class TtouBlocked {
 public:
  TtouBlocked() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous_);
  }
  ~TtouBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TtouBlocked(const TtouBlocked&) = delete;
  TtouBlocked& operator=(const TtouBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace pairohm
