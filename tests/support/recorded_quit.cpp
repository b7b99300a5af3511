/*
 * Counts each quit first, so it is recorded however EndProgram leaves.
 */
#include "support/recorded_quit.h"

#include "console/console.h"

namespace pairohm {

int quitCalls = 0;

void RecordQuit() {
  ++quitCalls;
  EndProgram();
}

}  // namespace pairohm
