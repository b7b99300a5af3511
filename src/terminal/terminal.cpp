#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction and sigset_t are POSIX, not in <csignal>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_render.h"
#include "terminal/terminfo.h"

namespace pairohm {

namespace {

// --- The modes and the signals ----------------------------------------------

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
// at every end and every suspend (UsersCursorColour).
constexpr std::string_view kLightGreyCursor = "\x1b]12;rgb:aa/aa/aa\a";

// At the end, after the colours are reset: the rows where the shell goes on
// are erased in the terminal's own colours, as `clear` leaves them, when
// they show nothing of the program's (ShellRowsBlank). A screen cleared at
// the end is so given back cleared, and one left by the break key stays as
// it is above the shell's rows.
constexpr std::string_view kEraseBelow = "\x1b[J";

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

// --- Test builds' fault hooks -----------------------------------------------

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

// --- The terminal's state, by owner -----------------------------------------

struct Terminal::State {
  State(int keyboard, int display)
      : in(keyboard),
        out(display),
        rxvt(IsRxvt(std::getenv("TERM"))),
        usersCursorColour(UsersCursorColour(std::getenv("COLORFGBG"))) {}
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
  void TakeSize();
  void Suspend();
  void Continue();
  void Resume();
  [[noreturn]] void EndBySignal(int signo);
  void InputGone();
  void LastWayBack() noexcept;

  // --- Set up at the start and taken down at the end (the constructor,
  // TakeOver, GiveBack); only read in between, by every thread.
  const int in;
  const int out;
  const bool rxvt;                      // the cursor's colour is set while the program runs
  const std::string usersCursorColour;  // made before it is needed: the last way back allocates nothing
  int pipeRead = -1;
  int pipeWrite = -1;
  std::array<struct sigaction, kHandledSignals.size()> previousActions{};
  bool handlersInstalled = false;
  std::terminate_handler previousTerminate = nullptr;
  std::thread reader;

  // --- Under the output mutex: one writer at a time (the program's flushes,
  // the tone player's bell, and the reader when it suspends, resumes, or
  // ends the process), and what those writes leave the terminal showing.
  std::mutex outputMutex;
  struct Output {
    termios saved{};  // the modes found at the start, put back exactly
    bool modesEntered = false;
    // Suspended: the terminal is the shell's until the program is continued
    // in the foreground; nothing is written meanwhile.
    bool givenBack = false;
    TerminalRenderer renderer;
    std::string frame;
    // The screen of the last flush (written by the program thread only, which
    // may read it without the lock) and its cursor; row 0 before it.
    CellScreen presented;
    int presentedRow = 0;
    int presentedColumn = 0;
    bool noticeShown = false;  // the terminal shows the too-small notice, not the screen
    // The terminal's size, read once when it may have changed (the start, a
    // resize, a resume) by the thread that learnt of it, for the next flush.
    std::pair<int, int> size{};
    // What was typed while the start asked the terminal whether it shows
    // UTF-8: the reader's first keys.
    std::string typedAhead;
    unsigned continuesSeen = 0;  // SIGCONTs already answered by a resume
  } output;

  // --- Set by the reader or a resume, taken by the program thread's next
  // flush: everything is drawn again.
  std::atomic<bool> repaint{true};

  // --- The program thread's.
  struct Program {
    bool cursorVisible = false;  // the last flush's
    bool readingAsked = false;   // the first flush has let the reader read keys
  } program;

  // --- The reader thread's.
  struct ReaderState {
    // ESCDELAY sets how long a lone ESC waits, as for ncurses programs:
    // longer over a slow link.
    KeyDecoder decoder{KeyDecoder::EscTimeoutFrom(std::getenv("ESCDELAY"))};
    // Keys are dropped while the terminal is too small to show what they
    // would act on, except F10 and, once the break key has been pressed, the
    // key that lets the break take effect.
    bool keysHeld = false;
    bool breakNoted = false;
  } readerState;
};

namespace {

// --- The last way back ------------------------------------------------------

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

// --- Set-up and teardown ----------------------------------------------------

// Everything that can fail for want of memory comes first (the buffer, the
// pipe, the reader's thread), so that such a failure leaves the terminal as
// it was. The reader handles signals at once but reads no key before the
// first flush: the console starts (emptying its keyboard) only after the
// terminal has been taken, so a key read sooner would be lost. Type-ahead
// waits in the terminal until then.
void Terminal::State::TakeOver() {
  output.frame.reserve(std::size_t{64} * 1024);  // a full repaint of 80x25 glyphs fits many times over
  if (tcgetattr(in, &output.saved) < 0) ThrowSystemError("tcgetattr");
  TakeSize();  // no other thread yet
  output.renderer.SetBackColourErase(DoesBackColourErase(std::getenv("TERM")));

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
  if (!ShowsUtf8(in, out, output.typedAhead)) throw TerminalNotUtf8();
}

void Terminal::State::GiveBack() {
  if (reader.joinable()) {
    const unsigned char stop = kStopReader;
    (void)!write(pipeWrite, &stop, 1);
    reader.join();
  }
  {
    std::lock_guard lock(outputMutex);
    if (output.modesEntered) LeaveModes();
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
  const termios raw = RawModeOf(output.saved);
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are kept.
  if (tcsetattr(in, TCSADRAIN, &raw) < 0) return false;
  output.modesEntered = true;
  WriteAll(out, rxvt ? std::string(kEnterModes).append(kLightGreyCursor) : std::string(kEnterModes));
  output.renderer.Invalidate();
  output.noticeShown = false;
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
  if (output.noticeShown && foreground) {
    output.renderer.Invalidate();
    output.renderer.Render(output.presented, false, bye);
  }
  output.noticeShown = false;
  bye += kLeaveModes;
  if (rxvt) bye += usersCursorColour;
  if (foreground && output.presentedRow > 0) {
    bye += "\x1b[" + std::to_string(output.presentedRow) + ';' + std::to_string(output.presentedColumn) + 'H';
    if (output.presentedColumn != 1) bye += "\r\n";
    if (ShellRowsBlank(output.presented)) bye += kEraseBelow;
  }
  WriteAll(out, bye);
  GiveModesBack();
  output.modesEntered = false;
}

// The modes found at the start go back, unless the program is in the
// background and the modes are no longer its own: then a shell has taken
// the terminal and set its own modes, which must stay.
void Terminal::State::GiveModesBack() {
  if (!InForeground()) {
    termios now{};
    if (tcgetattr(in, &now) < 0 || !SameModes(now, RawModeOf(output.saved))) return;
  }
  tcsetattr(in, TCSADRAIN, &output.saved);
}

// The last way back, from any thread, perhaps one that holds the output
// mutex or was stopped in the middle of a frame: it waits for the mutex a
// little, then goes ahead anyway. It allocates nothing, since the error may
// be the want of memory. Taken once.
void Terminal::State::LastWayBack() noexcept {
  if (lastWayBackTaken.exchange(true)) return;
  bool locked = false;
  for (int i = 0; i < 50 && !(locked = outputMutex.try_lock()); ++i) usleep(2000);
  if (output.modesEntered) {
    const TtouBlocked ttou;
    // CAN first: it cuts off an escape sequence a frame left half written.
    WriteAll(out, "\x18");
    WriteAll(out, kLeaveModes);
    if (rxvt) WriteAll(out, usersCursorColour);
    if (output.presentedRow > 0 && InForeground()) {
      char move[32] = "\x1b[";
      char* end = std::to_chars(move + 2, move + 14, output.presentedRow).ptr;
      *end++ = ';';
      end = std::to_chars(end, end + 12, output.presentedColumn).ptr;
      *end++ = 'H';
      WriteAll(out, std::string_view(move, static_cast<std::size_t>(end - move)));
      if (output.presentedColumn != 1) WriteAll(out, "\r\n");
      if (ShellRowsBlank(output.presented)) WriteAll(out, kEraseBelow);
    }
    GiveModesBack();
    output.modesEntered = false;
  }
  if (locked) outputMutex.unlock();
}

// --- The reader thread ------------------------------------------------------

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
      return output.givenBack;
    }();
    pollfd fds[2] = {{pipeRead, POLLIN, 0}, {reading && inputOpen && !suspended ? in : -1, POLLIN, 0}};
    int timeout = PollTimeout(readerState.decoder.Deadline());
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
    const auto deadline = readerState.decoder.Deadline();
    if (deadline && KeyDecoder::Clock::now() >= *deadline) readerState.decoder.Expire(KeyDecoder::Clock::now(), keys);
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
    bytes.swap(output.typedAhead);
  }
  if (!bytes.empty()) readerState.decoder.Feed(bytes, KeyDecoder::Clock::now(), keys);
}

// Feeds what the keyboard sent to the decoder. False when the input has
// gone (end of input or an error), after the program has been told.
bool Terminal::State::ReadKeys(std::vector<KeyValue>& keys) {
  std::array<char, 4096> buffer;
  const ssize_t n = read(in, buffer.data(), buffer.size());
  if (n > 0) {
    readerState.decoder.Feed({buffer.data(), static_cast<std::size_t>(n)}, KeyDecoder::Clock::now(), keys);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    InputGone();
    return false;
  }
  return true;
}

void Terminal::State::DeliverKeys(const std::vector<KeyValue>& keys) const {
  for (const KeyValue& key : keys) {
    PlantFault(key);
    if (!readerState.keysHeld || readerState.breakNoted || IsF10(key)) NoteKeyPress(key);
  }
}

// --- Signals, on the reader thread ------------------------------------------

void Terminal::State::HandleSignal(int signo) {
  switch (signo) {
    case SIGINT:
      readerState.breakNoted = true;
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

// The terminal's size, read once where it may have changed, with the output
// mutex held: the reader's key filter takes it now, the next flush draws for
// it.
void Terminal::State::TakeSize() {
  output.size = TerminalSize(out);
  readerState.keysHeld = TooSmall(output.size);
}

// A new size: everything is drawn again. Growing out of too small, what the
// decoder still holds (a lone ESC waiting for its time) was typed while the
// screen could not be seen, and goes the way of the keys typed then.
void Terminal::State::Resized() {
  const bool wasHeld = readerState.keysHeld;
  {
    std::lock_guard lock(outputMutex);
    TakeSize();
  }
  if (wasHeld && !readerState.keysHeld) {
    if (const auto deadline = readerState.decoder.Deadline()) {
      std::vector<KeyValue> typedWhileSmall;
      readerState.decoder.Expire(*deadline, typedWhileSmall);
      readerState.keysHeld = true;
      DeliverKeys(typedWhileSmall);
      readerState.keysHeld = false;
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
  if (output.modesEntered) LeaveModes();
  output.givenBack = true;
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
    if (!output.givenBack && continues.load() != output.continuesSeen && InForeground()) {
      TakeSize();  // it may have been resized while stopped
      EnterModes();
    }
    output.continuesSeen = continues.load();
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
  if (!output.givenBack || !InForeground()) return;
  output.continuesSeen = continues.load();
  termios now{};
  if (tcgetattr(in, &now) == 0 && !SameModes(now, RawModeOf(output.saved))) output.saved = now;
  output.givenBack = false;
  TakeSize();  // it may have been resized while it was the shell's
  EnterModes();
  NoteWake();
}

// SIGTERM, SIGHUP, SIGQUIT: the program is not asked, since it may be deep in
// a search pass that checks no such thing. The reader gives the terminal
// back under the output mutex, which it never releases, so that no flush can
// follow, and the process ends by the signal itself, with its default action.
void Terminal::State::EndBySignal(int signo) {
  outputMutex.lock();
  if (output.modesEntered) LeaveModes();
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

// --- The program thread: the console's platform -----------------------------

Terminal::Terminal(int input, int output) : state_(std::make_unique<State>(input, output)) { state_->TakeOver(); }

Terminal::~Terminal() = default;

// Too small a terminal shows the notice in place of the screen; the screen
// is kept, and drawn whole once the terminal is large enough again.
void Terminal::Present(const CellScreen& screen, bool cursorVisible) {
  State& s = *state_;
  s.program.cursorVisible = cursorVisible;
  std::lock_guard lock(s.outputMutex);
  if (&screen != &s.output.presented) s.output.presented = screen;
  s.output.presentedRow = screen.Row();
  s.output.presentedColumn = screen.Column();
  if (!s.program.readingAsked) {
    s.program.readingAsked = true;
    (void)!write(s.pipeWrite, &kStartReading, 1);
  }
  if (s.output.givenBack) return;
  if (s.repaint.exchange(false)) {
    const auto [rows, columns] = s.output.size;
    s.output.renderer.Resize(rows, columns);
    s.output.renderer.Invalidate();
    s.output.noticeShown = false;
    if (TooSmall({rows, columns})) {
      WriteAll(s.out, TooSmallNotice(rows, columns));
      s.output.noticeShown = true;
    }
  }
  if (s.output.noticeShown) return;
  s.output.frame.clear();
  s.output.renderer.Render(screen, cursorVisible, s.output.frame);
  WriteAll(s.out, s.output.frame);
}

void Terminal::WaitForInput() {
  BlockUntilNoted();
  TakePlantedFault();
  // A resize or a resume asks for a full repaint even while the program waits.
  if (state_->repaint.load()) Present(state_->output.presented, state_->program.cursorVisible);
}

void Terminal::StartTone(int) {
  std::lock_guard lock(state_->outputMutex);
  if (!state_->output.givenBack) WriteAll(state_->out, "\a");
}

void Terminal::StopTone() {}  // a bell cannot be cut short

}  // namespace pairohm
