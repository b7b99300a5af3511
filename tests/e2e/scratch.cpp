/*
 * Keeps only the path of a fresh folder under /tmp and opens files anew on each call, so a read
 * polled through WaitUntil sees what another process has written since.
 */
#include "scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tmux_pane.h"

namespace pairohm::e2e {

Scratch::Scratch() {
  char dir[] = "/tmp/pairohm-scratch-XXXXXX";
  // mkdtemp replaces the X's in place, so the name must be a writable array and is copied only
  // afterwards.
  if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp: no scratch folder");
  dir_ = dir;
}

Scratch::~Scratch() { RunCommand({"rm", "-rf", dir_}); }

std::string Scratch::Script(const std::string& name, const std::string& body) const {
  const std::string path = Path(name);
  // The temporary stream closes at the end of this statement, so the script is written out before
  // anyone can run it.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  chmod(path.c_str(), 0755);
  return path;
}

std::string Scratch::Read(const std::string& name) const {
  std::ifstream in(Path(name));
  std::string line;
  std::getline(in, line);
  return line;
}

std::string Scratch::ReadAll(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so it is tried at least once, even with a zero
  // timeout, and again after the last sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace pairohm::e2e
