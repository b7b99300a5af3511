#include "web/web_platform.h"

#include <emscripten.h>

#include "console/cp437.h"
#include "console/keyboard.h"

namespace pairohm {

namespace {

// clang-format off
EM_JS(void, PageShowScreen, (const std::uint8_t* cells, int length, int row, int column, int cursorVisible), {
  Module.pairohmPage.show(HEAPU8.subarray(cells, cells + length), row, column, cursorVisible != 0);
});

// Resolves when the page notes a key, the break key or a restart.
EM_ASYNC_JS(void, PageWaitForInput, (), {
  await Module.pairohmPage.waitForInput();
});

EM_JS(void, PageStartTone, (int frequency), { Module.pairohmPage.startTone(frequency); });
EM_JS(void, PageStopTone, (), { Module.pairohmPage.stopTone(); });
// clang-format on

}  // namespace

void WebPlatform::Present(const CellScreen& screen, bool cursorVisible) {
  std::size_t i = 0;
  for (int row = 1; row <= CellScreen::kRows; ++row) {
    for (int column = 1; column <= CellScreen::kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      cells_[i++] = cell.ch;
      cells_[i++] = cell.attr;
    }
  }
  PageShowScreen(cells_.data(), static_cast<int>(cells_.size()), screen.Row(), screen.Column(), cursorVisible ? 1 : 0);
}

void WebPlatform::WaitForInput() {
  // A key noted since the last wait needs no wait at all.
  if (KeyWaiting()) return;
  PageWaitForInput();
}

void WebPlatform::StartTone(int frequency) { PageStartTone(frequency); }

void WebPlatform::StopTone() { PageStopTone(); }

}  // namespace pairohm

// The page's ways in: a key went down (second is the scan code of a two-byte
// key, or -1), the break key went down, and the glyph of every code page 437
// code (256 code points).
extern "C" {

EMSCRIPTEN_KEEPALIVE void pairohm_note_key(int first, int second) {
  if (second < 0) {
    pairohm::NoteKeyPress(pairohm::CharKey(static_cast<unsigned char>(first)));
  } else {
    pairohm::NoteKeyPress(pairohm::ExtendedKey(second));
  }
}

EMSCRIPTEN_KEEPALIVE void pairohm_note_break() { pairohm::NoteBreakRequest(); }

EMSCRIPTEN_KEEPALIVE const char32_t* pairohm_glyph_table() { return pairohm::kCp437Glyphs.data(); }

}  // extern "C"
