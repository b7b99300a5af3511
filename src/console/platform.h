// What the console needs from the place it runs on: a real terminal, or the
// virtual terminal of the tests. The console core calls these; nothing else
// does.
#pragma once

#include "console/cell_screen.h"

namespace pairohm {

class TonePlayer;

class Platform {
 public:
  virtual ~Platform() = default;

  // Shows the screen as it now is. The visible cursor stands at (row, column)
  // when cursorVisible, and is hidden otherwise.
  virtual void Present(const CellScreen& screen, bool cursorVisible) = 0;

  // Called on the program's thread when it has nothing to do until input
  // arrives (a key, a trapped key press, or anything the platform must
  // handle itself, such as a resize). It may return early; callers look again.
  virtual void WaitForInput() = 0;

  // The tone player that sounds the program's tones, or none for a platform
  // that sounds nothing (Beep then checks its arguments and drops the tone,
  // and no player runs). By default the console's threaded player, which
  // sounds each tone through StartTone and StopTone.
  virtual TonePlayer* Speaker();
  // Starts and stops the sound of one tone, for the threaded player, which
  // times it and calls these from its own thread.
  virtual void StartTone(int /*frequency*/) {}
  virtual void StopTone() {}
  // Whether a tone lasts its real length; a test terminal may hear tones
  // without waiting for them.
  virtual bool TonesTakeTime() const { return true; }

  // Called after every text output, on the program's thread. The virtual
  // terminal uses it to deliver keys in the middle of a step.
  virtual void AfterOutput(const CellScreen&) {}
};

}  // namespace pairohm
