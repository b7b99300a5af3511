// A folder of its own for the scripts and files of one end-to-end test,
// removed at the end however the test ends (a folder that cannot be made
// ends the test with an exception), and a poll for conditions outside the
// pane.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace pairohm::e2e {

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // The folder itself, and a file in it.
  const std::string& Folder() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A shell script with `body`, made executable; its path.
  std::string Script(const std::string& name, const std::string& body) const;
  // The first line of a file; "" when there is none.
  std::string Read(const std::string& name) const;
  // The whole file, byte for byte.
  std::string ReadAll(const std::string& name) const;

 private:
  std::string dir_;
};

// Polls until `done` holds; false at the timeout.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace pairohm::e2e
