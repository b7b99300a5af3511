// What the system's terminal description (terminfo) tells of a terminal
// type. Kept apart because the terminfo header defines macros with plain
// names (columns, lines) that must not reach the rest of the room.
#pragma once

namespace pairohm {

// Whether a terminal of type `term` (TERM) fills erased cells with the
// current background colour (terminfo's bce). False for an unset or unknown
// type, and where the build has no terminfo library: erasing in the default
// colours is right on every terminal.
bool DoesBackColourErase(const char* term);

}  // namespace pairohm
