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

#include "console/keyboard.h"
#include "terminal/key_reader.h"
#include "terminal/planted_faults.h"
#include "terminal/posix_terminal.h"
#include "terminal/terminal_output.h"
#include "terminal/terminal_signals.h"

namespace pairohm {

namespace {

// --- The program's thread ---------------------------------------------------

// The console's flushes and waits, on the program's thread only.
class Presenter {
 public:
  Presenter(TerminalOutput& output, int pipeWrite) : output_(output), pipeWrite_(pipeWrite) {}

  void Present(const CellScreen& screen, bool cursorVisible) {
    cursorVisible_ = cursorVisible;
    if (!readingAsked_) {
      readingAsked_ = true;
      (void)!write(pipeWrite_, &kStartReading, 1);
    }
    output_.Present(screen, cursorVisible);
  }

  void WaitForInput() {
    BlockUntilNoted();
    TakePlantedFault();
    // A resize or a resume asks for a full repaint even while the program waits.
    output_.RepaintIfAsked(cursorVisible_);
  }

 private:
  TerminalOutput& output_;
  const int pipeWrite_;
  bool cursorVisible_ = false;  // the last flush's
  bool readingAsked_ = false;   // the first flush has let the reader read keys
};

}  // namespace

// --- Set-up and teardown ----------------------------------------------------

// What the Terminal took and must give back, and the parts that act for each
// thread: the output both share, the key reader's, the program's presenter.
struct Terminal::State {
  State(int keyboard, int display) : in(keyboard), output(keyboard, display) {}
  ~State() { GiveBack(); }

  void TakeOver();
  void GiveBack();

  const int in;
  int pipeRead = -1;
  int pipeWrite = -1;
  SignalActions previousActions{};
  bool handlersInstalled = false;
  std::terminate_handler previousTerminate = nullptr;
  TerminalOutput output;
  std::optional<KeyReader> keyReader;
  std::optional<Presenter> presenter;
  std::thread reader;
};

namespace {

// --- The last way back ------------------------------------------------------

// The terminal taken over, for the last way back; null when there is none.
std::atomic<TerminalOutput*> current{nullptr};

// The last way back: an exception nobody caught, on any thread, or a call of
// std::terminate. The terminal goes back first (modes, cursor, colours), then
// one line on standard error says why the program ended.
[[noreturn]] void EndByInternalError() noexcept {
  if (TerminalOutput* output = current.load()) output->LastWayBack();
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
  const TerminalOutput::Size size = output.Open();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0) ThrowSystemError("pipe2");
  pipeRead = fds[0];
  pipeWrite = fds[1];
  presenter.emplace(output, pipeWrite);
  keyReader.emplace(in, pipeRead, output, size);
  reader = std::thread([this] { keyReader->Run(); });

  InstallSignalHandlers(pipeWrite, previousActions);
  handlersInstalled = true;

  current.store(&output);
  previousTerminate = std::set_terminate(EndByInternalError);
  if (!output.TakeOver()) throw TerminalNotUtf8();
}

void Terminal::State::GiveBack() {
  if (reader.joinable()) {
    const unsigned char stop = kStopReader;
    (void)!write(pipeWrite, &stop, 1);
    reader.join();
  }
  output.GiveBack();
  if (current.load() == &output) {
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
void Terminal::StartTone(int) { state_->output.Bell(); }

void Terminal::StopTone() {}  // a bell cannot be cut short

}  // namespace pairohm
