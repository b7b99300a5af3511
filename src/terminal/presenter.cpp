/*
 * Drawing runs through callbacks: the presenter passes itself to SharedTerminal, whose calls to
 * Repaint and Frame reset the renderer and fill one reused buffer.
 */
#include "terminal/presenter.h"

#include <unistd.h>

#include <cstddef>

#include "console/keyboard.h"
#include "terminal/planted_faults.h"
#include "terminal/terminal_signals.h"

namespace pairohm {

Presenter::Presenter(SharedTerminal& shared, int pipeWrite, bool backColourErase)
    : shared_(shared), pipeWrite_(pipeWrite) {
  frame_.reserve(std::size_t{64} * 1024);  // a full repaint of 80x25 glyphs fits many times over
  renderer_.SetBackColourErase(backColourErase);
}

void Presenter::Present(const CellScreen& screen, bool cursorVisible) {
  // Stored because Frame gets only the screen, and a repaint during a wait needs the last flush's
  // value too.
  cursorVisible_ = cursorVisible;
  if (!readingAsked_) {
    readingAsked_ = true;
    (void)!write(pipeWrite_, &kStartReading, 1);
  }
  shared_.Present(screen, *this);
}

void Presenter::WaitForInput() {
  BlockUntilNoted();
  TakePlantedFault();
  shared_.RepaintIfAsked(*this);
}

void Presenter::Repaint(SharedTerminal::Size size) {
  renderer_.Resize(size.first, size.second);
  renderer_.Invalidate();
}

std::string_view Presenter::Frame(const CellScreen& screen) {
  // Clearing ends the view returned last time, which pointed into this buffer.
  frame_.clear();
  renderer_.Render(screen, cursorVisible_, frame_);
  return frame_;
}

}  // namespace pairohm
