/*
 * Gathers a shell command's output in blocks of up to 4096 bytes until fread returns 0, with
 * pclose as the pipe's deleter.
 */
#include "support/command_output.h"

#include <cstdio>
#include <memory>

namespace pairohm::testing_support {

std::string CommandOutput(const std::string& command) {
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) text.append(buffer, n);
  return text;
}

}  // namespace pairohm::testing_support
