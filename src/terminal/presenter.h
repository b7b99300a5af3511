// The program's thread: the console's flushes and waits. It owns the
// renderer, which only this thread uses, and the frame it fills; the frame
// is made and written while SharedTerminal holds its lock, so that no frame
// reaches a terminal given back to the shell.
#pragma once

#include <string>
#include <string_view>

#include "console/cell_screen.h"
#include "terminal/shared_terminal.h"
#include "terminal/terminal_render.h"

namespace pairohm {

class Presenter final : private SharedTerminal::FrameMaker {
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
  void Repaint(SharedTerminal::Size size) override;
  std::string_view Frame(const CellScreen& screen) override;

  SharedTerminal& shared_;
  const int pipeWrite_;
  TerminalRenderer renderer_;
  std::string frame_;
  bool cursorVisible_ = false;  // the last flush's
  bool readingAsked_ = false;   // the first flush has let the reader read keys
};

}  // namespace pairohm
