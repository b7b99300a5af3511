// The program: the title screen once, then one cycle per resistor, for ever.
#pragma once

namespace pairohm {

// Never returns: the program ends through EndProgram.
[[noreturn]] void RunProgram();

// Run by the F10 key trap: clears the screen and ends the program.
[[noreturn]] void QuitHandler();

}  // namespace pairohm
