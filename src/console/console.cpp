#include "console/console.h"

#include <string>

namespace pairohm {

namespace {

struct ConsoleState {
  Platform* platform = nullptr;
  CellScreen screen;
  bool cursorVisible = false;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

}  // namespace

namespace detail {

void AttachPlatform(Platform* platform, const CellScreen& initial) {
  ConsoleState& s = State();
  s.platform = platform;
  if (platform == nullptr) return;
  s.screen = initial;
  s.screen.SetAttribute(7);
  s.cursorVisible = false;
}

void PresentWithoutCursor() {
  ConsoleState& s = State();
  s.cursorVisible = false;
  s.platform->Present(s.screen, false);
}

}  // namespace detail

CellScreen& ConsoleScreen() { return State().screen; }

Platform& ConsolePlatform() { return *State().platform; }

void Flush() {
  ConsoleState& s = State();
  s.platform->Present(s.screen, s.cursorVisible);
}

void ShowCursor(bool visible) {
  ConsoleState& s = State();
  s.cursorVisible = visible;
  s.platform->Present(s.screen, s.cursorVisible);
}

void FatalError(int code, CodePlace where) {
  CellScreen& screen = ConsoleScreen();
  screen.EndLine();
  screen.SetColors(7, 0);
  screen.PutText("Error " + std::to_string(code) + " at pgm-ctr: " + std::to_string(where.line));
  EndProgram();
}

}  // namespace pairohm
