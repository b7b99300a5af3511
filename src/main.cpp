// PAIROHM: pairs of standard resistor values for a resistance that is not
// one. The process starts and ends here: the terminal is taken over, the
// program runs until EndProgram unwinds back to this frame, and the terminal
// is given back by the Terminal's destructor.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "command_line.h"
#include "console/cell_screen.h"
#include "console/console.h"
#include "flow/driver.h"
#include "terminal/terminal.h"

namespace {

constexpr char kNotATerminal[] = "pairohm: standard input and standard output must be a terminal\n";
constexpr char kTooBig[] = "Program too big\n";
constexpr char kMemoryExhausted[] = "pairohm: memory exhausted\n";
// A terminal that shows escape sequences as text (Emacs shell buffers, some
// IDE consoles) says so by TERM=dumb. An unknown or unset TERM is tried.
constexpr char kDumbTerminal[] =
    "pairohm: this terminal (TERM=dumb) cannot move the cursor or show colours, which the program needs\n";

// The terminal itself is asked: a UTF-8 locale for the program alone does
// not make the terminal show UTF-8.
constexpr char kNotUtf8[] =
    "pairohm: this terminal does not show UTF-8, which the program's screens need: start the terminal in "
    "UTF-8 mode (for example under a UTF-8 locale such as LANG=C.UTF-8)\n";

void Say(int fd, const char* text, std::size_t length) { (void)!write(fd, text, length); }

// A run without a terminal that cannot get its memory ends as the filters
// do, with one line and status 1 (the terminal program says "Program too
// big"). It ends at once, from the allocation that failed: once the heap is
// gone not even an exception can be thrown. The output written so far has
// been flushed already, request by request.
[[noreturn]] void MemoryExhausted() {
  Say(STDERR_FILENO, kMemoryExhausted, sizeof kMemoryExhausted - 1);
  _exit(1);
}

// The command line's answer: its status, or nullopt when the program is to
// run on the terminal. Whatever stops an answer ends it with a message.
std::optional<int> Answer(int argc, char* argv[]) {
  std::optional<int> answered;
  std::set_new_handler(MemoryExhausted);
  try {
    answered = pairohm::AnswerCommandLine(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pairohm: %s\n", error.what());
    answered = 1;
  }
  std::set_new_handler(nullptr);
  return answered;
}

// Start-up could not get its memory: the terminal (if it was taken) goes
// back first, then the one line.
void TooBig(std::optional<pairohm::Terminal>& terminal) {
  pairohm::ConsoleStop();
  terminal.reset();
  Say(STDOUT_FILENO, kTooBig, sizeof kTooBig - 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const std::optional<int> answered = Answer(argc, argv)) return *answered;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Say(STDERR_FILENO, kNotATerminal, sizeof kNotATerminal - 1);
    return 1;
  }
  if (const char* term = std::getenv("TERM"); term && std::strcmp(term, "dumb") == 0) {
    Say(STDERR_FILENO, kDumbTerminal, sizeof kDumbTerminal - 1);
    return 1;
  }

  std::optional<pairohm::Terminal> terminal;
  try {
    terminal.emplace();
    // The terminal's contents cannot be read back: the console starts from a
    // blank screen, and the first screen of the program clears it anyway.
    pairohm::ConsoleStart(*terminal, pairohm::CellScreen{});
  } catch (const std::bad_alloc&) {
    TooBig(terminal);
    return 0;
  } catch (const pairohm::TerminalNotUtf8&) {
    pairohm::ConsoleStop();
    Say(STDERR_FILENO, kNotUtf8, sizeof kNotUtf8 - 1);
    return 1;
  } catch (const std::system_error& error) {
    // A thread that cannot be started is short of memory for its stack.
    if (error.code() == std::errc::resource_unavailable_try_again) {
      TooBig(terminal);
      return 0;
    }
    pairohm::ConsoleStop();
    terminal.reset();
    std::fprintf(stderr, "pairohm: cannot set up the terminal: %s\n", error.what());
    return 1;
  }

  int status = 0;
  try {
    pairohm::RunProgram();
  } catch (const pairohm::ProgramEnd& end) {
    status = end.status;
  }
  pairohm::ConsoleStop();
  terminal.reset();
  return status;
}
