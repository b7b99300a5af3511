// The program's pause: rule line, tone, the bar on row 24, and a wait for
// SPACE (continue) or ESC (clear the screen and end).
#pragma once

#include <string_view>

namespace pairohm {

void WaitForContinue(std::string_view message);

// Writes the rule line, 79 "─", and ends the line. The result page draws its
// header rules with it too, so that the page and the pause agree.
void PutRuleLine();

}  // namespace pairohm
