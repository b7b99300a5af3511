// The keyboard: the queue of key presses, the key trap with its
// statement-boundary check, and the break key.
//
// Key presses are noted from any thread (the terminal's reader, a test) the
// moment they arrive; the program reads them on its own thread. A key value
// is a text: empty (no key), one byte (a character key in code page 437) or
// two bytes, 0 and a PC scan code (F10 is 0, 68).
#pragma once

#include "console/console.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace pairohm {

using KeyValue = std::string;

// Scan codes of the two-byte keys, in the IBM PC keyboard convention.
namespace scan {
inline constexpr int kF1 = 59;       // F1-F10: 59-68
inline constexpr int kShiftF1 = 84;  // 84-93
inline constexpr int kCtrlF1 = 94;   // 94-103
inline constexpr int kAltF1 = 104;   // 104-113
inline constexpr int kF11 = 133, kF12 = 134;
inline constexpr int kShiftF11 = 135, kShiftF12 = 136;
inline constexpr int kCtrlF11 = 137, kCtrlF12 = 138;
inline constexpr int kAltF11 = 139, kAltF12 = 140;
inline constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77;
inline constexpr int kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
}  // namespace scan

// The keyboard queue holds this many presses; one beyond is dropped, so that
// a paste of any size keeps memory flat and leaves the program no more than
// this to work through. Room for the longest line (255 characters) and the
// Enter that ends it.
inline constexpr std::size_t kKeyQueueLength = 256;

inline KeyValue CharKey(unsigned char code) { return KeyValue(1, static_cast<char>(code)); }
inline KeyValue ExtendedKey(int scanCode) { return KeyValue{'\0', static_cast<char>(scanCode)}; }

// --- The noting side: any thread. -------------------------------------

// A key went down. A trapped key whose trap is armed (or whose handler is
// running) is consumed and marked pending; any other goes into the queue,
// unless the queue is full. False when the press was dropped for that.
bool NoteKeyPress(const KeyValue& key);
// The break key went down: noted, applied at the next text output, key wait
// or key read that finds a key.
void NoteBreakRequest();
// Wakes a program waiting for input without a key (a resize, say).
void NoteWake();

// --- The program side. --------------------------------------------------

// The oldest waiting key, or an empty text at once when none is waiting.
// A noted break request is applied first when a key is waiting.
KeyValue PollKey();

using KeyHandler = void (*)();
// Key numbers 1-10 are F1-F10, 11-14 Up, Left, Right, Down, 30-31 F11, F12.
// A number outside 1-31 is fatal error 5.
void SetKeyHandler(int key, KeyHandler handler, CodePlace where = CodePlace::Here());
void EnableKey(int key, CodePlace where = CodePlace::Here());

namespace detail {
extern std::atomic<bool> eventFlag;
void RunPendingHandler();
}  // namespace detail

// The statement-boundary check: one test of the event flag when no trapped
// key is pending; otherwise runs the handler of the lowest pending key.
inline void CheckEvents() {
  if (detail::eventFlag.load(std::memory_order_relaxed)) detail::RunPendingHandler();
}

// Ends the program (without clearing the screen) when a break request has
// been noted, after dropping every key still queued.
void ApplyBreakRequest();

// Waits, without using the processor, until a key is queued, a trapped key is
// pending or the platform has something to handle. Flushes the screen first.
// For the polling loops of the prompts: they call PollKey, and this when it
// found nothing.
void WaitForKeyOrEvent();

// The same wait for line input: returns when a key is queued; a noted break
// request ends the program here.
void WaitForKey();

// --- For the platform. ------------------------------------------------

// Blocks the calling thread until something is noted (a key, a trapped key,
// a wake), or returns at once when a wake came since the last call.
void BlockUntilNoted();
bool KeyWaiting();

// Back to the start state: no keys, no handlers, nothing pending.
void ResetKeyboard();

}  // namespace pairohm
