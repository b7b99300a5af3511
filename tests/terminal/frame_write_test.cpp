// The Terminal's frames as the terminal receives them: its output is one end
// of a SOCK_SEQPACKET socket, which keeps the boundaries of writes, while the
// keyboard is a pseudo-terminal the test types into key by key.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/platform.h"
#include "flow/driver.h"
#include "search/program_data.h"
#include "support/pty.h"
#include "terminal/terminal.h"

namespace pairohm {
namespace {

using namespace std::chrono_literals;

// Between the console and the Terminal: takes what each Present wrote, and
// tells the test when the program waits for a key.
class WriteCounter : public Platform {
 public:
  WriteCounter(Terminal& terminal, int socket) : terminal_(terminal), socket_(socket) {}

  void Present(const CellScreen& screen, bool cursorVisible) override {
    terminal_.Present(screen, cursorVisible);
    std::vector<std::string> writes;
    for (std::string packet; Receive(packet);) {
      if (packet != "\a") writes.push_back(packet);  // the tone's bell comes from its own thread
    }
    ++presents;
    if (writes.size() > 1) ++presentsWithMoreWrites;
    for (const std::string& w : writes) {
      ++frames;
      if (w == "\x1b[?25l" || w == "\x1b[?25h") ++cursorShapeAlone;
    }
  }
  void WaitForInput() override {
    {
      std::lock_guard lock(mutex_);
      ++waits_;
    }
    waited_.notify_all();
    terminal_.WaitForInput();
  }
  void StartTone(int frequency) override { terminal_.StartTone(frequency); }
  void StopTone() override { terminal_.StopTone(); }

  // Drops what the terminal was sent outside a frame (its modes).
  void Drain() {
    for (std::string packet; Receive(packet);) {
    }
  }
  // Waits until the program has waited for input `count` times.
  bool WaitUntilWaited(int count) {
    std::unique_lock lock(mutex_);
    return waited_.wait_for(lock, 5s, [&] { return waits_ >= count; });
  }

  int presents = 0;
  int frames = 0;
  int presentsWithMoreWrites = 0;
  int cursorShapeAlone = 0;

 private:
  bool Receive(std::string& packet) {
    char buffer[65536];
    const ssize_t n = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return false;
    packet.assign(buffer, n);
    return true;
  }

  Terminal& terminal_;
  const int socket_;
  std::mutex mutex_;
  std::condition_variable waited_;
  int waits_ = 0;
};

// Title, about, a request typed key by key, its first page, ESC: each frame
// is one write, and the cursor's shape never travels alone (Enter at a
// prompt hides it, and the next prompt shows it again).
TEST(TerminalWrites, OneWritePerFrame) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets), 0);
  Terminal terminal(pty.slave, sockets[0]);
  WriteCounter counter(terminal, sockets[1]);
  counter.Drain();
  auto run = std::async(std::launch::async, [&] {
    ConsoleStart(counter);
    ResetProgramData();
    try {
      RunProgram();
    } catch (const ProgramEnd&) {
    }
    ConsoleStop();
  });
  const std::string keys[] = {"x", " ", "1", "0", "0", "0", "\r", "5", "\r", "1", "\r", "1", "\r", "\x1b"};
  int waits = 0;
  for (const std::string& key : keys) {
    ASSERT_TRUE(counter.WaitUntilWaited(++waits)) << "the program did not wait for the key " << key;
    ASSERT_EQ(write(pty.master, key.data(), key.size()), static_cast<ssize_t>(key.size()));
  }
  ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
  run.get();
  close(sockets[0]);
  close(sockets[1]);

  EXPECT_GE(counter.frames, 14) << "frames written in " << counter.presents << " presents";
  EXPECT_EQ(counter.presentsWithMoreWrites, 0);
  EXPECT_EQ(counter.cursorShapeAlone, 0);
}

}  // namespace
}  // namespace pairohm
