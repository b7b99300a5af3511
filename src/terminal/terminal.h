// The operating-system terminal, src/terminal/: the Terminal (this file)
// takes the terminal over and gives it back, and acts for each thread
// through a part of its own: what the threads share, behind one lock
// (shared_terminal), the key reader's thread with the decoder, the key
// filter and job control's reading side (key_reader), and the program's
// flushes with the renderer (presenter). Below them: the cells turned into
// escape sequences (terminal_render, row_painter, render_sequences), bytes
// turned into keys (key_decoder), the signals and their self-pipe
// (terminal_signals), the POSIX terminal's modes, size and job control
// (posix_terminal), what tells terminals apart (terminal_quirks, terminfo)
// and the too-small notice. Open it for what reaches a real terminal or
// comes from one. It is the only folder of src/ that includes POSIX headers
// (main.cpp aside); it stands on the console core only, and only main.cpp
// and the tests include it.
//
// The console on a real terminal (xterm and its kin, the Linux console, tmux,
// over SSH): the screen presented as a diff with one write per flush, keys
// read by a thread of its own, signals turned into the console's events.
//
// Constructing a Terminal takes the terminal over; destroying it is the one
// way back, whatever ended the program. At the end the terminal shows the
// last screen (nothing of it is cleared), the colours are reset for the
// shell, the cursor is visible again and stands at the screen's cursor,
// moved to the start of the next line unless it already stood in column 1,
// so that the shell's prompt never overwrites what the program left there;
// the terminal modes are exactly those found at the start. The rows from
// there down, when the program left nothing on them, are erased in the
// terminal's own colours: a screen the program cleared before its end is
// given back as `clear` leaves one, and the shell never writes on the
// program's black in a terminal of light background.
//
// Signals: SIGINT (Ctrl+C, or kill -INT) is the break key. SIGWINCH repaints
// everything. SIGTSTP (Ctrl+Z) gives the terminal back and stops, however the
// program was started (from a shell, or from a script a shell started); on
// SIGCONT raw mode comes back and everything is repainted, once the program
// is in the foreground. Where no shell could continue it (the terminal's own
// command, an orphaned process group) Ctrl+Z is ignored. SIGTERM, SIGHUP and
// SIGQUIT give the terminal back and end the process by the signal, as the
// shell expects; Ctrl+\ is an ordinary key, not SIGQUIT, while it runs.
// When the terminal goes away (end of input), the program ends as on the
// break key.
//
// A terminal smaller than 80x24 shows a notice with the size needed and the
// size it is, in place of the screen, and every key but F10 (and a key after
// Ctrl+C, which ends the program) is dropped meanwhile; the screen comes back
// whole once the terminal is large enough.
//
// An exception nobody catches, on any thread, and std::terminate give the
// terminal back too, before one line on standard error and an abort.
//
// Keys are read from the first flush on, so that none typed ahead is lost to
// the console's start; until then they wait in the terminal.
//
// Only one Terminal may exist at a time.
#pragma once

#include <memory>
#include <stdexcept>

#include "console/platform.h"

namespace pairohm {

// The terminal shows each byte of a UTF-8 character as a character of its
// own (xterm started under a locale that is not UTF-8): the screens would
// come out garbled. Thrown after the terminal has been given back.
struct TerminalNotUtf8 : std::runtime_error {
  TerminalNotUtf8() : std::runtime_error("the terminal does not show UTF-8") {}
};

class Terminal : public Platform {
 public:
  // Takes over the terminal whose keyboard is `input` and whose screen is
  // `output` (both must be terminals). Throws std::system_error when the
  // terminal cannot be set up, TerminalNotUtf8 when it is not in UTF-8 mode,
  // and std::bad_alloc, before the terminal is touched, when there is no
  // memory.
  explicit Terminal(int input = 0, int output = 1);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Present(const CellScreen& screen, bool cursorVisible) override;
  void WaitForInput() override;
  // A tone on a terminal is its bell; the console's tone player times it.
  void StartTone(int frequency) override;
  void StopTone() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace pairohm
