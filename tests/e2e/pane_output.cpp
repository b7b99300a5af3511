/*
 * Copies what the pane's program writes into a temporary file through tmux's pipe-pane, and
 * replays it on a model terminal. The constructor opens the pipe before it signals SIGWINCH, so
 * the repaint is in the copy. Each poll then replays the whole file until the caller's difference
 * is empty or time runs out.
 */
#include "pane_output.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace pairohm::e2e {

PaneOutput::PaneOutput(TmuxPane& pane) : pane_(pane) {
  char dir[] = "/tmp/pairohm-output-XXXXXX";
  if (mkdtemp(dir) != nullptr) dir_ = dir;
  file_ = dir_ + "/output";
  pane_.Tmux({"pipe-pane", "-O", "-t", "0", "cat > " + file_});
  // The pipe is open once the file is there; only then is the repaint asked.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (access(file_.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
  }
  if (const ::testing::AssertionResult sent = pane_.Signal(SIGWINCH); !sent) {
    // When a constructor throws, its destructor does not run, so the pipe is closed here.
    pane_.Tmux({"pipe-pane", "-t", "0"});
    throw std::runtime_error("no repaint asked: " + std::string(sent.message()));
  }
}

PaneOutput::~PaneOutput() {
  pane_.Tmux({"pipe-pane", "-t", "0"});
  unlink(file_.c_str());
  rmdir(dir_.c_str());
}

std::string PaneOutput::WaitForModel(const std::function<std::string(const MiniTerminal&)>& difference,
                                     std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string output = bytes.str();
    // The tone's bell is written on its own, outside every frame.
    std::erase(output, '\a');
    // A new model each round, since the bytes are fed again from the first; a frame caught half
    // written is simply compared again later.
    MiniTerminal model(25, 80);
    model.Feed(output);
    const std::string last = difference(model);
    if (last.empty() || std::chrono::steady_clock::now() > until) return last;
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace pairohm::e2e
