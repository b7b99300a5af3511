/*
 * Runs a routine in-process with this object as the console's platform. Run delivers the
 * type-ahead, then the console's calls drive the rest: WaitForInput hands out one script entry per
 * call, and AfterOutput fires the presses tied to a condition. A wait with the script used up
 * throws, which unwinds the routine back to Run and becomes its outcome.
 */
#include "support/virtual_terminal.h"

#include <mutex>
#include <utility>

#include "console/console.h"
#include "console/cp437.h"
#include "console/tone.h"

namespace pairohm {

namespace {

// Thrown when the program waits for input the script does not have.
struct ScriptExhausted {};

// The tone player calls StartTone from its own thread.
std::mutex toneMutex;

}  // namespace

VirtualTerminal& VirtualTerminal::Press(const KeyValue& key) {
  script_.push_back({false, key});
  return *this;
}

VirtualTerminal& VirtualTerminal::Type(std::string_view text) {
  // The cast keeps bytes above 0x7F positive: 0xEA is key 234, not a negative number.
  for (char c : text) Press(CharKey(static_cast<unsigned char>(c)));
  return *this;
}

VirtualTerminal& VirtualTerminal::PressBreak() {
  script_.push_back({true, {}});
  return *this;
}

VirtualTerminal& VirtualTerminal::TypeAhead(const KeyValue& key) {
  typeAhead_.push_back({false, key});
  return *this;
}

VirtualTerminal& VirtualTerminal::PressWhen(Condition when, const KeyValue& key) {
  triggers_.push_back({std::move(when), {false, key}});
  return *this;
}

VirtualTerminal& VirtualTerminal::BreakWhen(Condition when) {
  triggers_.push_back({std::move(when), {true, {}}});
  return *this;
}

VirtualTerminal& VirtualTerminal::TonesInRealTime(bool realTime) {
  tonesTakeTime_ = realTime;
  return *this;
}

void VirtualTerminal::Deliver(const Scripted& press) {
  if (press.isBreak) {
    NoteBreakRequest();
  } else {
    NoteKeyPress(press.key);
  }
}

VirtualTerminal::Outcome VirtualTerminal::Run(const std::function<void()>& routine, const CellScreen& initial) {
  // Only the position, the fired marks and the records are reset; the queued presses stay, so
  // another Run replays them.
  next_ = 0;
  for (Triggered& trigger : triggers_) trigger.fired = false;
  tones_.clear();
  presents_ = 0;
  ConsoleStart(*this, initial);
  for (const Scripted& press : typeAhead_) Deliver(press);
  Outcome outcome = Outcome::kReturned;
  try {
    routine();
  } catch (const ProgramEnd&) {
    outcome = Outcome::kEnded;
  } catch (const ScriptExhausted&) {
    outcome = Outcome::kWaitingForInput;
  }
  // Copied before ConsoleStop, so Screen() can be read after the run.
  screen_ = ConsoleScreen();
  WaitForTones();  // every tone queued is heard, as at a real end
  ConsoleStop();
  return outcome;
}

void VirtualTerminal::Present(const CellScreen& screen, bool cursorVisible) {
  presented_ = screen;
  cursorVisible_ = cursorVisible;
  ++presents_;
}

void VirtualTerminal::WaitForInput() {
  if (next_ >= script_.size()) throw ScriptExhausted{};
  Deliver(script_[next_++]);
}

void VirtualTerminal::StartTone(int frequency) {
  std::lock_guard lock(toneMutex);
  tones_.push_back(frequency);
}

void VirtualTerminal::AfterOutput(const CellScreen& screen) {
  for (Triggered& trigger : triggers_) {
    if (!trigger.fired && trigger.when(screen)) {
      // Marked before delivery, so a trigger fires once per run even if Deliver throws or leads to
      // more output.
      trigger.fired = true;
      Deliver(trigger.press);
    }
  }
}

std::vector<std::string> ScreenRows(const CellScreen& screen) {
  std::vector<std::string> rows;
  // Screen rows count from 1, so row r lands at index r - 1.
  for (int r = 1; r <= CellScreen::kRows; ++r) rows.push_back(Cp437ToUtf8(screen.RowText(r)));
  return rows;
}

std::string TrimmedRow(const CellScreen& screen, int row) {
  std::string text = screen.RowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(text);
}

}  // namespace pairohm
