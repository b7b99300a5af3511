#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "support/virtual_terminal.h"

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

// EnableKey from inside the handler changes nothing while it runs: a press
// then is only noted, and is taken once the handler has returned.
TEST_F(KeyTrapTest, EnableKeyWhileTheHandlerRunsWaitsForItsReturn) {
  static int runsSeenInside;
  runsSeenInside = 0;
  const auto outcome = vt.Run([] {
    SetKeyHandler(10, [] {
      if (++handlerRuns > 1) return;
      EnableKey(10);
      NoteKeyPress(kF10);
      CheckEvents();  // not armed while running: no second run inside the first
      runsSeenInside = handlerRuns;
    });
    EnableKey(10);
    NoteKeyPress(kF10);
    CheckEvents();
    EXPECT_EQ(handlerRuns, 1);
    CheckEvents();
    EXPECT_EQ(handlerRuns, 2);
  });
  EXPECT_EQ(outcome, VirtualTerminal::Outcome::kReturned);
  EXPECT_EQ(runsSeenInside, 1);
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

// A character typed as UTF-8 becomes the byte whose glyph it is, for every
// byte that has a glyph of its own: the symbols of codes 1-31 and 127 too.
TEST(KeyQueue, EveryGlyphTypedGivesItsCodePage437Byte) {
  for (int code = 1; code < 256; ++code) {
    const auto typed = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(typed.has_value()) << "code " << code;
    EXPECT_EQ(*typed, code);
  }
  EXPECT_FALSE(UnicodeToCp437(U'€').has_value());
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

// A paste of any size: the queue keeps the first presses up to its length,
// in order, and drops the rest; once there is room again presses go in.
// F10 and the break key never wait in it, so they still act when it is full.
TEST(KeyQueue, IsBoundedAndDropsPressesBeyondItsLength) {
  VirtualTerminal vt;
  handlerRuns = 0;
  const auto outcome = vt.Run([] {
    SetKeyHandler(10, CountingHandler);
    EnableKey(10);
    for (std::size_t i = 0; i < 3 * kKeyQueueLength; ++i)
      NoteKeyPress(CharKey(static_cast<unsigned char>('a' + i % 26)));
    NoteKeyPress(ExtendedKey(scan::kShiftF1 + 9));  // Shift+F10, into a full queue
    CheckEvents();
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(PollKey(), CharKey('a'));
    NoteKeyPress(CharKey('#'));  // one place free again
    NoteKeyPress(CharKey('$'));  // full again: dropped
    for (std::size_t i = 1; i < kKeyQueueLength; ++i) {
      ASSERT_EQ(PollKey(), CharKey(static_cast<unsigned char>('a' + i % 26))) << "press " << i;
    }
    EXPECT_EQ(PollKey(), CharKey('#'));
    EXPECT_EQ(PollKey(), KeyValue{});
    NoteKeyPress(CharKey('x'));
    NoteBreakRequest();
    PollKey();
    ADD_FAILURE() << "the break should have ended the program";
  });
  EXPECT_EQ(outcome, VirtualTerminal::Outcome::kEnded);
}

// The longest line the program reads, 255 characters and its Enter, typed
// ahead in one go, waits whole.
TEST(KeyQueue, HoldsTheLongestLineAndItsEnter) {
  VirtualTerminal vt;
  vt.Run([] {
    for (int i = 0; i < 255; ++i) NoteKeyPress(CharKey('1'));
    NoteKeyPress(CharKey(13));
    for (int i = 0; i < 255; ++i) ASSERT_EQ(PollKey(), CharKey('1')) << "character " << i;
    EXPECT_EQ(PollKey(), CharKey(13));
  });
}

}  // namespace
}  // namespace pairohm
