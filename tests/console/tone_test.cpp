#include "console/tone.h"

#include <gtest/gtest.h>

#include <chrono>

#include "console/console.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using Clock = std::chrono::steady_clock;

TEST(Tone, LengthIsRoundedToAThirtySecondOfATick) {
  const double tick = kClockTickSeconds;
  struct Case {
    double duration, seconds;
  } cases[] = {
      {1, tick}, {2.5, 2.5 * tick}, {1.0 / 64, tick / 32}, {0.001, tick / 32}, {1.0 / 32 + 0.001, tick / 32},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ToneSeconds(c.duration), c.seconds) << c.duration;
  EXPECT_NEAR(kClockTickSeconds, 0.0549, 0.0001);
}

TEST(Tone, OutOfRangeArgumentsAreFatal) {
  const std::pair<double, double> bad[] = {{36, 1}, {32768, 1}, {3000, -1}, {3000, 67108865}};
  for (auto [frequency, duration] : bad) {
    SCOPED_TRACE(testing::Message() << frequency << " Hz, " << duration << " ticks");
    VirtualTerminal vt;
    EXPECT_EQ(vt.Run([=] { Beep(frequency, duration); }), VirtualTerminal::Outcome::kEnded);
    EXPECT_EQ(TrimmedRow(vt.Screen(), 2).rfind("Error 5 at pgm-ctr: ", 0), 0u);
    EXPECT_TRUE(vt.Tones().empty());
  }
}

TEST(Tone, BeepReturnsAtOnceAndTheEndWaitsForIt) {
  VirtualTerminal vt;
  vt.TonesInRealTime(true);
  Clock::duration beepCall{}, total{};
  const auto start = Clock::now();
  vt.Run([&] {
    Beep(3000, 2);  // about 110 ms
    beepCall = Clock::now() - start;
    EndProgram();
  });
  total = Clock::now() - start;
  EXPECT_LT(beepCall, std::chrono::milliseconds(50));
  EXPECT_GE(total, std::chrono::milliseconds(100));
  EXPECT_EQ(vt.Tones(), std::vector<int>{3000});
}

TEST(Tone, QueuedTonesPlayInOrderEvenPastThirtyTwo) {
  VirtualTerminal vt;
  std::vector<int> expected;
  vt.Run([&] {
    for (int i = 0; i < 40; ++i) {
      Beep(100 + i, 1.0 / 32);
      expected.push_back(100 + i);
    }
    EndProgram();
  });
  EXPECT_EQ(vt.Tones(), expected);
}

// 32 tones may wait behind the one that sounds; the next Beep waits until a
// tone has finished.
TEST(Tone, ABeepWaitsOnlyWhenThirtyTwoAreWaiting) {
  VirtualTerminal vt;
  vt.TonesInRealTime(true);
  Clock::duration queued{}, waited{};
  const auto outcome = vt.Run([&] {
    const auto start = Clock::now();
    Beep(1000, 4);  // about 220 ms
    for (int i = 0; i < 32; ++i) Beep(2000, 1.0 / 32);
    queued = Clock::now() - start;
    Beep(2000, 1.0 / 32);
    waited = Clock::now() - start;
  });
  EXPECT_EQ(outcome, VirtualTerminal::Outcome::kReturned);
  EXPECT_LT(queued, std::chrono::milliseconds(150));
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_EQ(vt.Tones().size(), 34u);
}

TEST(Tone, DurationZeroDropsTheQueue) {
  VirtualTerminal vt;
  vt.TonesInRealTime(true);
  vt.Run([] {
    Beep(1000, 4);
    for (int i = 0; i < 10; ++i) Beep(2000, 4);
    Beep(3000, 0);
    EndProgram();
  });
  // At most the tone already sounding started before the silence.
  EXPECT_LE(vt.Tones().size(), 1u);
}

}  // namespace
}  // namespace pairohm
