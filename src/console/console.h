// The console core, src/console/: the 80x25 cell screen and its operations
// (cell_screen, screen, cp437), the keyboard queue with the key trap and the
// break key (keyboard), the tone queue (tone), and the start, stop and end of
// a run (session). Open it for what a screen operation, a key press or a tone
// does. It knows no operating system: it presents to, and is woken by, a
// Platform (platform.h). It includes nothing outside this folder; the
// numbers, the terminal and every room above stand on it.
//
// The console as the program sees it: one screen, one keyboard, one tone
// queue, and one way to end.
//
// Ending the program unwinds to the single place that owns the platform
// (main, or a test's virtual terminal run) by throwing ProgramEnd, so that
// the terminal is always given back by the one object that took it.
#pragma once

#include "console/cell_screen.h"
#include "console/platform.h"

namespace pairohm {

// A place in the program, named by its source line, for the report of a
// fatal console error. Here() as a default argument names the caller's line.
struct CodePlace {
  int line = 0;
  static constexpr CodePlace Here(int line = __builtin_LINE()) { return CodePlace{line}; }
};

// Thrown by EndProgram; caught only where the platform is owned. It is not a
// std::exception on purpose, so that no ordinary handler swallows it.
struct ProgramEnd {
  int status = 0;
};

// Installs the platform the console runs on (not owned) and starts a run:
// the screen is taken as `initial`, colours 7 on 0, the cursor hidden, the
// keyboard queue, key trap, break request and tone queue empty.
void ConsoleStart(Platform& platform, const CellScreen& initial = CellScreen{});
// Stops the tone player and detaches the platform; safe to call twice.
void ConsoleStop();

CellScreen& ConsoleScreen();
Platform& ConsolePlatform();

// Shows the screen on the platform now.
void Flush();
// Shows the screen if it has not been shown for a frame (20 ms): where keys
// are taken without a wait while they keep coming, so that a steady stream
// of them does not keep the screen from the terminal.
void FlushWhenDue();
// The visible cursor: shown only while a number is being typed.
void ShowCursor(bool visible);

// Ends the process: queued tones finish, the screen is shown as it is, the
// cursor comes back, exit status 0. Never returns.
[[noreturn]] void EndProgram();

namespace detail {
// For the run's start and end (session.cpp): installs the platform (nullptr
// detaches it) and takes `initial` as the screen with colours 7 on 0 and the
// cursor hidden; presents the screen with the cursor hidden.
void AttachPlatform(Platform* platform, const CellScreen& initial);
void PresentWithoutCursor();
}  // namespace detail

// A misuse of a console operation: ends the line, writes "Error <code> at
// pgm-ctr: <place>" in colours 7 on 0, and ends as EndProgram does.
[[noreturn]] void FatalError(int code, CodePlace where = CodePlace::Here());

}  // namespace pairohm
