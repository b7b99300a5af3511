// The tone queue in the page: the same queue of at most 32 tones, played one
// after the other while the program goes on, but with no thread of its own.
// The page's script keeps the queue on its clock and hands each tone to Web
// Audio; the program waits (handing control back to the browser) only when
// the queue is full or when it ends.
#include <emscripten.h>

#include "console/tone.h"

namespace pairohm {

namespace {

// clang-format off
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

}  // namespace

void Beep(double frequency, double duration, CodePlace where) {
  CheckToneArguments(frequency, duration, where);
  if (duration == 0.0) {
    PageSilence();
    return;
  }
  if (PageTonesWaiting() >= kToneQueueLength) PageWaitForToneRoom(kToneQueueLength);
  PageQueueTone(static_cast<int>(frequency), duration, ToneSeconds(duration));
}

void WaitForTones() { PageWaitForTones(); }

// The queue starts and ends empty and silent.
void StartTonePlayer() { PageSilence(); }
void StopTonePlayer() { PageSilence(); }

}  // namespace pairohm
