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

// A frame is made outside the lock and written under it: one made before a
// suspend or a resume is dropped there, and the resume's repaint follows.
void Presenter::Present(const CellScreen& screen, bool cursorVisible) {
  if (&screen != &last_) last_ = screen;
  cursorVisible_ = cursorVisible;
  if (!readingAsked_) {
    readingAsked_ = true;
    (void)!write(pipeWrite_, &kStartReading, 1);
  }
  const SharedTerminal::Flush flush = shared_.Keep(screen);
  if (flush.repaint) {
    renderer_.Resize(flush.repaint->first, flush.repaint->second);
    renderer_.Invalidate();
  }
  if (!flush.draw) return;
  frame_.clear();
  renderer_.Render(screen, cursorVisible, frame_);
  shared_.Write(flush, frame_);
}

void Presenter::WaitForInput() {
  BlockUntilNoted();
  TakePlantedFault();
  if (shared_.RepaintAsked()) Present(last_, cursorVisible_);
}

}  // namespace pairohm
