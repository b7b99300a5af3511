#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// The bursts of NoPressIsLostWhileTheFlagIsRecomputed, each step holding the
// last burst that reached it: asked for, first press noted, first handler
// run begun, that beginning seen by the presser, last press noted.
std::atomic<int> burstStarted{0}, burstPressed{0}, burstEntered{0}, burstSeen{0}, burstFinished{0};

void Reach(std::atomic<int>& step, int burst) {
  step.store(burst);
  step.notify_one();
}

// Waits for a step of the other thread. Yielding, a thread that shares its
// core with the other gives that core up at once; on cores of their own both
// threads keep running, which the timing of the bursts needs: a thread woken
// from sleep is placed where the scheduler likes, often beside the other,
// and then the two never press and return at the same moment. Only when the
// other is kept off its core for long (some tens of milliseconds of yields,
// a busy machine) does the wait go to sleep.
void AwaitStep(const std::atomic<int>& step, int burst) {
  constexpr int kYields = 100000;
  for (int i = 0; i < kYields; ++i) {
    if (step.load() == burst) return;
    std::this_thread::yield();
  }
  for (int now = step.load(); now != burst; now = step.load()) step.wait(now);
}

// The first run of a burst holds on until the presser knows it runs, so that
// the presser's second press can be timed from the run's end.
void SignallingHandler() {
  ++handlerRuns;
  const int burst = burstStarted.load();
  if (burstEntered.load() == burst) return;
  Reach(burstEntered, burst);
  AwaitStep(burstSeen, burst);
}

// A press from another thread may arrive at any moment of a handler run,
// also while the event flag is worked out again as the run ends; only the
// last press of a burst can show a loss, since a later one raises the flag
// anew. Each burst is a press that starts a run and a second press some
// hundred nanoseconds after the run's end, a little later each burst, so
// that the second lands before, within and after the end of the run. Then
// the boundary checks must leave nothing pending: re-arming the trap works
// the flag out again from what is pending, and must find no press that the
// flag had lost.
TEST_F(KeyTrapTest, NoPressIsLostWhileTheFlagIsRecomputed) {
  burstStarted = burstPressed = burstEntered = burstSeen = burstFinished = 0;
  vt.Run([] {
    SetKeyHandler(10, SignallingHandler);
    EnableKey(10);
    constexpr int kBursts = 20000;
    std::thread presser([] {
      for (int burst = 1; burst <= kBursts; ++burst) {
        AwaitStep(burstStarted, burst);
        NoteKeyPress(kF10);
        Reach(burstPressed, burst);
        AwaitStep(burstEntered, burst);
        Reach(burstSeen, burst);
        for (std::atomic<int> spin = 0; spin.load(std::memory_order_relaxed) < burst % 200;) spin.fetch_add(1);
        NoteKeyPress(kF10);
        Reach(burstFinished, burst);
      }
    });
    int lost = 0;
    for (int burst = 1; burst <= kBursts; ++burst) {
      Reach(burstStarted, burst);
      AwaitStep(burstPressed, burst);
      CheckEvents();  // the run that holds on until the presser has seen it
      AwaitStep(burstFinished, burst);
      CheckEvents();  // the last press, when it came while the handler ran
      const int runs = handlerRuns;
      EnableKey(10);
      CheckEvents();
      if (handlerRuns != runs) ++lost;
    }
    presser.join();
    EXPECT_EQ(lost, 0) << "bursts whose last press waited with the flag down";
    EXPECT_GE(handlerRuns, kBursts);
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

// A platform on which every text output is followed, a millisecond later,
// by one more key: the keys keep coming, and one is always waiting when the
// program asks for the next.
class SteadyKeys : public Platform {
 public:
  using Clock = std::chrono::steady_clock;
  void Present(const CellScreen&, bool) override { presents.push_back(Clock::now()); }
  void WaitForInput() override { BlockUntilNoted(); }
  void AfterOutput(const CellScreen&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    NoteKeyPress(CharKey('1'));
  }
  std::vector<Clock::time_point> presents;
};

// Keys taken as they keep coming, each echoed: the screen still reaches the
// terminal at least once a frame, not only once the keys stop.
TEST(KeyStream, TheScreenIsShownAtLeastOnceAFrameWhileKeysKeepComing) {
  using namespace std::chrono_literals;
  SteadyKeys platform;
  ConsoleStart(platform);
  NoteKeyPress(CharKey('1'));
  const auto start = SteadyKeys::Clock::now();
  for (int i = 0; i < 300; ++i) {
    WaitForKey();
    ASSERT_EQ(PollKey(), CharKey('1'));
    PutText("1");
  }
  const auto end = SteadyKeys::Clock::now();
  ConsoleStop();
  auto last = start;
  SteadyKeys::Clock::duration longest{};
  for (const auto& at : platform.presents) {
    if (at < start) continue;
    longest = std::max(longest, at - last);
    last = at;
  }
  longest = std::max(longest, end - last);
  EXPECT_LT(longest, 150ms) << platform.presents.size() << " presents in "
                            << std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count() << " ms";
}

}  // namespace
}  // namespace pairohm
