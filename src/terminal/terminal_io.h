// The terminal room's stateless helpers, apart from the Terminal and its
// threads: whole writes, the raw keyboard modes, the terminal's size and
// the too-small notice, the poll timeout of a decoder deadline, job control
// (the foreground, whether a stop could be continued, SIGTTOU held off), and
// the start's question whether the terminal shows UTF-8. Each works on what
// it is given; none keeps anything.
#pragma once

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigset_t and pthread_sigmask are POSIX
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/cell_screen.h"
#include "console/keyboard.h"
#include "terminal/key_decoder.h"

namespace pairohm {

// The smallest terminal that shows everything: the program's screens leave
// the 25th row unused, so 24 rows are enough.
inline constexpr int kNeededRows = CellScreen::kRows - 1;
inline constexpr int kNeededColumns = CellScreen::kColumns;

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

// Whether a terminal of that size is too small for the screen (an unknown
// size is not).
bool TooSmall(std::pair<int, int> size);

// What a terminal too small for the screen shows in its place.
std::string TooSmallNotice(int rows, int columns);

// Whether the rows where the shell goes on after the end show only blanks,
// in whatever colours: the rows from the screen's cursor down, the cursor's
// own row only when it stands in column 1 (else the shell starts below it).
bool ShellRowsBlank(const CellScreen& screen);

// The poll timeout, in milliseconds, for a decoder deadline; -1 for none.
int PollTimeout(std::optional<KeyDecoder::Clock::time_point> deadline);

// F10 with or without Shift, Ctrl or Alt.
bool IsF10(const KeyValue& key);

// Whether TERM names an rxvt.
bool IsRxvt(const char* term);

// What gives an rxvt its user's cursor colour back: OSC 112, and, since
// rxvt-unicode ignores that and cannot be asked for its colours, the
// foreground colour it draws its cursor in when none is set, where it tells
// it as the palette index that starts COLORFGBG ("0;default;15"). A
// cursorColor of the user's own is then lost; an invisible cursor would be
// worse.
std::string UsersCursorColour(const char* colorfgbg);

// Whether a stopped program could be continued by a job-control shell.
bool CanBeContinued();

// Whether the terminal on `in` and `out` shows UTF-8, asked of the terminal
// itself; what was typed meanwhile is appended to `typedAhead`.
bool ShowsUtf8(int in, int out, std::string& typedAhead);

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
