// The program's pause: rule line, tone, the bar on row 24, and a wait for
// SPACE (continue) or ESC (clear the screen and end).
#pragma once

#include <string_view>

#include "search/search_pass.h"

namespace pairohm {

void WaitForContinue(std::string_view message);

// The pause the interactive program hands to each search pass: every full
// page waits at WaitForContinue.
PassListener& ContinuePromptAtEachPage();

}  // namespace pairohm
