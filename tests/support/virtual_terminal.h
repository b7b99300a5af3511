// The test support, tests/support/: the virtual terminal (this header) and
// the vocabulary every test room shares: the key table (keys.h), the
// expected screens (screens.h, rule_line.h), the row-diff report
// (row_diff.h) and the assertions on whole screens (screen_expectations.h),
// the UTF-8 helper (utf8.h) and an F10 handler that records the quit
// (recorded_quit.h). Tests and benchmarks link it; the program never does.
//
// A terminal for tests: scripted key presses in, cells out.
//
// Run executes any routine (or the whole program) in-process with the
// console on this terminal, playing the script from its start: a test can
// add presses and run again to see the program one step further. Each
// scripted press is delivered when the program next waits for input; a press
// tied to a condition on the screen is delivered in the middle of a step,
// right after the text output that makes the condition hold. When the program waits and the script has nothing
// left, the run stops there, so the screen can be looked at.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"
#include "console/keyboard.h"
#include "console/platform.h"

namespace pairohm {

class VirtualTerminal : public Platform {
 public:
  enum class Outcome {
    kReturned,        // the routine returned
    kEnded,           // the program ended (EndProgram, F10, ESC, break)
    kWaitingForInput  // the script ran out while the program waited
  };

  using Condition = std::function<bool(const CellScreen&)>;

  // Delivered, one at a time, whenever the program waits for input.
  VirtualTerminal& Press(const KeyValue& key);
  // Each byte of a code page 437 text as one key press; "\r" is Enter.
  VirtualTerminal& Type(std::string_view text);
  VirtualTerminal& PressBreak();
  // Noted before the routine starts: type-ahead waiting in the queue.
  VirtualTerminal& TypeAhead(const KeyValue& key);
  // Delivered during output, the first time `when` holds after a text output.
  VirtualTerminal& PressWhen(Condition when, const KeyValue& key);
  VirtualTerminal& BreakWhen(Condition when);

  Outcome Run(const std::function<void()>& routine, const CellScreen& initial = CellScreen{});

  // Tones are heard at once unless asked to last their real length.
  VirtualTerminal& TonesInRealTime(bool realTime);

  // The console's screen as the run left it, and as last presented.
  const CellScreen& Screen() const { return screen_; }
  const CellScreen& Presented() const { return presented_; }
  bool CursorVisibleAtEnd() const { return cursorVisible_; }
  // Frequencies of the tones started, in order.
  const std::vector<int>& Tones() const { return tones_; }
  int Presents() const { return presents_; }

  void Present(const CellScreen& screen, bool cursorVisible) override;
  void WaitForInput() override;
  void StartTone(int frequency) override;
  void StopTone() override {}
  void AfterOutput(const CellScreen& screen) override;
  bool TonesTakeTime() const override { return tonesTakeTime_; }

 private:
  struct Scripted {
    bool isBreak = false;
    KeyValue key;
  };
  struct Triggered {
    Condition when;
    Scripted press;
    bool fired = false;
  };
  static void Deliver(const Scripted& press);

  std::vector<Scripted> typeAhead_;
  std::vector<Scripted> script_;
  std::size_t next_ = 0;
  std::vector<Triggered> triggers_;
  CellScreen screen_;
  CellScreen presented_;
  bool cursorVisible_ = false;
  std::vector<int> tones_;
  int presents_ = 0;
  bool tonesTakeTime_ = false;
};

// The rows of a screen as UTF-8 text, 80 characters each.
std::vector<std::string> ScreenRows(const CellScreen& screen);
// One row as UTF-8, trailing blanks removed.
std::string TrimmedRow(const CellScreen& screen, int row);

}  // namespace pairohm
