// The tone queue in the page: the same queue of at most 32 tones, played one
// after the other while the program goes on, but with no thread of its own.
// The page's script keeps the queue on its clock and hands each tone to Web
// Audio; the program waits (handing control back to the browser) only when
// the queue is full or when it ends.
#include "console/tone.h"
#include "web/page_seam.h"
#include "web/web_platform.h"

namespace pairohm {

namespace {

class PageTones final : public TonePlayer {
 public:
  // The queue starts and ends empty and silent.
  void Start() override { page::Silence(); }
  void Stop() override { page::Silence(); }

  void Queue(int frequency, double duration, double seconds) override {
    if (page::TonesWaiting() >= kToneQueueLength) page::WaitForToneRoom(kToneQueueLength);
    page::QueueTone(frequency, duration, seconds);
  }

  void Silence() override { page::Silence(); }
  void WaitForTones() override { page::WaitForTones(); }
};

}  // namespace

TonePlayer* WebPlatform::Speaker() {
  static PageTones tones;
  return &tones;
}

}  // namespace pairohm
