#include "terminal/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <thread>

#include "terminal/key_reader.h"
#include "terminal/posix_terminal.h"
#include "terminal/presenter.h"
#include "terminal/shared_terminal.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo.h"

namespace pairohm {

// --- Set-up and teardown ----------------------------------------------------

// What the Terminal took and must give back, and the parts that act for each
// thread: what they share, the key reader's part, the program's presenter.
struct Terminal::State {
  State(int keyboard, int display)
      : in(keyboard),
        backColourErase(DoesBackColourErase(std::getenv("TERM"))),
        shared(keyboard, display, backColourErase) {}
  ~State() { GiveBack(); }

  void TakeOver();
  void GiveBack();

  const int in;
  const bool backColourErase;
  int pipeRead = -1;
  int pipeWrite = -1;
  SignalActions previousActions{};
  bool handlersInstalled = false;
  std::terminate_handler previousTerminate = nullptr;
  SharedTerminal shared;
  std::optional<KeyReader> keyReader;
  std::optional<Presenter> presenter;
  std::thread reader;
};

namespace {

// --- The last way back ------------------------------------------------------

// The terminal taken over, for the last way back; null when there is none.
std::atomic<SharedTerminal*> current{nullptr};

// The last way back: an exception nobody caught, on any thread, or a call of
// std::terminate. The terminal goes back first (modes, cursor, colours), then
// one line on standard error says why the program ended.
[[noreturn]] void EndByInternalError() noexcept {
  if (SharedTerminal* shared = current.load()) shared->LastWayBack();
  const char* what = "";
  if (const std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  }
  constexpr std::string_view kSaying = "pairohm: ended by an internal error";
  (void)!write(STDERR_FILENO, kSaying.data(), kSaying.size());
  if (*what != '\0') {
    (void)!write(STDERR_FILENO, ": ", 2);
    (void)!write(STDERR_FILENO, what, std::strlen(what));
  }
  (void)!write(STDERR_FILENO, "\n", 1);
  std::abort();
}

}  // namespace

// Everything that can fail for want of memory comes first (the buffer, the
// pipe, the reader's thread), so that such a failure leaves the terminal as
// it was. The reader handles signals at once but reads no key before the
// first flush: the console starts (emptying its keyboard) only after the
// terminal has been taken, so a key read sooner would be lost. Type-ahead
// waits in the terminal until then.
void Terminal::State::TakeOver() {
  const SharedTerminal::Size size = shared.Open();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0) ThrowSystemError("pipe2");
  pipeRead = fds[0];
  pipeWrite = fds[1];
  presenter.emplace(shared, pipeWrite, backColourErase);
  keyReader.emplace(in, pipeRead, shared, size);
  reader = std::thread([this] { keyReader->Run(); });

  InstallSignalHandlers(pipeWrite, previousActions);
  handlersInstalled = true;

  current.store(&shared);
  previousTerminate = std::set_terminate(EndByInternalError);
  if (!shared.TakeOver()) throw TerminalNotUtf8();
}

void Terminal::State::GiveBack() {
  if (reader.joinable()) {
    const unsigned char stop = kStopReader;
    (void)!write(pipeWrite, &stop, 1);
    reader.join();
  }
  shared.GiveBack();
  if (current.load() == &shared) {
    std::set_terminate(previousTerminate);
    current.store(nullptr);
  }
  if (handlersInstalled) {
    RestoreSignalHandlers(previousActions);
    handlersInstalled = false;
  }
  if (pipeRead >= 0) close(pipeRead);
  if (pipeWrite >= 0) close(pipeWrite);
  pipeRead = pipeWrite = -1;
}

// --- The console's platform -------------------------------------------------

Terminal::Terminal(int input, int output) : state_(std::make_unique<State>(input, output)) { state_->TakeOver(); }

Terminal::~Terminal() = default;

void Terminal::Present(const CellScreen& screen, bool cursorVisible) {
  state_->presenter->Present(screen, cursorVisible);
}

void Terminal::WaitForInput() { state_->presenter->WaitForInput(); }

// A tone on a terminal is its bell; the console's tone player times it.
void Terminal::StartTone(int) { state_->shared.Bell(); }

void Terminal::StopTone() {}  // a bell cannot be cut short

}  // namespace pairohm
