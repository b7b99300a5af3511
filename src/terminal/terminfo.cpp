#include "terminal/terminfo.h"

#ifdef PAIROHM_HAVE_TERMINFO
#include <term.h>
#include <unistd.h>
#endif

namespace pairohm {

#ifdef PAIROHM_HAVE_TERMINFO
// The description is read into terminfo's current terminal and freed again:
// nothing else of the program uses terminfo. Setting up writes nothing to
// the terminal; with an error slot given, it writes no message either.
bool DoesBackColourErase(const char* term) {
  if (!term || !*term) return false;
  int error = 0;
  if (setupterm(term, STDOUT_FILENO, &error) != 0) return false;  // not OK: unknown, or no description
  const bool erases = tigetflag("bce") > 0;                       // -1: not a flag, 0: absent
  del_curterm(cur_term);
  cur_term = nullptr;
  return erases;
}
#else
bool DoesBackColourErase(const char*) { return false; }
#endif

}  // namespace pairohm
