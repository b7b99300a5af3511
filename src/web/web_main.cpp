// The page's run loop. A page does not close: each run of the program ends
// (F10, ESC, the break key) back here, the page keeps its last screen and
// says that the program has ended, and a key or the page's button starts the
// next run from the title screen.
#include <emscripten.h>

#include <exception>
#include <new>

#include "console/cell_screen.h"
#include "console/console.h"
#include "flow/driver.h"
#include "search/program_data.h"
#include "web/web_platform.h"

namespace {

// clang-format off
EM_JS(void, PageRunStarts, (), { Module.pairohmPage.runStarts(); });
EM_JS(void, PageRunEnded, (int status), { Module.pairohmPage.runEnded(status); });
EM_JS(void, PageFailed, (const char* message), { Module.pairohmPage.failed(UTF8ToString(message)); });
// Resolves when the user asks for a new run.
EM_ASYNC_JS(void, PageWaitForRestart, (), { await Module.pairohmPage.waitForRestart(); });
// clang-format on

}  // namespace

int main() {
  pairohm::WebPlatform platform;
  for (;;) {
    int status = 0;
    try {
      pairohm::ResetProgramData();
      pairohm::ConsoleStart(platform, pairohm::CellScreen{});
      PageRunStarts();
      pairohm::RunProgram();
    } catch (const pairohm::ProgramEnd& end) {
      status = end.status;
    } catch (const std::bad_alloc&) {
      pairohm::ConsoleStop();
      PageFailed("Program too big");
      return 0;
    } catch (const std::exception& error) {
      pairohm::ConsoleStop();
      PageFailed(error.what());
      return 1;
    }
    pairohm::ConsoleStop();
    PageRunEnded(status);
    PageWaitForRestart();
  }
}
