/*
 * Runs a routine on a virtual terminal and files each presented screen under the key that led to
 * it. RecordSession lays out the start and one step a key, queues the keys and runs the routine,
 * while RecordingTerminal moves on one step at each wait for input.
 */
#include "support/recorded_session.h"

#include "support/virtual_terminal.h"

namespace pairohm {

namespace {

// The virtual terminal, noting each presented screen under the step of the
// key delivered last.
class RecordingTerminal : public VirtualTerminal {
 public:
  explicit RecordingTerminal(std::vector<SessionStep>& steps) : steps_(steps) {}

  void Present(const CellScreen& screen, bool cursorVisible) override {
    VirtualTerminal::Present(screen, cursorVisible);
    steps_[delivered_].frames.push_back({screen, cursorVisible});
  }
  void WaitForInput() override {
    // Moving on before the wait puts whatever is presented next under the new key. At the last
    // step the index stays, so it remains valid when the program waits again.
    if (delivered_ + 1 < steps_.size()) ++delivered_;
    VirtualTerminal::WaitForInput();
  }

 private:
  std::vector<SessionStep>& steps_;
  std::size_t delivered_ = 0;
};

}  // namespace

std::vector<SessionStep> RecordSession(const std::function<void()>& routine, const std::vector<SessionKey>& keys) {
  std::vector<SessionStep> steps{{"start", {}, {}}};
  for (const SessionKey& key : keys) steps.push_back({key.what, key.key, {}});
  RecordingTerminal terminal(steps);
  for (const SessionKey& key : keys) terminal.Press(key.key);
  terminal.Run(routine);
  return steps;
}

std::vector<SessionKey> MeasuredSessionKeys() {
  const KeyValue enter = CharKey('\r');
  const KeyValue space = CharKey(' ');
  std::vector<SessionKey> keys{{"title: a key", enter}, {"about: SPACE", space}};
  const char* values[] = {"1000", "5", "1", "1"};
  for (const char* value : values) {
    for (const char* digit = value; *digit != '\0'; ++digit) {
      keys.push_back({"a typed digit", CharKey(static_cast<unsigned char>(*digit))});
    }
    keys.push_back({"Enter", enter});
  }
  // The Enter after the last value already brings up page 1, so three presses reach page 4.
  for (int page = 2; page <= 4; ++page) keys.push_back({"SPACE: parallel page " + std::to_string(page), space});
  keys.push_back({"SPACE: serial page", space});
  keys.push_back({"SPACE: about again", space});
  keys.push_back({"ESC", CharKey(27)});
  return keys;
}

}  // namespace pairohm
