// The page's run loop. A page does not close: each run of the program ends
// (F10, ESC, the break key) back here, the page keeps its last screen and
// says that the program has ended, and a key or the page's button starts the
// next run from the title screen.
#include <exception>
#include <new>

#include "console/cell_screen.h"
#include "console/console.h"
#include "flow/driver.h"
#include "search/program_data.h"
#include "web/page_seam.h"
#include "web/web_platform.h"

int main() {
  pairohm::WebPlatform platform;
  for (;;) {
    int status = 0;
    try {
      pairohm::ResetProgramData();
      pairohm::ConsoleStart(platform, pairohm::CellScreen{});
      pairohm::page::RunStarts();
      pairohm::RunProgram();
    } catch (const pairohm::ProgramEnd& end) {
      status = end.status;
    } catch (const std::bad_alloc&) {
      pairohm::ConsoleStop();
      pairohm::page::Failed("Program too big", false);
      return 0;
    } catch (const std::exception& error) {
      pairohm::ConsoleStop();
      pairohm::page::Failed(error.what(), true);
      return 1;
    } catch (...) {
      pairohm::ConsoleStop();
      pairohm::page::Failed("an exception of an unknown kind", true);
      return 1;
    }
    pairohm::ConsoleStop();
    pairohm::page::RunEnded(status);
    pairohm::page::WaitForRestart();
  }
}
