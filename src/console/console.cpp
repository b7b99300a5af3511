/*
 * One static state holds the screen, the cursor flag, the platform pointer and the time of the
 * last showing. Writing to the screen changes only its cells; they reach the platform when Present
 * runs, which also restarts the clock FlushWhenDue reads. A platform must be attached before
 * anything is presented, since Present goes through the pointer.
 */
#include "console/console.h"

#include <chrono>
#include <string>

namespace pairohm {

namespace {

// How long the screen may go unshown while keys keep coming: a frame.
constexpr std::chrono::milliseconds kFrame{20};

struct ConsoleState {
  Platform* platform = nullptr;
  CellScreen screen;
  bool cursorVisible = false;
  std::chrono::steady_clock::time_point lastPresent{};
};

void Present(ConsoleState& s) {
  s.platform->Present(s.screen, s.cursorVisible);
  s.lastPresent = std::chrono::steady_clock::now();
}

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

}  // namespace

namespace detail {

void AttachPlatform(Platform* platform, const CellScreen& initial) {
  ConsoleState& s = State();
  s.platform = platform;
  // Detaching leaves the screen as it was, so its contents can still be read afterwards.
  if (platform == nullptr) return;
  s.screen = initial;
  s.screen.SetAttribute(7);
  s.cursorVisible = false;
}

void PresentWithoutCursor() {
  ConsoleState& s = State();
  s.cursorVisible = false;
  Present(s);
}

}  // namespace detail

CellScreen& ConsoleScreen() { return State().screen; }

Platform& ConsolePlatform() { return *State().platform; }

void Flush() { Present(State()); }

void FlushWhenDue() {
  ConsoleState& s = State();
  if (std::chrono::steady_clock::now() - s.lastPresent >= kFrame) Present(s);
}

void ShowCursor(bool visible) {
  ConsoleState& s = State();
  s.cursorVisible = visible;
  Present(s);
}

void FatalError(int code, CodePlace where) {
  CellScreen& screen = ConsoleScreen();
  screen.EndLine();
  // Set after EndLine, so a row scrolled in there is still filled with the former attribute.
  screen.SetColors(7, 0);
  screen.PutText("Error " + std::to_string(code) + " at pgm-ctr: " + std::to_string(where.line));
  EndProgram();
}

}  // namespace pairohm
