#include "flow/continue_prompt.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "console/tone.h"

namespace pairohm {

namespace {

const KeyValue kSpace = CharKey(' ');
const KeyValue kEscape = CharKey(27);

class ContinuePromptPause final : public PassListener {
 public:
  void PageFilled(std::string_view message) override { WaitForContinue(message); }
};

}  // namespace

void WaitForContinue(std::string_view message) {
  CheckEvents();
  PutRuleLine();
  CheckEvents();
  Beep(3000, 1);  // returns at once: the bar is drawn while the tone sounds
  CheckEvents();
  MoveCursor(24, 1);
  CheckEvents();
  SetColors(0, 7);
  CheckEvents();
  PutText(" Press spacebar ");
  PutText(message);
  PutText(" or <F10> to quit.");
  PadToColumn(79);
  CheckEvents();
  SetColors(7, 0);
  for (;;) {
    CheckEvents();
    const KeyValue key = PollKey();
    if (key == kSpace) return;
    if (key == kEscape) {
      ClearScreen();
      EndProgram();
    }
    // Nothing waiting: sleep until a key or a trapped F10 arrives rather
    // than spin on the poll.
    if (key.empty()) WaitForKeyOrEvent();
  }
}

PassListener& ContinuePromptAtEachPage() {
  static ContinuePromptPause pause;
  return pause;
}

}  // namespace pairohm
