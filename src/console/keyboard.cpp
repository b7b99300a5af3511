/*
 * Carries key presses from the threads that note them to the program's own thread, through one
 * state guarded by a mutex. An accepted press either marks a trap pending or joins the queue, and
 * advances a generation count that wakes BlockUntilNoted. PollKey takes keys from the queue, while
 * RunPendingHandler calls the handler of a pending trap with the mutex released. A break request
 * is only recorded when noted; ApplyBreakRequest ends the program later, on the thread that calls
 * it.
 */
#include "console/keyboard.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "console/console.h"

namespace pairohm {

namespace detail {
std::atomic<bool> eventFlag{false};
}  // namespace detail

namespace {

// While a handler runs, armed is false and running true: a new press sets pending but cannot start
// the handler again until it has returned. Pending is a flag, not a count, so several such presses
// give one more call.
struct Trap {
  KeyHandler handler = nullptr;
  bool armed = false;
  bool running = false;
  bool pending = false;
};

constexpr int kTrapCount = 32;  // key numbers 1-31; entry 0 unused

struct KeyboardState {
  std::mutex mutex;
  std::condition_variable noted;
  std::deque<KeyValue> queue;
  std::array<Trap, kTrapCount> traps{};
  std::atomic<bool> breakRequested{false};
  unsigned long generation = 0;  // bumped by every note, under the mutex
  unsigned long seen = 0;        // the generation BlockUntilNoted last saw
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

// The trappable key a key value belongs to (modifiers do not matter), or 0.
int TrapNumberOf(const KeyValue& key) {
  if (key.size() != 2 || key[0] != '\0') return 0;
  const int code = static_cast<unsigned char>(key[1]);
  // Each base starts a run of ten codes: F10 is 68 - 59 + 1 = 10, and Shift+F10 is 93 - 84 + 1 =
  // 10 as well.
  for (int base : {scan::kF1, scan::kShiftF1, scan::kCtrlF1, scan::kAltF1}) {
    if (code >= base && code < base + 10) return code - base + 1;
  }
  switch (code) {
    case scan::kUp:
      return 11;
    case scan::kLeft:
      return 12;
    case scan::kRight:
      return 13;
    case scan::kDown:
      return 14;
    case scan::kF11:
    case scan::kShiftF11:
    case scan::kCtrlF11:
    case scan::kAltF11:
      return 30;
    case scan::kF12:
    case scan::kShiftF12:
    case scan::kCtrlF12:
    case scan::kAltF12:
      return 31;
    default:
      return 0;
  }
}

// The flag is up exactly when some key is both pending and armed. Called
// with the mutex held, so that a press noted meanwhile is never lost.
void RecomputeFlag(KeyboardState& s) {
  bool raised = false;
  for (const Trap& trap : s.traps) raised = raised || (trap.pending && trap.armed);
  detail::eventFlag.store(raised, std::memory_order_relaxed);
}

void Bump(KeyboardState& s) {
  ++s.generation;
  s.noted.notify_all();
}

void CheckKeyNumber(int key, CodePlace where) {
  if (key < 1 || key >= kTrapCount) FatalError(5, where);
}

}  // namespace

bool NoteKeyPress(const KeyValue& key) {
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  const int number = TrapNumberOf(key);
  Trap* trap = number ? &s.traps[number] : nullptr;
  if (trap && (trap->armed || trap->running)) {
    trap->pending = true;
    // Left down while the handler runs; RunPendingHandler raises the flag when it arms the trap
    // again.
    if (trap->armed) detail::eventFlag.store(true, std::memory_order_relaxed);
  } else if (s.queue.size() < kKeyQueueLength) {
    s.queue.push_back(key);
  } else {
    return false;  // dropped: nothing new to wake anyone for
  }
  Bump(s);
  return true;
}

void NoteBreakRequest() {
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  s.breakRequested.store(true, std::memory_order_relaxed);
  Bump(s);
}

void NoteWake() {
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  Bump(s);
}

bool KeyWaiting() {
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  return !s.queue.empty();
}

KeyValue PollKey() {
  if (!KeyWaiting()) return {};
  // Called without the mutex, which ApplyBreakRequest locks itself and which is not recursive.
  ApplyBreakRequest();
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  // Looked at again, since the mutex was free after KeyWaiting and the queue may have been
  // emptied.
  if (s.queue.empty()) return {};
  KeyValue key = std::move(s.queue.front());
  s.queue.pop_front();
  return key;
}

void SetKeyHandler(int key, KeyHandler handler, CodePlace where) {
  CheckKeyNumber(key, where);
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  s.traps[key].handler = handler;
}

void EnableKey(int key, CodePlace where) {
  CheckKeyNumber(key, where);
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  Trap& trap = s.traps[key];
  if (trap.running) return;  // re-armed when its handler returns
  trap.armed = true;
  // A press already pending raises the flag here, as soon as its trap is armed.
  RecomputeFlag(s);
}

void detail::RunPendingHandler() {
  KeyboardState& s = State();
  int number = 0;
  KeyHandler handler = nullptr;
  {
    std::lock_guard lock(s.mutex);
    for (int k = 1; k < kTrapCount && !number; ++k) {
      const Trap& trap = s.traps[k];
      if (trap.pending && trap.armed && trap.handler) number = k;
    }
    if (!number) return;
    Trap& trap = s.traps[number];
    trap.armed = false;
    trap.pending = false;
    trap.running = true;
    handler = trap.handler;
    RecomputeFlag(s);
  }
  // Runs unlocked, so that the handler may call functions here that take the mutex and other
  // threads can go on noting keys.
  handler();
  std::lock_guard lock(s.mutex);
  Trap& trap = s.traps[number];
  // A ResetKeyboard inside the handler has cleared running, and the trap then stays unarmed.
  if (trap.running) trap.armed = true;
  trap.running = false;
  RecomputeFlag(s);
}

void ApplyBreakRequest() {
  KeyboardState& s = State();
  if (!s.breakRequested.load(std::memory_order_relaxed)) return;
  {
    std::lock_guard lock(s.mutex);
    // The inner block releases the mutex before EndProgram, which throws.
    s.queue.clear();
  }
  EndProgram();
}

void WaitForKeyOrEvent() {
  if (KeyWaiting() || detail::eventFlag.load(std::memory_order_relaxed)) {
    FlushWhenDue();
    return;
  }
  Flush();
  ConsolePlatform().WaitForInput();
}

void WaitForKey() {
  for (;;) {
    ApplyBreakRequest();
    if (KeyWaiting()) {
      FlushWhenDue();
      return;
    }
    Flush();
    ConsolePlatform().WaitForInput();
  }
}

void BlockUntilNoted() {
  KeyboardState& s = State();
  std::unique_lock lock(s.mutex);
  // Comparing counts rather than only waiting for the signal means that a note made before this
  // call is not missed, and a spurious wakeup goes back to waiting. Several notes since the last
  // call count as one.
  s.noted.wait(lock, [&s] { return s.generation != s.seen; });
  s.seen = s.generation;
}

void ResetKeyboard() {
  KeyboardState& s = State();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
  s.traps = {};
  s.breakRequested.store(false, std::memory_order_relaxed);
  // The count runs on instead of going back to 0; setting seen equal to it makes earlier notes
  // old, so the next BlockUntilNoted waits for a new one.
  s.seen = s.generation;
  detail::eventFlag.store(false, std::memory_order_relaxed);
}

}  // namespace pairohm
