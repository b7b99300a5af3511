// The start, the stop and the end of a console run: the one place that ties
// the screen, the keyboard and the tone player together, so that none of them
// needs to know the others.
#include "console/console.h"
#include "console/keyboard.h"
#include "console/tone.h"

namespace pairohm {

namespace {

// The tone player of the run, taken from its platform at the start.
TonePlayer*& Speaker() {
  static TonePlayer* speaker = nullptr;
  return speaker;
}

void StopSpeaker() {
  if (Speaker() != nullptr) Speaker()->Stop();
}

}  // namespace

TonePlayer* detail::RunSpeaker() { return Speaker(); }

void ConsoleStart(Platform& platform, const CellScreen& initial) {
  ConsoleStop();
  detail::AttachPlatform(&platform, initial);
  ResetKeyboard();
  Speaker() = platform.Speaker();
  if (Speaker() != nullptr) Speaker()->Start();
}

void ConsoleStop() {
  StopSpeaker();
  Speaker() = nullptr;
  detail::AttachPlatform(nullptr, CellScreen{});
}

void EndProgram() {
  WaitForTones();
  StopSpeaker();
  detail::PresentWithoutCursor();
  throw ProgramEnd{0};
}

}  // namespace pairohm
