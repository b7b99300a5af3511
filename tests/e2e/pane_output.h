// What the program itself writes into its pane, fed to the mini terminal of
// the renderer's tests, so that whole screens are compared cell for cell and
// colour for colour. tmux's capture-pane cannot show all of that: it leaves
// off the erased cells at the end of a row, and reports an erased blank with
// the terminal's default foreground.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "support/mini_terminal.h"
#include "tmux_pane.h"

namespace pairohm::e2e {

class PaneOutput {
 public:
  // Starts piping the pane's output into a file, then has the program
  // repaint everything (SIGWINCH), so that the model starts from a full frame;
  // throws when it cannot.
  explicit PaneOutput(TmuxPane& pane);
  ~PaneOutput();
  PaneOutput(const PaneOutput&) = delete;
  PaneOutput& operator=(const PaneOutput&) = delete;

  // Polls until `difference`, given the model fed with everything written so
  // far, is empty. Returns "" then, or the last difference at the timeout.
  std::string WaitForModel(const std::function<std::string(const MiniTerminal&)>& difference,
                           std::chrono::milliseconds timeout = 10s);

 private:
  TmuxPane& pane_;
  std::string dir_;
  std::string file_;
};

}  // namespace pairohm::e2e
