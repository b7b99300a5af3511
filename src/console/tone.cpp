// The console's threaded tone player: one thread plays the queued tones one
// after the other, each through the platform's StartTone and StopTone, while
// the program goes on.
#include "console/tone.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "console/console.h"

namespace pairohm {

namespace {

struct Tone {
  int frequency;
  double seconds;
};

class Threaded final : public TonePlayer {
 public:
  void Start() override {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    queue_.clear();
    stopping_ = false;
    silence_ = false;
    sounding_ = false;
    thread_ = std::thread(&Threaded::PlayLoop, this, std::ref(ConsolePlatform()));
  }

  void Stop() override {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      queue_.clear();
      silence_ = true;
      stopping_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }

  void Queue(int frequency, double /*duration*/, double seconds) override {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    changed_.wait(lock, [this] { return queue_.size() < static_cast<std::size_t>(kToneQueueLength); });
    queue_.push_back(Tone{frequency, seconds});
    changed_.notify_all();
  }

  void Silence() override {
    std::lock_guard lock(mutex_);
    queue_.clear();
    silence_ = true;
    changed_.notify_all();
  }

  void WaitForTones() override {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    changed_.wait(lock, [this] { return queue_.empty() && !sounding_; });
  }

 private:
  void PlayLoop(Platform& platform) {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left to play
      const Tone tone = queue_.front();
      queue_.pop_front();
      sounding_ = true;
      silence_ = false;
      changed_.notify_all();  // a Beep waiting for room may go on
      lock.unlock();
      platform.StartTone(tone.frequency);
      lock.lock();
      const double seconds = platform.TonesTakeTime() ? tone.seconds : 0.0;
      const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      changed_.wait_until(lock, until, [this] { return silence_; });
      lock.unlock();
      platform.StopTone();
      lock.lock();
      sounding_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Tone> queue_;
  bool sounding_ = false;
  bool silence_ = false;  // a duration-0 beep asks the sounding tone to stop
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

TonePlayer& ThreadedTonePlayer() {
  static Threaded player;
  return player;
}

TonePlayer* Platform::Speaker() { return &ThreadedTonePlayer(); }

}  // namespace pairohm
