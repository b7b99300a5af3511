// What a system command writes to its standard output, for the tests that
// take their answers from the system's own tables (gzip over console-data's
// file, infocmp over terminfo).
#pragma once

#include <string>

namespace pairohm::testing_support {

// Runs `command` through the shell and returns everything it wrote; empty
// when it could not be started or wrote nothing.
std::string CommandOutput(const std::string& command);

}  // namespace pairohm::testing_support
