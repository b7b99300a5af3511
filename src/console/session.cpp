// The start, the stop and the end of a console run: the one place that ties
// the screen, the keyboard and the tone player together, so that none of them
// needs to know the others.
#include "console/console.h"
#include "console/keyboard.h"
#include "console/tone.h"

namespace pairohm {

void ConsoleStart(Platform& platform, const CellScreen& initial) {
  ConsoleStop();
  detail::AttachPlatform(&platform, initial);
  ResetKeyboard();
  if (platform.SoundsTones()) StartTonePlayer();
}

void ConsoleStop() {
  StopTonePlayer();
  detail::AttachPlatform(nullptr, CellScreen{});
}

void EndProgram() {
  WaitForTones();
  StopTonePlayer();
  detail::PresentWithoutCursor();
  throw ProgramEnd{0};
}

}  // namespace pairohm
