// The browser, src/web/: the page's Platform (this header), the tone player
// in its single-threaded form (web_tone.cpp), the run loop of the page
// (web_main.cpp), the browser's keys as PC keys (web_keys.h), the seam with
// the page's script (page_seam.h; page_seam.cpp is the only file that
// includes Emscripten's headers) and the page itself (page.html and page/*.js: the cells drawn,
// the keys read, the tones played). Console, numbers, search and flow are
// built for it as they are.
//
// The page as the console's platform: each presented screen is handed to the
// page's script, which paints it in the next frame; a wait for input gives
// control back to the browser until a key or the break key arrives.
#pragma once

#include <array>
#include <cstdint>

#include "console/cell_screen.h"
#include "console/platform.h"

namespace pairohm {

class WebPlatform : public Platform {
 public:
  void Present(const CellScreen& screen, bool cursorVisible) override;
  // Hands control to the browser (Asyncify) until something is noted.
  void WaitForInput() override;
  // The page's tone player (web_tone.cpp), on the page's audio clock.
  TonePlayer* Speaker() override;

 private:
  // Glyph and attribute of every cell, row by row: the form the page reads.
  std::array<std::uint8_t, 2 * CellScreen::kRows * CellScreen::kColumns> cells_{};
};

}  // namespace pairohm
