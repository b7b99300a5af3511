// The flow, src/flow/: what the user meets, in order: the title and about
// screens (screens), the value prompts (value_entry), the continue prompt
// (continue_prompt) and the cycle per resistor (driver, this header). Open
// it for the order of the screens and the prompts. It is the top room: it
// stands on the search and everything below, and nothing of src/ but
// main.cpp and command_line.cpp includes it.
//
// The program: the title screen once, then one cycle per resistor, for ever.
#pragma once

namespace pairohm {

// Never returns: the program ends through EndProgram.
[[noreturn]] void RunProgram();

// Run by the F10 key trap: clears the screen and ends the program.
[[noreturn]] void QuitHandler();

}  // namespace pairohm
