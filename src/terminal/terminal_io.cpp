#include "terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <system_error>

#include "console/keyboard.h"

namespace pairohm {

namespace {

// How long the terminal is given to answer a request for its cursor
// position at the start; one that does not answer is taken as UTF-8.
constexpr int kPositionReportTimeoutMs = 500;

}  // namespace

bool IsRxvt(const char* term) { return term && std::string_view(term).starts_with("rxvt"); }

std::string UsersCursorColour(const char* colorfgbg) {
  std::string back = "\x1b]112\a";
  if (colorfgbg == nullptr) return back;
  const std::string_view fields(colorfgbg);
  const std::string_view foreground = fields.substr(0, fields.find(';'));
  int index = -1;
  const auto [end, error] = std::from_chars(foreground.data(), foreground.data() + foreground.size(), index);
  if (error == std::errc{} && end == foreground.data() + foreground.size() && index >= 0 && index <= 255) {
    back += "\x1b]12;" + std::string(foreground) + "\a";
  }
  return back;
}

[[noreturn]] void ThrowSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Writes everything, whatever the terminal takes per call. A terminal that
// is gone (EIO after a hang-up) gets nothing more.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};  // someone made the terminal non-blocking
      poll(&writable, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

// The keyboard modes of the run, from the modes found at the start.
termios RawModeOf(termios t) {
  // Keys one by one as they are typed, not whole lines, and not echoed: the
  // program draws every character itself.
  t.c_lflag &= ~(ICANON | ECHO);
  // Ctrl+V and Ctrl+O arrive as keys, not as literal-next and discard.
  t.c_lflag &= ~IEXTEN;
  // ISIG stays on: the line discipline turns Ctrl+C into SIGINT, the break
  // key (so Ctrl+C and kill -INT are one path), and Ctrl+Z into SIGTSTP,
  // each of which the reader handles below. Ctrl+\ is an ordinary key of
  // the program (its glyph while a number is typed): the quit character is
  // switched off, and SIGQUIT comes only from kill.
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  // Ctrl+S and Ctrl+Q are keys, not flow control that would freeze output.
  t.c_iflag &= ~IXON;
  // Enter arrives as CR 13, the PC's Enter, and no CR or LF is translated.
  t.c_iflag &= ~(ICRNL | INLCR | IGNCR);
  // All eight bits of every byte, for UTF-8 characters.
  t.c_iflag &= ~ISTRIP;
  // A read returns as soon as one byte is there; the reader polls first, so
  // it never waits inside read. The output modes stay as they are: the
  // program writes no newline or tab for them to translate.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

std::pair<int, int> TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) < 0) return {0, 0};  // unknown: taken as 80x25
  return {size.ws_row, size.ws_col};
}

bool ShellRowsBlank(const CellScreen& screen) {
  const int first = screen.Column() == 1 ? screen.Row() : screen.Row() + 1;
  for (int r = first; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      const std::uint8_t ch = screen.At(r, c).ch;
      if (ch != ' ' && ch != 0) return false;
    }
  }
  return true;
}

int PollTimeout(std::optional<KeyDecoder::Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = *deadline - KeyDecoder::Clock::now();
  if (left <= KeyDecoder::Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool TooSmall(std::pair<int, int> size) {
  const auto [rows, columns] = size;
  if (rows <= 0 || columns <= 0) return false;  // unknown: taken as 80x25
  return rows < kNeededRows || columns < kNeededColumns;
}

// F10 with or without Shift, Ctrl or Alt.
bool IsF10(const KeyValue& key) {
  if (key.size() != 2 || key[0] != '\0') return false;
  const int code = static_cast<unsigned char>(key[1]);
  return code == scan::kF1 + 9 || code == scan::kShiftF1 + 9 || code == scan::kCtrlF1 + 9 || code == scan::kAltF1 + 9;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

namespace {

// A cursor position report, "ESC [ row ; column R", somewhere in `bytes`.
struct PositionReport {
  std::size_t at = 0;
  std::size_t length = 0;
  int column = 0;
};

std::optional<PositionReport> FindPositionReport(std::string_view bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos; at = bytes.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    const auto digits = [&] {
      const std::size_t start = i;
      while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - start < 5) ++i;
      return i > start;
    };
    if (!digits() || i == bytes.size() || bytes[i++] != ';') continue;
    const std::size_t columnAt = i;
    if (!digits() || i == bytes.size() || bytes[i] != 'R') continue;
    int column = 0;
    std::from_chars(bytes.data() + columnAt, bytes.data() + i, column);
    return PositionReport{at, i + 1 - at, column};
  }
  return std::nullopt;
}

}  // namespace

// Whether the terminal shows UTF-8, asked of the terminal itself, since the
// locale of the program need not be the terminal's: the cursor's column is
// requested before and after one glyph of two bytes, which a UTF-8 terminal
// shows in one cell and any other in two. The glyph is wiped again. Keys
// typed meanwhile go to `typedAhead`, in order. A terminal that does not
// answer in time, or whose cursor stands at the right edge and cannot move,
// is taken as UTF-8.
bool ShowsUtf8(int in, int out, std::string& typedAhead) {
  WriteAll(out, "\x1b[6n\xc3\xa9\x1b[6n");  // é
  std::array<int, 2> columns{};
  std::size_t reports = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPositionReportTimeoutMs);
  while (reports < columns.size()) {
    if (const auto report = FindPositionReport(typedAhead)) {
      columns[reports++] = report->column;
      typedAhead.erase(report->at, report->length);
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{in, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[256];
    const ssize_t n = read(in, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    typedAhead.append(bytes, static_cast<std::size_t>(n));
  }
  if (reports < columns.size() || columns[0] <= 0) return true;
  const int moved = columns[1] - columns[0];
  const std::string back = "\x1b[" + std::to_string(columns[0]) + 'G';
  WriteAll(out, back + std::string(static_cast<std::size_t>(std::clamp(moved, 0, 4)), ' ') + back);
  return moved < 2;
}

namespace {

// The parent of a process other than this one, from /proc; 0 when unknown.
pid_t ParentOf(pid_t pid) {
  if (pid == getpid()) return getppid();
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char stat[512];
  const ssize_t n = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (n <= 0) return 0;
  const std::string_view text(stat, static_cast<std::size_t>(n));
  // "pid (name) state ppid ...": the name may hold anything, even ")".
  const std::size_t nameEnd = text.rfind(')');
  if (nameEnd == std::string_view::npos || nameEnd + 4 >= text.size()) return 0;
  pid_t parent = 0;
  std::from_chars(text.data() + nameEnd + 4, text.data() + text.size(), parent);
  return parent;
}

}  // namespace

// Whether a stopped program could be continued by a shell: the kernel's rule
// for orphaned process groups. A group is not orphaned while one of its
// members has a parent in another group of the same session; that parent
// is the job-control shell. The program's own line of parents is followed
// up through its group (a shell script that started it is in the group).
// Started as a terminal's own command, or below a shell without job control
// that is itself such a command, there is nobody to type fg.
bool CanBeContinued() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t pid = getpid();
  for (int depth = 0; depth < 64; ++depth) {
    const pid_t parent = ParentOf(pid);
    if (parent <= 0) return true;  // cannot tell: let the kernel decide
    const pid_t parentGroup = getpgid(parent);
    if (parentGroup < 0) return true;
    if (parentGroup != group) return getsid(parent) == session;
    pid = parent;
  }
  return true;
}

// What a terminal too small for the screen shows instead: the size it is and
// the size needed, each line centred in the terminal. A terminal too small
// even for that gets the two sizes alone.
std::string TooSmallNotice(int rows, int columns) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  const std::string needed = std::to_string(kNeededColumns) + " x " + std::to_string(kNeededRows);
  std::vector<std::string> lines = {
      "This terminal is " + size + ".",
      "PAIROHM needs at least " + needed + ".",
      "Please enlarge it to go on.",
  };
  if (rows < 3 || columns < static_cast<int>(lines[1].size())) lines = {size, "needs " + needed};
  const int count = static_cast<int>(lines.size());
  std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";  // the terminal's own colours, cursor hidden, all blank
  const int top = rows > count ? (rows - count) / 2 + 1 : 1;
  for (int i = 0; i < count && top + i <= rows; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i)];
    if (static_cast<int>(line.size()) > columns) line.resize(static_cast<std::size_t>(columns));
    const int left = (columns - static_cast<int>(line.size())) / 2 + 1;
    out += "\x1b[" + std::to_string(top + i) + ';' + std::to_string(left) + 'H' + line;
  }
  return out;
}

}  // namespace pairohm
