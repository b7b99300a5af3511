// The program's pause: rule line, tone, the bar on row 24, and a wait for
// SPACE (continue) or ESC (clear the screen and end).
#pragma once

#include <string_view>

namespace pairohm {

void WaitForContinue(std::string_view message);

}  // namespace pairohm
