// The key reader's thread: keys from the keyboard through the decoder into
// the console's queue, and the signals from the self-pipe, job control's
// reading side among them (Ctrl+Z, SIGCONT, the foreground looked at while
// suspended). It owns the decoder and the key filter of a too-small
// terminal; all it writes to the terminal goes through SharedTerminal. Every
// method runs on that thread: the Terminal constructs the reader, runs Run
// on a thread of its own and joins it.
#pragma once

#include <utility>
#include <vector>

#include "console/keyboard.h"
#include "terminal/key_decoder.h"
#include "terminal/shared_terminal.h"

namespace pairohm {

class KeyReader {
 public:
  // `in` is the keyboard, `pipeRead` the self-pipe's read end; `size` is the
  // terminal's size as the set-up measured it.
  KeyReader(int in, int pipeRead, SharedTerminal& shared, SharedTerminal::Size size);
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  // The thread's body: handles signals at once, reads keys from the first
  // flush's start byte on, and returns at the stop byte, or after telling
  // the program when no more keys can be read.
  void Run();

 private:
  bool TakePipeBytes(bool& reading);
  void TakeTypedAhead(std::vector<KeyValue>& keys);
  bool ReadKeys(std::vector<KeyValue>& keys);
  void DeliverKeys(const std::vector<KeyValue>& keys) const;
  void HandleSignal(int signo);
  void Resized();
  void Suspend();
  void Continue();
  void Resume();
  void InputGone();
  // The size just measured: keys are held while it is too small.
  void Measured(SharedTerminal::Size size);

  const int in_;
  const int pipeRead_;
  SharedTerminal& shared_;
  // ESCDELAY sets how long a lone ESC waits, as for ncurses programs:
  // longer over a slow link.
  KeyDecoder decoder_;
  // Keys are dropped while the terminal is too small to show what they
  // would act on, except F10 and, once the break key has been pressed, the
  // key that lets the break take effect.
  bool keysHeld_ = false;
  bool breakNoted_ = false;
};

}  // namespace pairohm
