// The program's thread: the console's flushes and waits. It owns the
// renderer, which only this thread uses, and the frame it fills; what it
// writes and what the end needs of the screen go through SharedTerminal.
#pragma once

#include <string>

#include "console/cell_screen.h"
#include "terminal/shared_terminal.h"
#include "terminal/terminal_render.h"

namespace pairohm {

class Presenter {
 public:
  // `pipeWrite`: the key reader's self-pipe, told at the first flush that
  // keys may be read; `backColourErase` as for the renderer.
  Presenter(SharedTerminal& shared, int pipeWrite, bool backColourErase);
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows the screen as a diff of what the terminal shows, in one write.
  void Present(const CellScreen& screen, bool cursorVisible);
  // Waits for input; a resize or a resume meanwhile repaints everything.
  void WaitForInput();

 private:
  SharedTerminal& shared_;
  const int pipeWrite_;
  TerminalRenderer renderer_;
  std::string frame_;
  CellScreen last_;             // the last flush's screen, for a repaint while waiting
  bool cursorVisible_ = false;  // and its cursor
  bool readingAsked_ = false;   // the first flush has let the reader read keys
};

}  // namespace pairohm
