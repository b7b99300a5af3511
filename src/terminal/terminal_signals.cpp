#include "terminal/terminal_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace pairohm {

namespace {

std::atomic<int> signalPipe{-1};  // the write end, for the handlers
// SIGCONTs received, and their number when the last SIGTSTP came: a suspend
// that finds them different has been continued already and must not stop.
std::atomic<unsigned> continues{0};
std::atomic<unsigned> continuesAtStop{0};

extern "C" void NoteSignal(int signo) {
  const int savedErrno = errno;
  if (signo == SIGCONT) continues.fetch_add(1, std::memory_order_relaxed);
  if (signo == SIGTSTP) continuesAtStop.store(continues.load(std::memory_order_relaxed), std::memory_order_relaxed);
  const auto byte = static_cast<unsigned char>(signo);
  const int fd = signalPipe.load(std::memory_order_relaxed);
  if (fd >= 0) (void)!write(fd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers(int pipeWrite, SignalActions& previous) {
  signalPipe.store(pipeWrite, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the program's writes and waits go on
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) sigaction(kHandledSignals[i], &action, &previous[i]);
}

void RestoreSignalHandlers(const SignalActions& previous) {
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) sigaction(kHandledSignals[i], &previous[i], nullptr);
  signalPipe.store(-1, std::memory_order_relaxed);
}

unsigned ContinuesReceived() { return continues.load(); }

bool ContinuedSinceLastStop() { return continues.load() != continuesAtStop.load(); }

}  // namespace pairohm
