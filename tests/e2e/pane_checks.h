// What the end-to-end tests look for on a pane, written once: conditions on
// its rows for WaitForScreen, and the check that the program ended and gave
// the terminal back. A failed wait shows the pane with DescribeDifference.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "support/screens.h"
#include "tmux_pane.h"

namespace pairohm::e2e {

using ScreenCondition = std::function<bool(const Rows&)>;

// Row `row` (from 1) is exactly `text`.
ScreenCondition RowIs(int row, const std::string& text);

// Some row holds `text`.
ScreenCondition ShowsRowWith(const std::string& text);

// The pane comes to show `expected` within the timeout; otherwise a failure
// with the rows that differ.
void ExpectScreen(TmuxPane& pane, const Rows& expected, std::chrono::milliseconds timeout = 10s);

// From the title screen through `key` to the about screen, the first
// prompt after the title.
void ReachAboutPrompt(TmuxPane& pane, const std::string& key = "Space");

// The program has ended with `status` and given the terminal back: the
// modes as they were before it started, the cursor shown and auto-wrap on.
// Its standard error is `error` (unless nullopt: not looked at).
void ExpectGivenBack(TmuxPane& pane, int status = 0, const std::optional<std::string>& error = "",
                     std::chrono::milliseconds timeout = 10s);

// Every cell of the pane from row `first` (from 1) to the bottom comes to be
// in the terminal's own colours, as after `clear` (the pane's default
// colours, in which a light-background terminal shows the shell); otherwise
// a failure naming the first cell that is not.
void ExpectTerminalsColoursFrom(TmuxPane& pane, int first, std::chrono::milliseconds timeout = 5s);

}  // namespace pairohm::e2e
