#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction and sigset_t are POSIX, not in <csignal>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_render.h"
#include "terminal/terminfo.h"

namespace pairohm {

namespace {

// Written once when the terminal is taken over, and again after a resume.
constexpr std::string_view kEnterModes =
    "\x1b[?25l"  // the visible cursor is hidden while the program runs
    "\x1b[?7l"   // no auto-wrap: writing the bottom-right cell never scrolls
    // xterm: Alt+key sends ESC and the key, not an 8-bit byte. The user's own
    // setting is saved first and put back at the end, not forced off.
    "\x1b[?1036s\x1b[?1036h";
// The way back, for the shell.
constexpr std::string_view kLeaveModes =
    "\x1b[0m"  // the terminal's own colours
    "\x1b[?1036r"
    "\x1b[?7h"
    "\x1b[?25h";

// rxvt draws its text cursor in its foreground colour, black by default,
// which cannot be seen on the program's black screen: while the program runs
// the cursor is the screen's light grey, and the user's colour comes back
// at every end and every suspend.
constexpr std::string_view kLightGreyCursor = "\x1b]12;rgb:aa/aa/aa\a";
constexpr std::string_view kUsersCursorColour = "\x1b]112\a";

bool IsRxvt(const char* term) { return term && std::string_view(term).starts_with("rxvt"); }

// The smallest terminal that shows everything: the program's screens leave
// the 25th row unused, so 24 rows are enough.
constexpr int kNeededRows = CellScreen::kRows - 1;
constexpr int kNeededColumns = CellScreen::kColumns;

// How long the terminal is given to answer a request for its cursor
// position at the start; one that does not answer is taken as UTF-8.
constexpr int kPositionReportTimeoutMs = 500;

// How often a program given back to the shell looks whether it has been
// brought to the foreground again without being told by SIGCONT.
constexpr int kForegroundCheckMs = 200;

// The signals the terminal handles. Each handler only writes the signal's
// number into the self-pipe; the reader thread does the rest.
constexpr std::array kHandledSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT};
// Not signal numbers: the destructor's request that the reader stop, and
// the first flush's that it start reading keys.
constexpr unsigned char kStopReader = 0;
constexpr unsigned char kStartReading = 255;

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

#ifdef PAIROHM_PLANTED_FAULTS
// Test builds only (the program built as pairohm_planted): F1 plants the fault
// PAIROHM_PLANTED_FAULT names. "reader" throws on the key reader's thread;
// "program" throws, and "terminate" calls std::terminate, on the program's
// thread at its next wait for input.
std::atomic<bool> plantedOnProgramThread{false};

void PlantFault(const KeyValue& key) {
  const char* fault = std::getenv("PAIROHM_PLANTED_FAULT");
  if (!fault || key != ExtendedKey(scan::kF1)) return;
  if (std::string_view(fault) == "reader") throw std::runtime_error("planted in the key reader");
  plantedOnProgramThread.store(true);
  NoteWake();
}

void TakePlantedFault() {
  if (!plantedOnProgramThread.exchange(false)) return;
  if (std::string_view(std::getenv("PAIROHM_PLANTED_FAULT")) == "terminate") std::terminate();
  throw std::runtime_error("planted on the program's thread");
}
#else
void PlantFault(const KeyValue&) {}
void TakePlantedFault() {}
#endif

}  // namespace

struct Terminal::State {
  State(int input, int output) : in(input), out(output), rxvt(IsRxvt(std::getenv("TERM"))) {}
  ~State() { GiveBack(); }

  void TakeOver();
  void GiveBack();
  bool EnterModes();
  void LeaveModes();
  void GiveModesBack();
  bool InForeground() const { return tcgetpgrp(in) == getpgrp(); }
  void ReadLoop();
  bool TakePipeBytes(bool& reading);
  bool ReadKeys(std::vector<KeyValue>& keys);
  void TakeTypedAhead(std::vector<KeyValue>& keys);
  void DeliverKeys(const std::vector<KeyValue>& keys) const;
  void HandleSignal(int signo);
  void Resized();
  void Suspend();
  void Continue();
  void Resume();
  [[noreturn]] void EndBySignal(int signo);
  void InputGone();
  void LastWayBack() noexcept;

  const int in;
  const int out;
  const bool rxvt;  // the cursor's colour is set while the program runs

  // One writer at a time: the program's flushes, the tone player's bell, and
  // the reader when it suspends or ends the process.
  std::mutex outputMutex;
  termios saved{};  // the modes found at the start, put back exactly
  bool modesEntered = false;
  // Suspended: the terminal is the shell's until the program is continued in
  // the foreground; nothing is written meanwhile.
  bool givenBack = false;
  TerminalRenderer renderer;
  std::string frame;
  int presentedRow = 0;  // the screen's cursor at the last flush; 0 before it
  int presentedColumn = 0;
  bool noticeShown = false;  // the terminal shows the too-small notice, not the screen

  std::atomic<bool> repaint{true};  // the next flush draws everything
  bool cursorVisible = false;       // the program thread's last flush
  CellScreen presented;             // the screen of that flush (under the output mutex)
  bool readingAsked = false;        // the first flush has let the reader read keys

  int pipeRead = -1;
  int pipeWrite = -1;
  std::array<struct sigaction, kHandledSignals.size()> previousActions{};
  bool handlersInstalled = false;
  std::terminate_handler previousTerminate = nullptr;

  // The reader's. ESCDELAY sets how long a lone ESC waits, as for ncurses
  // programs: longer over a slow link.
  KeyDecoder decoder{KeyDecoder::EscTimeoutFrom(std::getenv("ESCDELAY"))};
  // The reader's: keys are dropped while the terminal is too small to show
  // what they would act on, except F10 and, once the break key has been
  // pressed, the key that lets the break take effect.
  bool keysHeld = false;
  // Under the output mutex: what was typed while the terminal was asked
  // whether it shows UTF-8, the reader's first keys.
  std::string typedAhead;
  bool breakNoted = false;
  unsigned continuesSeen = 0;  // SIGCONTs already answered by a resume
  std::thread reader;
};

namespace {

// The terminal taken over, for the last way back; null when there is none.
std::atomic<Terminal::State*> current{nullptr};
std::atomic<bool> lastWayBackTaken{false};

// The last way back: an exception nobody caught, on any thread, or a call of
// std::terminate. The terminal goes back first (modes, cursor, colours), then
// one line on standard error says why the program ended.
[[noreturn]] void EndByInternalError() noexcept {
  if (Terminal::State* state = current.load()) state->LastWayBack();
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
  frame.reserve(std::size_t{64} * 1024);  // a full repaint of 80x25 glyphs fits many times over
  if (tcgetattr(in, &saved) < 0) ThrowSystemError("tcgetattr");
  keysHeld = TooSmall(TerminalSize(out));
  renderer.SetBackColourErase(DoesBackColourErase(std::getenv("TERM")));

  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0) ThrowSystemError("pipe2");
  pipeRead = fds[0];
  pipeWrite = fds[1];
  reader = std::thread([this] { ReadLoop(); });

  signalPipe.store(pipeWrite, std::memory_order_relaxed);
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the program's writes and waits go on
  for (std::size_t i = 0; i < kHandledSignals.size(); ++i) sigaction(kHandledSignals[i], &action, &previousActions[i]);
  handlersInstalled = true;

  std::lock_guard lock(outputMutex);
  lastWayBackTaken.store(false);
  current.store(this);
  previousTerminate = std::set_terminate(EndByInternalError);
  if (!EnterModes()) ThrowSystemError("tcsetattr");
  if (!ShowsUtf8(in, out, typedAhead)) throw TerminalNotUtf8();
}

void Terminal::State::GiveBack() {
  if (reader.joinable()) {
    const unsigned char stop = kStopReader;
    (void)!write(pipeWrite, &stop, 1);
    reader.join();
  }
  {
    std::lock_guard lock(outputMutex);
    if (modesEntered) LeaveModes();
    if (current.load() == this) {
      std::set_terminate(previousTerminate);
      current.store(nullptr);
    }
  }
  if (handlersInstalled) {
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i)
      sigaction(kHandledSignals[i], &previousActions[i], nullptr);
    handlersInstalled = false;
  }
  signalPipe.store(-1, std::memory_order_relaxed);
  if (pipeRead >= 0) close(pipeRead);
  if (pipeWrite >= 0) close(pipeWrite);
  pipeRead = pipeWrite = -1;
}

// Called with the output mutex held. False when the terminal refused.
// Taking the terminal is left to job control: started or continued in the
// background, the program stops here (SIGTTOU) until fg.
bool Terminal::State::EnterModes() {
  const termios raw = RawModeOf(saved);
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are kept.
  if (tcsetattr(in, TCSADRAIN, &raw) < 0) return false;
  modesEntered = true;
  WriteAll(out, rxvt ? std::string(kEnterModes).append(kLightGreyCursor) : std::string(kEnterModes));
  renderer.Invalidate();
  noticeShown = false;
  repaint.store(true);
  return true;
}

// Called with the output mutex held. The terminal is left showing the
// program's last screen, as far as it fits, even where the too-small notice
// stood. In the background a shell has the terminal already and may have
// written on it: only the modes go back, the cursor stays where the shell
// put it.
void Terminal::State::LeaveModes() {
  const TtouBlocked ttou;
  const bool foreground = InForeground();
  std::string bye;
  if (noticeShown && foreground) {
    renderer.Invalidate();
    renderer.Render(presented, false, bye);
  }
  noticeShown = false;
  bye += kLeaveModes;
  if (rxvt) bye += kUsersCursorColour;
  if (foreground && presentedRow > 0) {
    bye += "\x1b[" + std::to_string(presentedRow) + ';' + std::to_string(presentedColumn) + 'H';
    if (presentedColumn != 1) bye += "\r\n";
  }
  WriteAll(out, bye);
  GiveModesBack();
  modesEntered = false;
}

// The modes found at the start go back, unless the program is in the
// background and the modes are no longer its own: then a shell has taken
// the terminal and set its own modes, which must stay.
void Terminal::State::GiveModesBack() {
  if (!InForeground()) {
    termios now{};
    if (tcgetattr(in, &now) < 0 || !SameModes(now, RawModeOf(saved))) return;
  }
  tcsetattr(in, TCSADRAIN, &saved);
}

// The last way back, from any thread, perhaps one that holds the output
// mutex or was stopped in the middle of a frame: it waits for the mutex a
// little, then goes ahead anyway. It allocates nothing, since the error may
// be the want of memory. Taken once.
void Terminal::State::LastWayBack() noexcept {
  if (lastWayBackTaken.exchange(true)) return;
  bool locked = false;
  for (int i = 0; i < 50 && !(locked = outputMutex.try_lock()); ++i) usleep(2000);
  if (modesEntered) {
    const TtouBlocked ttou;
    // CAN first: it cuts off an escape sequence a frame left half written.
    WriteAll(out, "\x18");
    WriteAll(out, kLeaveModes);
    if (rxvt) WriteAll(out, kUsersCursorColour);
    if (presentedRow > 0 && InForeground()) {
      char move[32] = "\x1b[";
      char* end = std::to_chars(move + 2, move + 14, presentedRow).ptr;
      *end++ = ';';
      end = std::to_chars(end, end + 12, presentedColumn).ptr;
      *end++ = 'H';
      WriteAll(out, std::string_view(move, static_cast<std::size_t>(end - move)));
      if (presentedColumn != 1) WriteAll(out, "\r\n");
    }
    GiveModesBack();
    modesEntered = false;
  }
  if (locked) outputMutex.unlock();
}

void Terminal::State::ReadLoop() {
  std::vector<KeyValue> keys;
  bool reading = false;
  bool typedAheadTaken = false;
  bool inputOpen = true;
  for (;;) {
    // While suspended the keys are the shell's; the reader looks now and
    // then whether the program is in the foreground again.
    const bool suspended = [this] {
      std::lock_guard lock(outputMutex);
      return givenBack;
    }();
    pollfd fds[2] = {{pipeRead, POLLIN, 0}, {reading && inputOpen && !suspended ? in : -1, POLLIN, 0}};
    int timeout = PollTimeout(decoder.Deadline());
    if (suspended && (timeout < 0 || timeout > kForegroundCheckMs)) timeout = kForegroundCheckMs;
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) {
      InputGone();  // no more keys can be read: end rather than wait for ever
      return;
    }
    keys.clear();
    if (ready > 0 && (fds[0].revents & POLLIN) && !TakePipeBytes(reading)) return;
    if (reading && !typedAheadTaken) {
      TakeTypedAhead(keys);
      typedAheadTaken = true;
    }
    if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadKeys(keys)) {
      inputOpen = false;  // polling a closed input would only spin
    }
    const auto deadline = decoder.Deadline();
    if (deadline && KeyDecoder::Clock::now() >= *deadline) decoder.Expire(KeyDecoder::Clock::now(), keys);
    DeliverKeys(keys);
    if (suspended && ready == 0) Resume();
  }
}

// The self-pipe's bytes: signals to handle, the first flush's start, and the
// destructor's stop, for which it returns false.
bool Terminal::State::TakePipeBytes(bool& reading) {
  unsigned char bytes[64];
  const ssize_t n = read(pipeRead, bytes, sizeof bytes);
  for (ssize_t i = 0; i < n; ++i) {
    if (bytes[i] == kStopReader) return false;
    if (bytes[i] == kStartReading) {
      reading = true;
    } else {
      HandleSignal(bytes[i]);
    }
  }
  return true;
}

// The keys typed while the start asked the terminal, ahead of any read.
void Terminal::State::TakeTypedAhead(std::vector<KeyValue>& keys) {
  std::string bytes;
  {
    std::lock_guard lock(outputMutex);
    bytes.swap(typedAhead);
  }
  if (!bytes.empty()) decoder.Feed(bytes, KeyDecoder::Clock::now(), keys);
}

// Feeds what the keyboard sent to the decoder. False when the input has
// gone (end of input or an error), after the program has been told.
bool Terminal::State::ReadKeys(std::vector<KeyValue>& keys) {
  std::array<char, 4096> buffer;
  const ssize_t n = read(in, buffer.data(), buffer.size());
  if (n > 0) {
    decoder.Feed({buffer.data(), static_cast<std::size_t>(n)}, KeyDecoder::Clock::now(), keys);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    InputGone();
    return false;
  }
  return true;
}

void Terminal::State::DeliverKeys(const std::vector<KeyValue>& keys) const {
  for (const KeyValue& key : keys) {
    PlantFault(key);
    if (!keysHeld || breakNoted || IsF10(key)) NoteKeyPress(key);
  }
}

void Terminal::State::HandleSignal(int signo) {
  switch (signo) {
    case SIGINT:
      breakNoted = true;
      NoteBreakRequest();
      break;
    case SIGWINCH:
      Resized();
      NoteWake();
      break;
    case SIGTSTP:
      Suspend();
      Resume();  // continued, or the stop was not taken
      NoteWake();
      break;
    case SIGCONT:
      Continue();
      NoteWake();
      break;
    default:  // SIGTERM, SIGHUP, SIGQUIT
      EndBySignal(signo);
  }
}

// A new size: everything is drawn again. Growing out of too small, what the
// decoder still holds (a lone ESC waiting for its time) was typed while the
// screen could not be seen, and goes the way of the keys typed then.
void Terminal::State::Resized() {
  const bool wasHeld = keysHeld;
  keysHeld = TooSmall(TerminalSize(out));
  if (wasHeld && !keysHeld) {
    if (const auto deadline = decoder.Deadline()) {
      std::vector<KeyValue> typedWhileSmall;
      decoder.Expire(*deadline, typedWhileSmall);
      keysHeld = true;
      DeliverKeys(typedWhileSmall);
      keysHeld = false;
    }
  }
  repaint.store(true);
}

// Ctrl+Z: the terminal goes back to the shell as it was, and the process
// stops. Where nobody could continue it, the key is ignored, as the kernel
// ignores a terminal stop for an orphaned process group. A suspend that has
// already been continued (a shell's fg can come before the program got to
// stop) does not stop either: that stop would never be continued.
//
// The output mutex is held while the modes change and the process stops, so
// that no flush of the program reaches the shell's screen. The stop is the
// terminal stop itself, SIGTSTP with its default action, sent once.
void Terminal::State::Suspend() {
  if (!CanBeContinued()) return;
  std::lock_guard lock(outputMutex);
  if (continues.load() != continuesAtStop.load()) return;
  if (modesEntered) LeaveModes();
  givenBack = true;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

// After a stop. A stop that did not come through Ctrl+Z (kill -STOP) left
// the modes alone, but the shell may have reset them and drawn on the
// screen, so the modes are set again and everything is repainted.
void Terminal::State::Continue() {
  {
    std::lock_guard lock(outputMutex);
    if (!givenBack && continues.load() != continuesSeen && InForeground()) EnterModes();
    continuesSeen = continues.load();
  }
  Resume();
}

// The terminal is taken back only in the foreground (a shell's bg continues
// the program behind its own prompt): until then the program runs on without
// showing anything and the reader looks again from time to time. The shell
// may have changed the modes meanwhile: those are the ones to give back at
// the end, unless they are the program's own, which a shell that keeps the
// modes of its stopped jobs puts back.
void Terminal::State::Resume() {
  std::lock_guard lock(outputMutex);
  if (!givenBack || !InForeground()) return;
  continuesSeen = continues.load();
  termios now{};
  if (tcgetattr(in, &now) == 0 && !SameModes(now, RawModeOf(saved))) saved = now;
  givenBack = false;
  EnterModes();
  NoteWake();
}

// SIGTERM, SIGHUP, SIGQUIT: the program is not asked, since it may be deep in
// a search pass that checks no such thing. The reader gives the terminal
// back under the output mutex, which it never releases, so that no flush can
// follow, and the process ends by the signal itself, with its default action.
void Terminal::State::EndBySignal(int signo) {
  outputMutex.lock();
  if (modesEntered) LeaveModes();
  signal(signo, SIG_DFL);
  raise(signo);
  _exit(128 + signo);  // only if the signal did not end the process
}

// The terminal is gone: the program ends as on the break key, without a
// screen to clear. The key makes a waiting prompt look again; a break
// request is applied before any key is read, so the key itself is dropped.
void Terminal::State::InputGone() {
  NoteBreakRequest();
  NoteKeyPress(CharKey(27));
}

Terminal::Terminal(int input, int output) : state_(std::make_unique<State>(input, output)) { state_->TakeOver(); }

Terminal::~Terminal() = default;

// Too small a terminal shows the notice in place of the screen; the screen
// is kept, and drawn whole once the terminal is large enough again.
void Terminal::Present(const CellScreen& screen, bool cursorVisible) {
  State& s = *state_;
  s.cursorVisible = cursorVisible;
  std::lock_guard lock(s.outputMutex);
  if (&screen != &s.presented) s.presented = screen;
  s.presentedRow = screen.Row();
  s.presentedColumn = screen.Column();
  if (!s.readingAsked) {
    s.readingAsked = true;
    (void)!write(s.pipeWrite, &kStartReading, 1);
  }
  if (s.givenBack) return;
  if (s.repaint.exchange(false)) {
    const auto [rows, columns] = TerminalSize(s.out);
    s.renderer.Resize(rows, columns);
    s.renderer.Invalidate();
    s.noticeShown = false;
    if (TooSmall({rows, columns})) {
      WriteAll(s.out, TooSmallNotice(rows, columns));
      s.noticeShown = true;
    }
  }
  if (s.noticeShown) return;
  s.frame.clear();
  s.renderer.Render(screen, cursorVisible, s.frame);
  WriteAll(s.out, s.frame);
}

void Terminal::WaitForInput() {
  BlockUntilNoted();
  TakePlantedFault();
  // A resize or a resume asks for a full repaint even while the program waits.
  if (state_->repaint.load()) Present(state_->presented, state_->cursorVisible);
}

void Terminal::StartTone(int) {
  std::lock_guard lock(state_->outputMutex);
  if (!state_->givenBack) WriteAll(state_->out, "\a");
}

void Terminal::StopTone() {}  // a bell cannot be cut short

}  // namespace pairohm
