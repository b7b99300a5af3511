// The title screen, shown once, and the about screen that opens every cycle.
#pragma once

namespace pairohm {

void ShowTitleScreen();
void ShowAboutScreen();

}  // namespace pairohm
