// The result page: header rows 1 to 7 and the status line on row 24.
#pragma once

namespace pairohm {

// Clears the screen, draws the status line and the header of the mode in M,
// and fixes the acceptance window on the way. Leaves the cursor at row 8.
void ShowPageHeader();

}  // namespace pairohm
