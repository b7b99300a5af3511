#include "console/console.h"

#include <string>

#include "console/keyboard.h"
#include "console/tone.h"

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

void ConsoleStart(Platform& platform, const CellScreen& initial) {
  ConsoleStop();
  ConsoleState& s = State();
  s.platform = &platform;
  s.screen = initial;
  s.screen.SetAttribute(7);
  s.cursorVisible = false;
  ResetKeyboard();
  StartTonePlayer();
}

void ConsoleStop() {
  StopTonePlayer();
  State().platform = nullptr;
}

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

void EndProgram() {
  WaitForTones();
  StopTonePlayer();
  ConsoleState& s = State();
  s.cursorVisible = false;
  s.platform->Present(s.screen, false);
  throw ProgramEnd{0};
}

void FatalError(int code, CodePlace where) {
  CellScreen& screen = ConsoleScreen();
  screen.EndLine();
  screen.SetColors(7, 0);
  screen.PutText("Error " + std::to_string(code) + " at pgm-ctr: " + std::to_string(where.line));
  EndProgram();
}

}  // namespace pairohm
