#include "terminal/shared_terminal.h"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction and raise with SIG_DFL, POSIX
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "console/keyboard.h"
#include "terminal/posix_terminal.h"
#include "terminal/render_sequences.h"
#include "terminal/terminal_quirks.h"
#include "terminal/terminal_render.h"
#include "terminal/terminal_signals.h"
#include "terminal/too_small_notice.h"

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
// at every end and every suspend (UsersCursorColour).
constexpr std::string_view kLightGreyCursor = "\x1b]12;rgb:aa/aa/aa\a";

}  // namespace

bool ShellRowsBlank(const CellScreen& screen) {
  const int first = screen.Column() == 1 ? screen.Row() : screen.Row() + 1;
  for (int r = first; r <= CellScreen::kRows; ++r) {
    for (int c = 1; c <= CellScreen::kColumns; ++c) {
      if (!render::IsBlank(screen.At(r, c))) return false;
    }
  }
  return true;
}

SharedTerminal::SharedTerminal(int in, int out, bool backColourErase)
    : in_(in),
      out_(out),
      backColourErase_(backColourErase),
      rxvt_(IsRxvt(std::getenv("TERM"))),
      usersCursorColour_(UsersCursorColour(std::getenv("COLORFGBG"))) {}

// --- Set-up and teardown ----------------------------------------------------

SharedTerminal::Size SharedTerminal::Open() {
  std::lock_guard lock(mutex_);
  if (tcgetattr(in_, &saved_) < 0) ThrowSystemError("tcgetattr");
  return Measure();
}

bool SharedTerminal::TakeOver() {
  std::lock_guard lock(mutex_);
  if (!EnterModes()) ThrowSystemError("tcsetattr");
  return ShowsUtf8(in_, out_, typedAhead_);
}

void SharedTerminal::GiveBack() {
  std::lock_guard lock(mutex_);
  if (modesEntered_) LeaveModes();
}

// False when the terminal refused. Taking the terminal is left to job
// control: started or continued in the background, the program stops here
// (SIGTTOU) until fg.
bool SharedTerminal::EnterModes() {
  const termios raw = RawModeOf(saved_);
  // TCSADRAIN, not TCSAFLUSH: keys typed before the start are kept.
  if (tcsetattr(in_, TCSADRAIN, &raw) < 0) return false;
  modesEntered_ = true;
  WriteAll(out_, rxvt_ ? std::string(kEnterModes).append(kLightGreyCursor) : std::string(kEnterModes));
  noticeShown_ = false;
  repaintAsked_ = true;
  return true;
}

// The terminal is left showing the program's last screen, as far as it
// fits, even where the too-small notice stood. In the background a shell has
// the terminal already and may have written on it: only the modes go back,
// the cursor stays where the shell put it.
void SharedTerminal::LeaveModes() {
  const TtouBlocked ttou;
  const bool foreground = InForeground(in_);
  std::string bye;
  if (noticeShown_ && foreground) {
    TerminalRenderer last;
    last.SetBackColourErase(backColourErase_);
    last.Resize(noticeSize_.first, noticeSize_.second);
    last.Render(presented_, false, bye);
  }
  noticeShown_ = false;
  bye += kLeaveModes;
  if (rxvt_) bye += usersCursorColour_;
  if (foreground && anyPresented_) {
    bye += "\x1b[" + std::to_string(presented_.Row()) + ';' + std::to_string(presented_.Column()) + 'H';
    if (presented_.Column() != 1) bye += "\r\n";
    // After the colours are reset, the rows where the shell goes on are
    // erased in the terminal's own colours, as `clear` leaves them, when
    // they show nothing of the program's: a screen cleared at the end is
    // given back cleared, and one left by the break key stays as it is
    // above the shell's rows.
    if (ShellRowsBlank(presented_)) bye += render::kEraseBelow;
  }
  WriteAll(out_, bye);
  GiveModesBack();
  modesEntered_ = false;
}

// The modes found at the start go back, unless the program is in the
// background and the modes are no longer its own: then a shell has taken
// the terminal and set its own modes, which must stay.
void SharedTerminal::GiveModesBack() {
  if (!InForeground(in_)) {
    termios now{};
    if (tcgetattr(in_, &now) < 0 || !SameModes(now, RawModeOf(saved_))) return;
  }
  tcsetattr(in_, TCSADRAIN, &saved_);
}

void SharedTerminal::LastWayBack() noexcept {
  if (lastWayBackTaken_.exchange(true)) return;
  bool locked = false;
  for (int i = 0; i < 50 && !(locked = mutex_.try_lock()); ++i) usleep(2000);
  if (modesEntered_) {
    const TtouBlocked ttou;
    // CAN first: it cuts off an escape sequence a frame left half written.
    WriteAll(out_, "\x18");
    WriteAll(out_, kLeaveModes);
    if (rxvt_) WriteAll(out_, usersCursorColour_);
    if (anyPresented_ && InForeground(in_)) {
      char move[32] = "\x1b[";
      char* end = std::to_chars(move + 2, move + 14, presented_.Row()).ptr;
      *end++ = ';';
      end = std::to_chars(end, end + 12, presented_.Column()).ptr;
      *end++ = 'H';
      WriteAll(out_, std::string_view(move, static_cast<std::size_t>(end - move)));
      if (presented_.Column() != 1) WriteAll(out_, "\r\n");
      if (ShellRowsBlank(presented_))
        WriteAll(out_, render::kEraseBelow);  // the shell's rows, as LeaveModes erases them
    }
    GiveModesBack();
    modesEntered_ = false;
  }
  if (locked) mutex_.unlock();
}

// --- The program's thread ---------------------------------------------------

void SharedTerminal::Present(const CellScreen& screen, FrameMaker& maker) {
  std::lock_guard lock(mutex_);
  presented_ = screen;
  anyPresented_ = true;
  Draw(maker);
}

void SharedTerminal::RepaintIfAsked(FrameMaker& maker) {
  std::lock_guard lock(mutex_);
  if (repaintAsked_) Draw(maker);
}

// Too small a terminal shows the notice in place of the screen; the screen
// is kept, and drawn whole once the terminal is large enough again.
void SharedTerminal::Draw(FrameMaker& maker) {
  if (givenBack_) return;
  if (repaintAsked_) {
    repaintAsked_ = false;
    maker.Repaint(size_);
    noticeShown_ = TooSmall(size_);
    if (noticeShown_) {
      WriteAll(out_, TooSmallNotice(size_.first, size_.second));
      noticeSize_ = size_;
    }
  }
  if (!noticeShown_) WriteAll(out_, maker.Frame(presented_));
}

// --- The tone player's thread -----------------------------------------------

void SharedTerminal::Bell() {
  std::lock_guard lock(mutex_);
  if (!givenBack_) WriteAll(out_, "\a");
}

// --- The key reader's thread ------------------------------------------------

bool SharedTerminal::GivenBack() {
  std::lock_guard lock(mutex_);
  return givenBack_;
}

std::string SharedTerminal::TakeTypedAhead() {
  std::lock_guard lock(mutex_);
  std::string bytes;
  bytes.swap(typedAhead_);
  return bytes;
}

SharedTerminal::Size SharedTerminal::Measure() {
  size_ = TerminalSize(out_);
  return size_;
}

SharedTerminal::Size SharedTerminal::Resized() {
  std::lock_guard lock(mutex_);
  repaintAsked_ = true;
  return Measure();
}

// The lock is held while the modes change and the process stops, so that no
// flush of the program reaches the shell's screen. The stop is the terminal
// stop itself, SIGTSTP with its default action, sent once. The SIGCONT that
// ends it is the resume's to answer, even where its handler runs only after
// the resume, on another thread: it is counted as seen here, so that it does
// not take the terminal a second time.
void SharedTerminal::SuspendAndStop() {
  std::lock_guard lock(mutex_);
  if (ContinuedSinceLastStop()) return;
  const unsigned continuesAtStop = ContinuesReceived();
  if (modesEntered_) LeaveModes();
  givenBack_ = true;
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  continuesSeen_ = continuesAtStop + 1;
}

// A stop that did not come through Ctrl+Z left the modes alone, but the
// shell may have reset them and drawn on the screen, so the modes are set
// again and everything is repainted.
std::optional<SharedTerminal::Size> SharedTerminal::Continued() {
  std::lock_guard lock(mutex_);
  std::optional<Size> measured;
  if (!givenBack_ && ContinuesReceived() != continuesSeen_ && InForeground(in_)) {
    measured = Measure();  // it may have been resized while stopped
    EnterModes();
  }
  continuesSeen_ = std::max(continuesSeen_, ContinuesReceived());
  return measured;
}

// The terminal is taken back only in the foreground (a shell's bg continues
// the program behind its own prompt). The shell may have changed the modes
// meanwhile: those are the ones to give back at the end, unless they are the
// program's own, which a shell that keeps the modes of its stopped jobs puts
// back.
std::optional<SharedTerminal::Size> SharedTerminal::Resume() {
  std::lock_guard lock(mutex_);
  if (!givenBack_ || !InForeground(in_)) return std::nullopt;
  continuesSeen_ = std::max(continuesSeen_, ContinuesReceived());
  termios now{};
  if (tcgetattr(in_, &now) == 0 && !SameModes(now, RawModeOf(saved_))) saved_ = now;
  givenBack_ = false;
  const Size measured = Measure();  // it may have been resized while it was the shell's
  EnterModes();
  NoteWake();
  return measured;
}

void SharedTerminal::EndBySignal(int signo) {
  mutex_.lock();
  if (modesEntered_) LeaveModes();
  signal(signo, SIG_DFL);
  raise(signo);
  _exit(128 + signo);  // only if the signal did not end the process
}

}  // namespace pairohm
