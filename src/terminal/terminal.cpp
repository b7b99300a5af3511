#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_render.h"

namespace pairohm {

namespace {

// Written once when the terminal is taken over, and again after a resume.
constexpr std::string_view kEnterModes =
    "\x1b[?25l"     // the visible cursor is hidden while the program runs
    "\x1b[?7l"      // no auto-wrap: writing the bottom-right cell never scrolls
    "\x1b[?1036h";  // xterm: Alt+key sends ESC and the key, not an 8-bit byte
// The way back, for the shell.
constexpr std::string_view kLeaveModes =
    "\x1b[0m"  // the terminal's own colours
    "\x1b[?1036l"
    "\x1b[?7h"
    "\x1b[?25h";

// The signals the terminal handles. Each handler only writes the signal's
// number into the self-pipe; the reader thread does the rest.
constexpr std::array kHandledSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGQUIT};
// Not signal numbers: the destructor's request that the reader stop, and
// the first flush's that it start reading keys.
constexpr unsigned char kStopReader = 0;
constexpr unsigned char kStartReading = 255;

std::atomic<int> signalPipe{-1};  // the write end, for the handlers

extern "C" void NoteSignal(int signo) {
  const int savedErrno = errno;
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
  // key (so Ctrl+C and kill -INT are one path), Ctrl+Z into SIGTSTP and
  // Ctrl+\ into SIGQUIT, each of which the reader handles below.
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

}  // namespace

struct Terminal::State {
  State(int input, int output) : in(input), out(output) {}
  ~State() { GiveBack(); }

  void TakeOver();
  void GiveBack();
  bool EnterModes();
  void LeaveModes();
  void ReadLoop();
  bool TakePipeBytes(bool& reading);
  bool ReadKeys(std::vector<KeyValue>& keys);
  void HandleSignal(int signo);
  void Suspend();
  void Continue();
  [[noreturn]] void EndBySignal(int signo);
  void InputGone();

  const int in;
  const int out;

  // One writer at a time: the program's flushes, the tone player's bell, and
  // the reader when it suspends or ends the process.
  std::mutex outputMutex;
  termios saved{};  // the modes found at the start, put back exactly
  bool modesEntered = false;
  TerminalRenderer renderer;
  std::string frame;
  int presentedRow = 0;  // the screen's cursor at the last flush; 0 before it
  int presentedColumn = 0;

  std::atomic<bool> repaint{true};  // the next flush draws everything
  bool cursorVisible = false;       // the program thread's last flush
  CellScreen presented;             // the screen of that flush, for repaints
  bool readingAsked = false;        // the first flush has let the reader read keys

  int pipeRead = -1;
  int pipeWrite = -1;
  std::array<struct sigaction, kHandledSignals.size()> previousActions{};
  bool handlersInstalled = false;

  // The reader's. ESCDELAY sets how long a lone ESC waits, as for ncurses
  // programs: longer over a slow link.
  KeyDecoder decoder{KeyDecoder::EscTimeoutFrom(std::getenv("ESCDELAY"))};
  std::thread reader;
};

// Everything that can fail for want of memory comes first (the buffer, the
// pipe, the reader's thread), so that such a failure leaves the terminal as
// it was. The reader handles signals at once but reads no key before the
// first flush: the console starts (emptying its keyboard) only after the
// terminal has been taken, so a key read sooner would be lost. Type-ahead
// waits in the terminal until then.
void Terminal::State::TakeOver() {
  frame.reserve(64 * 1024);  // a full repaint of 80x25 glyphs fits many times over
  if (tcgetattr(in, &saved) < 0) ThrowSystemError("tcgetattr");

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
  if (!EnterModes()) ThrowSystemError("tcsetattr");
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
bool Terminal::State::EnterModes() {
  const termios raw = RawModeOf(saved);
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are kept.
  if (tcsetattr(in, TCSADRAIN, &raw) < 0) return false;
  modesEntered = true;
  WriteAll(out, kEnterModes);
  renderer.Invalidate();
  repaint.store(true);
  return true;
}

// Called with the output mutex held.
void Terminal::State::LeaveModes() {
  std::string bye(kLeaveModes);
  if (presentedRow > 0) {
    bye += "\x1b[" + std::to_string(presentedRow) + ';' + std::to_string(presentedColumn) + 'H';
    if (presentedColumn != 1) bye += "\r\n";
  }
  WriteAll(out, bye);
  tcsetattr(in, TCSADRAIN, &saved);
  modesEntered = false;
}

void Terminal::State::ReadLoop() {
  std::vector<KeyValue> keys;
  bool reading = false;
  bool inputOpen = true;
  for (;;) {
    pollfd fds[2] = {{pipeRead, POLLIN, 0}, {reading && inputOpen ? in : -1, POLLIN, 0}};
    const int ready = poll(fds, 2, PollTimeout(decoder.Deadline()));
    if (ready < 0 && errno != EINTR) {
      InputGone();  // no more keys can be read: end rather than wait for ever
      return;
    }
    keys.clear();
    if (ready > 0 && (fds[0].revents & POLLIN) && !TakePipeBytes(reading)) return;
    if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !ReadKeys(keys)) {
      inputOpen = false;  // polling a closed input would only spin
    }
    const auto deadline = decoder.Deadline();
    if (deadline && KeyDecoder::Clock::now() >= *deadline) decoder.Expire(KeyDecoder::Clock::now(), keys);
    for (const KeyValue& key : keys) NoteKeyPress(key);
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

void Terminal::State::HandleSignal(int signo) {
  switch (signo) {
    case SIGINT:
      NoteBreakRequest();
      break;
    case SIGWINCH:
      repaint.store(true);
      NoteWake();
      break;
    case SIGTSTP:
      Suspend();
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

// Ctrl+Z: the terminal goes back to the shell as it was, and the process
// stops. The output mutex is held until raw mode is back, so that no flush
// of the program reaches the shell's screen.
void Terminal::State::Suspend() {
  std::lock_guard lock(outputMutex);
  LeaveModes();
  raise(SIGSTOP);
  // Continued. The shell may have changed the modes meanwhile: those are the
  // ones to give back at the end.
  tcgetattr(in, &saved);
  EnterModes();
}

// Continued after a stop that did not come through Ctrl+Z (kill -STOP): the
// shell may have reset the modes and drawn on the screen.
void Terminal::State::Continue() {
  std::lock_guard lock(outputMutex);
  EnterModes();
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

void Terminal::Present(const CellScreen& screen, bool cursorVisible) {
  State& s = *state_;
  s.cursorVisible = cursorVisible;
  if (&screen != &s.presented) s.presented = screen;
  std::lock_guard lock(s.outputMutex);
  if (s.repaint.exchange(false)) {
    const auto [rows, columns] = TerminalSize(s.out);
    s.renderer.Resize(rows, columns);
    s.renderer.Invalidate();
  }
  s.frame.clear();
  s.renderer.Render(screen, cursorVisible, s.frame);
  s.presentedRow = screen.Row();
  s.presentedColumn = screen.Column();
  WriteAll(s.out, s.frame);
  if (!s.readingAsked) {
    s.readingAsked = true;
    (void)!write(s.pipeWrite, &kStartReading, 1);
  }
}

void Terminal::WaitForInput() {
  BlockUntilNoted();
  // A resize or a resume asks for a full repaint even while the program waits.
  if (state_->repaint.load()) Present(state_->presented, state_->cursorVisible);
}

void Terminal::StartTone(int) {
  std::lock_guard lock(state_->outputMutex);
  WriteAll(state_->out, "\a");
}

void Terminal::StopTone() {}  // a bell cannot be cut short

}  // namespace pairohm
