#include "flow/driver.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "flow/continue_prompt.h"
#include "flow/screens.h"
#include "flow/value_entry.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"

namespace pairohm {

namespace {

constexpr int kQuitKey = 10;  // F10

// The four values of a request, each on its own row under the about text.
void ReadSearchRequest() {
  CheckEvents();
  ReadBoundedValue(kRequestPrompts[0], R);
  CheckEvents();
  ReadBoundedValue(kRequestPrompts[1], T);
  CheckEvents();
  ReadBoundedValue(kRequestPrompts[2], T1);
  CheckEvents();
  ReadBoundedValue(kRequestPrompts[3], T2);
}

}  // namespace

void RunProgram() {
  CheckEvents();
  ShowTitleScreen();
  CheckEvents();
  SetKeyHandler(kQuitKey, QuitHandler);
  CheckEvents();
  EnableKey(kQuitKey);
  CheckEvents();
  LoadStandardSeries();
  for (;;) {
    CheckEvents();
    ShowAboutScreen();
    CheckEvents();
    MoveCursor(24, 1);
    PutText(Spaces(79));
    ReadSearchRequest();
    // M is a single, counted from 1 to 2 like any loop variable.
    for (M = Parallel; M <= Serial; M = Store(Ext(M) + 1)) {
      CheckEvents();
      RunSearchPass(ContinuePromptAtEachPage());
      CheckEvents();
      if (M == Parallel) WaitForContinue("for SERIAL combinations");
    }
    CheckEvents();
    WaitForContinue("for another resistor iteration");
  }
}

void QuitHandler() {
  ClearScreen();
  EndProgram();
}

}  // namespace pairohm
