// The seam's script on the program's side: every function the program calls
// in the page hands its call to Module.pairohmPage (src/web/page/seam.js),
// and every function the page calls in the program is exported here.
#include "web/page_seam.h"

#include <emscripten.h>

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "console/tone.h"
#include "web/web_keys.h"

namespace {

// clang-format off
EM_JS(void, PageShowScreen, (const std::uint8_t* cells, int length, int row, int column, int cursorVisible), {
  Module.pairohmPage.show(HEAPU8.subarray(cells, cells + length), row, column, cursorVisible != 0);
});
// The C++ stack stays suspended until the page's promise settles, and the browser's events run
// meanwhile: a call of pairohm_key can note the key that this wait is for.
EM_ASYNC_JS(void, PageWaitForInput, (), { await Module.pairohmPage.waitForInput(); });

EM_JS(void, PageRunStarts, (), { Module.pairohmPage.runStarts(); });
EM_JS(void, PageRunEnded, (int status), { Module.pairohmPage.runEnded(status); });
EM_ASYNC_JS(void, PageWaitForRestart, (), { await Module.pairohmPage.waitForRestart(); });
// `message` is a pointer into the program's memory. UTF8ToString copies the text up to its NUL
// during the call, so the caller's string need not outlive it.
EM_JS(void, PageFailed, (const char* message, int internal), {
  Module.pairohmPage.failed(UTF8ToString(message), internal != 0);
});

EM_JS(int, PageTonesWaiting, (), { return Module.pairohmPage.tonesWaiting(); });
EM_JS(void, PageQueueTone, (int frequency, double duration, double seconds), {
  Module.pairohmPage.queueTone(frequency, duration, seconds);
});
EM_JS(void, PageSilence, (), { Module.pairohmPage.silence(); });
EM_ASYNC_JS(void, PageWaitForToneRoom, (int queueLength), {
  await Module.pairohmPage.waitForToneRoom(queueLength);
});
EM_ASYNC_JS(void, PageWaitForTones, (), { await Module.pairohmPage.waitForTones(); });
// clang-format on

// The key text the page writes for pairohm_key: no key name the browsers
// use is longer than a few dozen bytes.
constexpr int kKeyTextCapacity = 128;
// One buffer for every key, at an address that never changes. It holds no terminator or separator:
// only the lengths given to pairohm_key tell where the name and the code end.
std::array<char, kKeyTextCapacity> keyText{};

}  // namespace

namespace pairohm::page {

// The script gets a view of `cells`, not a copy: whatever it keeps past this call shows later
// writes to the same array.
void ShowScreen(const std::uint8_t* cells, int length, int row, int column, bool cursorVisible) {
  PageShowScreen(cells, length, row, column, cursorVisible ? 1 : 0);
}
void WaitForInput() { PageWaitForInput(); }
void RunStarts() { PageRunStarts(); }
void RunEnded(int status) { PageRunEnded(status); }
void WaitForRestart() { PageWaitForRestart(); }
void Failed(const char* message, bool internal) { PageFailed(message, internal ? 1 : 0); }
int TonesWaiting() { return PageTonesWaiting(); }
void QueueTone(int frequency, double duration, double seconds) { PageQueueTone(frequency, duration, seconds); }
void Silence() { PageSilence(); }
void WaitForToneRoom(int queueLength) { PageWaitForToneRoom(queueLength); }
void WaitForTones() { PageWaitForTones(); }

}  // namespace pairohm::page

extern "C" {

// The lengths count bytes, not characters. For "a" and "KeyA" they are 1 and 4: five bytes are
// read and split after the first. A code length of 0 leaves `code` empty, which marks typed text.
EMSCRIPTEN_KEEPALIVE int pairohm_key(int keyLength, int codeLength, int held, int textSelected) {
  // Checked before the buffer is read: 128 bytes together still fit, 129 are left to the browser.
  if (keyLength < 0 || codeLength < 0 || keyLength + codeLength > kKeyTextCapacity) return kPageKeyBrowsers;
  const std::string_view text(keyText.data(), static_cast<std::size_t>(keyLength + codeLength));
  // Both views point into keyText, so they hold only until the page writes its next key.
  const pairohm::BrowserKey key{text.substr(0, static_cast<std::size_t>(keyLength)),
                                text.substr(static_cast<std::size_t>(keyLength)), held, textSelected != 0};
  // Translated case by case, so that the numbers the page sees don't depend on the order of
  // BrowserKeyResult.
  switch (pairohm::NoteBrowserKey(key)) {
    case pairohm::BrowserKeyResult::kBrowsers:
      return kPageKeyBrowsers;
    case pairohm::BrowserKeyResult::kNoted:
      return kPageKeyNoted;
    case pairohm::BrowserKeyResult::kDropped:
      return kPageKeyDropped;
  }
  return kPageKeyBrowsers;
}

// EMSCRIPTEN_KEEPALIVE keeps the linker from dropping these functions, which no C++ code here
// calls.
EMSCRIPTEN_KEEPALIVE char* pairohm_key_text() { return keyText.data(); }

EMSCRIPTEN_KEEPALIVE int pairohm_key_text_capacity() { return kKeyTextCapacity; }

// Each entry takes four bytes: the glyph of code 65 starts 260 bytes after the returned address.
EMSCRIPTEN_KEEPALIVE const char32_t* pairohm_glyph_table() { return pairohm::kCp437Glyphs.data(); }

EMSCRIPTEN_KEEPALIVE int pairohm_pit_clock() { return pairohm::kPitClockHz; }

}  // extern "C"
