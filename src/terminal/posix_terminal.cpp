#include "terminal/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace pairohm {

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
  // each of which the key reader handles (key_reader.cpp). Ctrl+\ is an ordinary key of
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

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

std::pair<int, int> TerminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) < 0) return {0, 0};  // unknown: taken as 80x25
  return {size.ws_row, size.ws_col};
}

bool InForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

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

}  // namespace pairohm
