#include "console/tone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "console/console.h"
#include "support/virtual_terminal.h"

namespace pairohm {
namespace {

using Clock = std::chrono::steady_clock;

// A platform whose first tone keeps sounding until the test releases it, so
// that what happens while a tone sounds does not depend on how fast the
// machine is. Every later tone lasts its real length. The hold gives way by
// itself after a minute, so that a Beep that wrongly waits for its tone ends
// in a failure rather than a hang.
class HeldTones : public Platform {
 public:
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int Stopped() {
    std::lock_guard lock(mutex_);
    return stopped_;
  }
  std::vector<int> Frequencies() {
    std::lock_guard lock(mutex_);
    return frequencies_;
  }

  void Present(const CellScreen&, bool) override {}
  void WaitForInput() override {}
  void StartTone(int frequency) override {
    std::unique_lock lock(mutex_);
    frequencies_.push_back(frequency);
    changed_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; });
    released_ = true;  // only the first tone is held
  }
  void StopTone() override {
    std::lock_guard lock(mutex_);
    ++stopped_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int stopped_ = 0;
  std::vector<int> frequencies_;
};

// Runs a routine with the console on `platform`, as a virtual terminal run
// does: to its return or to the end of the program, every queued tone heard.
void RunOn(Platform& platform, const std::function<void()>& routine) {
  ConsoleStart(platform);
  try {
    routine();
  } catch (const ProgramEnd&) {
  }
  WaitForTones();
  ConsoleStop();
}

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
  for (const auto& arguments : bad) {
    const double frequency = arguments.first, duration = arguments.second;
    SCOPED_TRACE(testing::Message() << frequency << " Hz, " << duration << " ticks");
    VirtualTerminal vt;
    EXPECT_EQ(vt.Run([=] { Beep(frequency, duration); }), VirtualTerminal::Outcome::kEnded);
    EXPECT_EQ(TrimmedRow(vt.Screen(), 2).rfind("Error 5 at pgm-ctr: ", 0), 0u);
    EXPECT_TRUE(vt.Tones().empty());
  }
}

TEST(Tone, BeepReturnsAtOnceAndTheEndWaitsForIt) {
  HeldTones platform;
  Clock::duration total{};
  bool soundingWhenBeepReturned = false;
  const auto start = Clock::now();
  RunOn(platform, [&] {
    Beep(3000, 2);  // about 110 ms once it sounds
    soundingWhenBeepReturned = platform.Stopped() == 0;
    platform.Release();
    EndProgram();
  });
  total = Clock::now() - start;
  EXPECT_TRUE(soundingWhenBeepReturned) << "Beep waited for its tone";
  EXPECT_EQ(platform.Stopped(), 1) << "the end came before the tone had finished";
  EXPECT_GE(total, std::chrono::milliseconds(100));
  EXPECT_EQ(platform.Frequencies(), std::vector<int>{3000});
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
  HeldTones platform;
  Clock::duration waited{};
  bool soundingWhenQueued = false, finishedWhenWaited = false;
  std::thread releaser;
  RunOn(platform, [&] {
    const auto start = Clock::now();
    Beep(1000, 4);  // about 220 ms once it sounds
    for (int i = 0; i < 32; ++i) Beep(2000, 1.0 / 32);
    soundingWhenQueued = platform.Stopped() == 0;
    // The first tone ends only some time after the next Beep has begun
    // to wait.
    releaser = std::thread([&platform] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      platform.Release();
    });
    Beep(2000, 1.0 / 32);
    finishedWhenWaited = platform.Stopped() >= 1;
    waited = Clock::now() - start;
  });
  releaser.join();
  EXPECT_TRUE(soundingWhenQueued) << "one of the first 33 Beeps waited for a tone";
  EXPECT_TRUE(finishedWhenWaited) << "the 34th Beep did not wait for a tone to finish";
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_EQ(platform.Frequencies().size(), 34u);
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

// A platform that sounds no tones gets no player: no thread is started for
// it, a Beep returns at once however many come (the 33rd would wait for a
// player), and its arguments are still checked.
class Silent : public Platform {
 public:
  void Present(const CellScreen& screen, bool) override { shown_ = screen; }
  void WaitForInput() override {}
  void StartTone(int) override { ++started_; }
  void StopTone() override {}
  TonePlayer* Speaker() override { return nullptr; }

  int started_ = 0;
  CellScreen shown_;
};

std::ptrdiff_t ThreadsOfThisProcess() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

TEST(Tone, APlatformWithoutSoundGetsNoPlayer) {
  Silent platform;
  const std::ptrdiff_t before = ThreadsOfThisProcess();
  bool ended = false;
  RunOn(platform, [&] {
    EXPECT_EQ(ThreadsOfThisProcess(), before) << "a thread was started for the tones";
    for (int i = 0; i < 40; ++i) Beep(3000, 1);
    WaitForTones();
    ended = true;
    Beep(36, 1);
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(platform.started_, 0);
  EXPECT_EQ(TrimmedRow(platform.shown_, 2).rfind("Error 5 at pgm-ctr: ", 0), 0u) << TrimmedRow(platform.shown_, 2);
}

}  // namespace
}  // namespace pairohm
