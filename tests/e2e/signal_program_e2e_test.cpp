// The one way the end-to-end tests signal: it refuses every pid that is not
// the program the test started, and a pane whose program never started ends
// the test before anything could be signalled.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "scratch.h"
#include "signal_program.h"
#include "tmux_pane.h"

namespace pairohm::e2e {
namespace {

// A process of the test's own that signals must not reach by mistake.
class Bystander {
 public:
  Bystander() {
    pid_ = fork();
    if (pid_ == 0) {
      execlp("sleep", "sleep", "1000", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Bystander() {
    if (pid_ > 0 && SignalProgram(pid_, SIGKILL, getpid(), Sleep())) waitpid(pid_, nullptr, 0);
  }
  Bystander(const Bystander&) = delete;
  Bystander& operator=(const Bystander&) = delete;

  pid_t Pid() const { return pid_; }
  static std::string Sleep() { return RunCommand({"sh", "-c", "command -v sleep | tr -d '\\n'"}); }

  // The state letter in /proc once it has settled (R, S, T, ...).
  char State() const {
    std::this_thread::sleep_for(100ms);
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  }

 private:
  pid_t pid_ = -1;
};

TEST(SignalProgram, RefusesEveryPidButTheProgramsOwn) {
  Bystander bystander, sibling;
  ASSERT_GT(bystander.Pid(), 0);
  ASSERT_GT(sibling.Pid(), 0);
  ASSERT_NE(bystander.State(), '?') << "the bystander runs";
  struct Case {
    const char* name;
    pid_t pid;
    pid_t ancestor;
    std::string binary;
  };
  const Case refused[] = {
      {"no pid (no pid file)", -1, getpid(), Bystander::Sleep()},
      {"pid 0 (the own group)", 0, getpid(), Bystander::Sleep()},
      {"another binary", bystander.Pid(), getpid(), PAIROHM_BINARY},
      {"not below the ancestor", bystander.Pid(), sibling.Pid(), Bystander::Sleep()},
      {"no ancestor", bystander.Pid(), 0, Bystander::Sleep()},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const ::testing::AssertionResult sent = SignalProgram(c.pid, SIGSTOP, c.ancestor, c.binary);
    EXPECT_FALSE(sent);
    EXPECT_NE(std::string(sent.message()).find("refused"), std::string::npos) << sent.message();
    EXPECT_NE(bystander.State(), 'T') << "the bystander was stopped";
  }
  // The same process, named rightly, is signalled: the checks above could
  // have seen a stop.
  EXPECT_TRUE(SignalProgram(bystander.Pid(), SIGSTOP, getpid(), Bystander::Sleep()));
  EXPECT_EQ(bystander.State(), 'T');
}

// A tmux that answers every command and never starts a program: the pane's
// constructor ends the test with one message, and nothing is signalled.
TEST(SignalProgram, PaneWhoseProgramNeverStartsEndsTheTest) {
  const Scratch scratch;
  ASSERT_EQ(access(scratch.Script("tmux", "echo 'no pane for you' >&2\nexit 0\n").c_str(), X_OK), 0);
  const std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  setenv("PATH", (scratch.Folder() + ":" + path).c_str(), 1);
  Bystander bystander;
  std::string message;
  try {
    TmuxPane pane(PAIROHM_BINARY);
    ADD_FAILURE() << "a pane without its program was made";
    EXPECT_FALSE(pane.Signal(SIGSTOP));
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  setenv("PATH", path.c_str(), 1);
  EXPECT_NE(message.find("tmux did not start the program"), std::string::npos) << message;
  EXPECT_NE(message.find("no pane for you"), std::string::npos) << "tmux's own message: " << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
  EXPECT_NE(bystander.State(), 'T');
}

}  // namespace
}  // namespace pairohm::e2e
