// The tone queue in the page: the same queue of at most 32 tones, played one
// after the other while the program goes on, but with no thread of its own.
// The page's script keeps the queue on its clock and hands each tone to Web
// Audio; the program waits (handing control back to the browser) only when
// the queue is full or when it ends.
#include "console/tone.h"
#include "web/page_seam.h"

namespace pairohm {

void Beep(double frequency, double duration, CodePlace where) {
  CheckToneArguments(frequency, duration, where);
  if (duration == 0.0) {
    page::Silence();
    return;
  }
  if (page::TonesWaiting() >= kToneQueueLength) page::WaitForToneRoom(kToneQueueLength);
  page::QueueTone(static_cast<int>(frequency), duration, ToneSeconds(duration));
}

void WaitForTones() { page::WaitForTones(); }

// The queue starts and ends empty and silent.
void StartTonePlayer() { page::Silence(); }
void StopTonePlayer() { page::Silence(); }

}  // namespace pairohm
