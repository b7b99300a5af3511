// The one way the end-to-end tests send a signal. Run as root, a wrong pid
// reaches other processes of the machine (pid -1 reaches all of them, 0 the
// whole group), so a signal goes only to the program a test started, and
// anything else fails the test without sending it.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <string>

namespace pairohm::e2e {

// Sends `signo` to `pid` only when `pid` is a running instance of `binary`
// (its /proc/PID/exe) that descends from `ancestor`: the tmux server of the
// test's own pane, or the test itself for a child it spawned. Otherwise
// sends nothing and says why.
[[nodiscard]] ::testing::AssertionResult SignalProgram(pid_t pid, int signo, pid_t ancestor,
                                                       const std::string& binary = PAIROHM_BINARY);

}  // namespace pairohm::e2e
