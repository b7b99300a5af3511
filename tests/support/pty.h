// A pseudo-terminal pair for the tests that run the real terminal code: the
// master side is the test's keyboard and screen, the slave side the program's.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace pairohm {

struct Pty {
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  int master = -1;
  int slave = -1;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
};

}  // namespace pairohm
