#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/screen.h"
#include "console/virtual_terminal.h"

namespace pairohm {
namespace {

const KeyValue kF10 = ExtendedKey(scan::kF1 + 9);

int handlerRuns = 0;
void CountingHandler() { ++handlerRuns; }

class KeyTrapTest : public testing::Test {
 protected:
  void SetUp() override { handlerRuns = 0; }
  VirtualTerminal vt;
};

TEST_F(KeyTrapTest, F10IsAnOrdinaryKeyUntilArmed) {
  vt.Run([] {
    NoteKeyPress(kF10);
    EXPECT_EQ(PollKey(), kF10);
    SetKeyHandler(10, CountingHandler);
    NoteKeyPress(kF10);  // handler set, not armed: still a key
    EXPECT_EQ(PollKey(), kF10);
    CheckEvents();
    EXPECT_EQ(handlerRuns, 0);
  });
}

TEST_F(KeyTrapTest, ArmedF10WithAnyModifierRunsTheHandlerAtTheNextBoundary) {
  const int scans[] = {68, 93, 103, 113};  // F10, Shift+, Ctrl+, Alt+F10
  for (int code : scans) {
    SCOPED_TRACE(code);
    handlerRuns = 0;
    vt.Run([code] {
      SetKeyHandler(10, CountingHandler);
      EnableKey(10);
      NoteKeyPress(ExtendedKey(code));
      NoteKeyPress(CharKey('a'));
      EXPECT_EQ(handlerRuns, 0);  // noted, not yet handled
      EXPECT_EQ(PollKey(), CharKey('a'));
      EXPECT_EQ(PollKey(), KeyValue{});  // the F10 never reaches the queue
      CheckEvents();
      EXPECT_EQ(handlerRuns, 1);
      CheckEvents();  // one press, one run
      EXPECT_EQ(handlerRuns, 1);
    });
  }
}

TEST_F(KeyTrapTest, PressDuringTheHandlerIsTakenAfterItReturns) {
  static bool pressedInside;
  pressedInside = false;
  vt.Run([] {
    SetKeyHandler(10, [] {
      ++handlerRuns;
      if (!pressedInside) {
        pressedInside = true;
        NoteKeyPress(kF10);  // running: consumed and pending, no second run now
        EXPECT_EQ(PollKey(), KeyValue{});
      }
    });
    EnableKey(10);
    NoteKeyPress(kF10);
    CheckEvents();
    EXPECT_EQ(handlerRuns, 1);
    CheckEvents();  // re-armed on return, the pending press raises the flag
    EXPECT_EQ(handlerRuns, 2);
    CheckEvents();
    EXPECT_EQ(handlerRuns, 2);
  });
}

TEST_F(KeyTrapTest, KeysOutsideTheTrapRangeAreFatal) {
  for (int key : {0, 32, -1}) {
    SCOPED_TRACE(key);
    VirtualTerminal terminal;
    int line = 0;
    const auto outcome = terminal.Run([key, &line] {
      line = __LINE__ + 1;
      EnableKey(key);
    });
    EXPECT_EQ(outcome, VirtualTerminal::Outcome::kEnded);
    // The place reported is the line of the call.
    EXPECT_EQ(TrimmedRow(terminal.Screen(), 2), "Error 5 at pgm-ctr: " + std::to_string(line));
  }
}

TEST_F(KeyTrapTest, NoPressIsLostWhileTheFlagIsRecomputed) {
  vt.Run([] {
    SetKeyHandler(10, CountingHandler);
    EnableKey(10);
    std::atomic<bool> done{false};
    std::thread presser([&done] {
      for (int i = 0; i < 20000; ++i) NoteKeyPress(kF10);
      done = true;
    });
    while (!done) CheckEvents();
    presser.join();
    const int before = handlerRuns;
    CheckEvents();  // a press after the last run must still be pending
    CheckEvents();
    EXPECT_GE(handlerRuns, 1);
    EXPECT_LE(handlerRuns - before, 1);
    EXPECT_EQ(PollKey(), KeyValue{});
  });
}

TEST(BreakKey, AppliedAtTheNextKeyReadThatFindsAKeyOrTheNextOutput) {
  {
    VirtualTerminal vt;
    bool reachedAfterEmptyPoll = false;
    const auto outcome = vt.Run([&] {
      PutText("kept");
      NoteBreakRequest();
      EXPECT_EQ(PollKey(), KeyValue{});  // nothing waiting: not applied
      reachedAfterEmptyPoll = true;
      NoteKeyPress(CharKey('x'));
      PollKey();
      ADD_FAILURE() << "the break should have ended the program";
    });
    EXPECT_TRUE(reachedAfterEmptyPoll);
    EXPECT_EQ(outcome, VirtualTerminal::Outcome::kEnded);
    EXPECT_EQ(TrimmedRow(vt.Screen(), 1), "kept");  // not cleared
  }
  {
    VirtualTerminal vt;
    const auto outcome = vt.Run([] {
      PutText("before");
      NoteBreakRequest();
      PutText("after");
    });
    EXPECT_EQ(outcome, VirtualTerminal::Outcome::kEnded);
    EXPECT_EQ(TrimmedRow(vt.Screen(), 1), "before");
  }
}

TEST(BreakKey, DiscardsTheQueuedKeys) {
  VirtualTerminal vt;
  const auto outcome = vt.Run([] {
    NoteKeyPress(CharKey('a'));
    NoteKeyPress(CharKey('b'));
    NoteBreakRequest();
    PollKey();
  });
  EXPECT_EQ(outcome, VirtualTerminal::Outcome::kEnded);
  EXPECT_FALSE(KeyWaiting());  // the queue is only reset when the next run starts
}

TEST(KeyQueue, KeepsTypeAheadInOrder) {
  VirtualTerminal vt;
  vt.TypeAhead(CharKey('1')).TypeAhead(ExtendedKey(scan::kUp)).TypeAhead(CharKey(27));
  vt.Run([] {
    EXPECT_EQ(PollKey(), CharKey('1'));
    EXPECT_EQ(PollKey(), ExtendedKey(scan::kUp));
    EXPECT_EQ(PollKey(), CharKey(27));
    EXPECT_EQ(PollKey(), KeyValue{});
  });
}

}  // namespace
}  // namespace pairohm
