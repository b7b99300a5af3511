// The command line. Without arguments the program runs on the terminal. It
// answers --help and --version, and --print or --csv with the four values of
// a request, without needing a terminal, and refuses anything else before
// the terminal is touched.
#pragma once

#include <optional>

namespace pairohm {

// The exit status when the arguments have been answered here (the usage,
// the version or both passes on standard output, or a refusal on standard
// error); nullopt when there are none and the program is to run.
std::optional<int> AnswerCommandLine(int argc, const char* const argv[]);

}  // namespace pairohm
