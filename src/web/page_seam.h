// The seam between the program and the page's script, all of it: what the
// program calls in the page (page_seam.cpp holds their script, which hands
// each call to Module.pairohmPage, src/web/page/seam.js) and what the page
// calls in the program (the exported functions below). Nothing else crosses.
#pragma once

#include <cstdint>

namespace pairohm::page {

// --- The program calls the page. --------------------------------------

// A presented screen: glyph and attribute of every cell, row by row, and
// the cursor (1-based), painted in the next frame.
void ShowScreen(const std::uint8_t* cells, int length, int row, int column, bool cursorVisible);
// Hands control to the browser until the page notes a key, the break key
// or a restart.
void WaitForInput();

// A run starts; a run ended with `status` (F10, ESC, the break key).
void RunStarts();
void RunEnded(int status);
// Hands control to the browser until the user asks for a new run.
void WaitForRestart();
// The program cannot go on: `message` is shown under the screen, as an
// internal error unless `internal` is false (out of memory).
void Failed(const char* message, bool internal);

// The tone queue, kept on the page's clock: how many tones wait, one more
// queued (`duration` in clock ticks, `seconds` as the player gives it), the
// queue dropped and the sound stopped, and the waits for room in the queue
// and for its end (both hand control to the browser).
int TonesWaiting();
void QueueTone(int frequency, double duration, double seconds);
void Silence();
void WaitForToneRoom(int queueLength);
void WaitForTones();

}  // namespace pairohm::page

// --- The page calls the program. --------------------------------------
extern "C" {

// A key went down, or a character was typed (a paste, the on-screen
// keyboard). The page writes, as UTF-8, the key's name and then its code
// into the key text (below): `key` and `code` as the browser's key event
// names them ("F10" and "F10", "a" and "KeyA"; a typed character is its
// `key` with an empty `code`). `held` is the modifiers (1 Shift, 2 Alt,
// 4 Ctrl, 8 Meta), `textSelected` whether the user has text of the page
// selected. Returns kPageKeyBrowsers when the key is not the program's (the
// browser keeps it), kPageKeyNoted when it was noted, kPageKeyDropped when it
// was the program's but the keyboard queue is full.
int pairohm_key(int keyLength, int codeLength, int held, int textSelected);
enum : int { kPageKeyBrowsers = 0, kPageKeyNoted = 1, kPageKeyDropped = 2 };

// Where the page writes a key's name and code for pairohm_key, and how many
// bytes it holds (a longer name is no key of the program's).
char* pairohm_key_text();
int pairohm_key_text_capacity();

// The glyph of every code page 437 code (256 code points).
const char32_t* pairohm_glyph_table();

// The input clock of the PC timer, in Hz, whose divisor gives a tone's
// pitch.
int pairohm_pit_clock();

}  // extern "C"
