#include "terminal/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "terminal/planted_faults.h"
#include "terminal/posix_terminal.h"
#include "terminal/terminal_quirks.h"
#include "terminal/terminal_signals.h"
#include "terminal/too_small_notice.h"

namespace pairohm {

namespace {

// How often a program given back to the shell looks whether it has been
// brought to the foreground again without being told by SIGCONT.
constexpr int kForegroundCheckMs = 200;

// The poll timeout, in milliseconds, for a decoder deadline; -1 for none.
int PollTimeout(std::optional<KeyDecoder::Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = *deadline - KeyDecoder::Clock::now();
  if (left <= KeyDecoder::Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

KeyReader::KeyReader(int in, int pipeRead, SharedTerminal& shared, SharedTerminal::Size size)
    : in_(in),
      pipeRead_(pipeRead),
      shared_(shared),
      decoder_(KeyDecoder::EscTimeoutFrom(std::getenv("ESCDELAY"))),
      keysHeld_(TooSmall(size)) {}

void KeyReader::Run() {
  std::vector<KeyValue> keys;
  bool reading = false;
  bool typedAheadTaken = false;
  bool inputOpen = true;
  for (;;) {
    // While suspended the keys are the shell's; the reader looks now and
    // then whether the program is in the foreground again.
    const bool suspended = shared_.GivenBack();
    pollfd fds[2] = {{pipeRead_, POLLIN, 0}, {reading && inputOpen && !suspended ? in_ : -1, POLLIN, 0}};
    int timeout = PollTimeout(decoder_.Deadline());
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
    const auto deadline = decoder_.Deadline();
    if (deadline && KeyDecoder::Clock::now() >= *deadline) decoder_.Expire(KeyDecoder::Clock::now(), keys);
    DeliverKeys(keys);
    if (suspended && ready == 0) Resume();
  }
}

// The self-pipe's bytes: signals to handle, the first flush's start, and the
// destructor's stop, for which it returns false.
bool KeyReader::TakePipeBytes(bool& reading) {
  unsigned char bytes[64];
  const ssize_t n = read(pipeRead_, bytes, sizeof bytes);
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
void KeyReader::TakeTypedAhead(std::vector<KeyValue>& keys) {
  const std::string bytes = shared_.TakeTypedAhead();
  if (!bytes.empty()) decoder_.Feed(bytes, KeyDecoder::Clock::now(), keys);
}

// Feeds what the keyboard sent to the decoder. False when the input has
// gone (end of input or an error), after the program has been told.
bool KeyReader::ReadKeys(std::vector<KeyValue>& keys) {
  std::array<char, 4096> buffer;
  const ssize_t n = read(in_, buffer.data(), buffer.size());
  if (n > 0) {
    decoder_.Feed({buffer.data(), static_cast<std::size_t>(n)}, KeyDecoder::Clock::now(), keys);
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    InputGone();
    return false;
  }
  return true;
}

void KeyReader::DeliverKeys(const std::vector<KeyValue>& keys) const {
  for (const KeyValue& key : keys) {
    PlantFault(key);
    if (!keysHeld_ || breakNoted_ || IsF10(key)) NoteKeyPress(key);
  }
}

void KeyReader::Measured(SharedTerminal::Size size) { keysHeld_ = TooSmall(size); }

// --- Signals ----------------------------------------------------------------

void KeyReader::HandleSignal(int signo) {
  switch (signo) {
    case SIGINT:
      breakNoted_ = true;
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
    default:  // SIGTERM, SIGHUP, SIGQUIT: the program is not asked, since
              // it may be deep in a search pass that checks no such thing
      shared_.EndBySignal(signo);
  }
}

// A new size: everything is drawn again. Growing out of too small, what the
// decoder still holds (a lone ESC waiting for its time) was typed while the
// screen could not be seen, and goes the way of the keys typed then.
void KeyReader::Resized() {
  const bool wasHeld = keysHeld_;
  Measured(shared_.Resized());
  if (wasHeld && !keysHeld_) {
    if (const auto deadline = decoder_.Deadline()) {
      std::vector<KeyValue> typedWhileSmall;
      decoder_.Expire(*deadline, typedWhileSmall);
      keysHeld_ = true;
      DeliverKeys(typedWhileSmall);
      keysHeld_ = false;
    }
  }
}

// Ctrl+Z: the terminal goes back to the shell as it was, and the process
// stops. Where nobody could continue it, the key is ignored, as the kernel
// ignores a terminal stop for an orphaned process group.
void KeyReader::Suspend() {
  if (CanBeContinued()) shared_.SuspendAndStop();
}

// SIGCONT: the modes set again after a stop that did not come through
// Ctrl+Z, the terminal taken back after one that did.
void KeyReader::Continue() {
  if (const auto size = shared_.Continued()) Measured(*size);
  Resume();
}

// Until the program is in the foreground again it runs on without showing
// anything, and the reader looks again from time to time.
void KeyReader::Resume() {
  if (const auto size = shared_.Resume()) Measured(*size);
}

// The terminal is gone: the program ends as on the break key, without a
// screen to clear. The key makes a waiting prompt look again; a break
// request is applied before any key is read, so the key itself is dropped.
void KeyReader::InputGone() {
  NoteBreakRequest();
  NoteKeyPress(CharKey(27));
}

}  // namespace pairohm
