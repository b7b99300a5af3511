// An F10 handler for the tests of the prompts: it counts its runs and ends
// the program without clearing the screen, so that a test sees both whether
// the trap was taken and the screen at that moment.
#pragma once

namespace pairohm {

// The runs of RecordQuit since a test last set it to 0.
extern int quitCalls;

void RecordQuit();

}  // namespace pairohm
