#include "signal_program.h"

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace pairohm::e2e {

namespace {

// The path a file name resolves to, or "" when it does not.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

// The parent of a process from /proc, or 0 when there is none to read.
pid_t ParentOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string field; status >> field;) {
    if (field == "PPid:") {
      long parent = 0;
      status >> parent;
      return static_cast<pid_t>(parent);
    }
  }
  return 0;
}

// A handle on one process, and a signal through it (the system calls
// themselves: glibc's wrappers of them are not declared for C++ in every
// version).
int HoldProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
int SignalHeld(int held, int signo) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, held, signo, nullptr, 0));
}

bool DescendsFrom(pid_t pid, pid_t ancestor) {
  // The chain ends at the namespace's first process (parent 0); a bound on
  // its length ends the walk should /proc change under it.
  for (int depth = 0; pid > 1 && depth < 4096; ++depth) {
    pid = ParentOf(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

// Why `pid` is not the program to signal, or success when it is.
::testing::AssertionResult IsTheProgram(pid_t pid, pid_t ancestor, const std::string& binary) {
  const std::string exe = Resolved("/proc/" + std::to_string(pid) + "/exe");
  if (exe.empty() || exe != Resolved(binary)) {
    return ::testing::AssertionFailure() << "it runs '" << exe << "', not '" << binary << "'";
  }
  if (!DescendsFrom(pid, ancestor)) {
    return ::testing::AssertionFailure() << "it does not descend from pid " << ancestor;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult SignalProgram(pid_t pid, int signo, pid_t ancestor, const std::string& binary) {
  const std::string what = std::string("signal ") + sigabbrev_np(signo) + " to pid " + std::to_string(pid);
  if (pid <= 0) return ::testing::AssertionFailure() << what << " refused: no program's pid";
  if (ancestor <= 0) return ::testing::AssertionFailure() << what << " refused: no process it must descend from";
  // The process is held before it is checked and signalled through that
  // hold, so that the signal cannot reach another process that has taken
  // the pid over in between.
  const int held = HoldProcess(pid);
  if (held < 0) return ::testing::AssertionFailure() << what << " refused: " << strerror(errno);
  ::testing::AssertionResult result = IsTheProgram(pid, ancestor, binary);
  if (!result) {
    result = ::testing::AssertionFailure() << what << " refused: " << result.message();
  } else if (SignalHeld(held, signo) != 0) {
    result = ::testing::AssertionFailure() << what << " failed: " << strerror(errno);
  }
  close(held);
  return result;
}

}  // namespace pairohm::e2e
