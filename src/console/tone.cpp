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

struct TonePlayer {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Tone> queue;
  bool sounding = false;
  bool silence = false;  // a duration-0 beep asks the sounding tone to stop
  bool stopping = false;
  std::thread thread;
};

TonePlayer& Player() {
  static TonePlayer player;
  return player;
}

void PlayLoop(TonePlayer& p, Platform& platform) {
  std::unique_lock lock(p.mutex);
  for (;;) {
    p.changed.wait(lock, [&p] { return p.stopping || !p.queue.empty(); });
    if (p.queue.empty()) return;  // stopping, nothing left to play
    const Tone tone = p.queue.front();
    p.queue.pop_front();
    p.sounding = true;
    p.silence = false;
    p.changed.notify_all();  // a Beep waiting for room may go on
    lock.unlock();
    platform.StartTone(tone.frequency);
    lock.lock();
    const double seconds = platform.TonesTakeTime() ? tone.seconds : 0.0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    p.changed.wait_until(lock, until, [&p] { return p.silence; });
    lock.unlock();
    platform.StopTone();
    lock.lock();
    p.sounding = false;
    p.changed.notify_all();
  }
}

}  // namespace

void Beep(double frequency, double duration, CodePlace where) {
  CheckToneArguments(frequency, duration, where);
  TonePlayer& p = Player();
  std::unique_lock lock(p.mutex);
  if (!p.thread.joinable()) return;  // a platform without sound has no player
  if (duration == 0.0) {
    p.queue.clear();
    p.silence = true;
    p.changed.notify_all();
    return;
  }
  p.changed.wait(lock, [&p] { return p.queue.size() < static_cast<std::size_t>(kToneQueueLength); });
  p.queue.push_back(Tone{static_cast<int>(frequency), ToneSeconds(duration)});
  p.changed.notify_all();
}

void WaitForTones() {
  TonePlayer& p = Player();
  std::unique_lock lock(p.mutex);
  if (!p.thread.joinable()) return;
  p.changed.wait(lock, [&p] { return p.queue.empty() && !p.sounding; });
}

void StartTonePlayer() {
  TonePlayer& p = Player();
  std::lock_guard lock(p.mutex);
  if (p.thread.joinable()) return;
  p.queue.clear();
  p.stopping = false;
  p.silence = false;
  p.sounding = false;
  p.thread = std::thread(PlayLoop, std::ref(p), std::ref(ConsolePlatform()));
}

void StopTonePlayer() {
  TonePlayer& p = Player();
  {
    std::lock_guard lock(p.mutex);
    if (!p.thread.joinable()) return;
    p.queue.clear();
    p.silence = true;
    p.stopping = true;
    p.changed.notify_all();
  }
  p.thread.join();
}

}  // namespace pairohm
