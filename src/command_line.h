// The command line. The program takes no arguments for its work: it answers
// --help and --version without needing a terminal, and refuses anything else
// before the terminal is touched.
#pragma once

#include <optional>

namespace pairohm {

// The exit status when the arguments have been answered here (the usage or
// the version on standard output, or a refusal on standard error); nullopt
// when there are none and the program is to run.
std::optional<int> AnswerCommandLine(int argc, const char* const argv[]);

}  // namespace pairohm
