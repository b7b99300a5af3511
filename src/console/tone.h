// The tone queue: up to 32 tones waiting, played one after the other in the
// background while the program goes on, by the tone player of the platform
// the console runs on (its speaker, Platform::Speaker).
#pragma once

#include "console/console.h"

namespace pairohm {

// The PC timer's input clock: a tone's pitch is it divided by a whole
// divisor, and a clock tick is 65536 of its periods.
inline constexpr int kPitClockHz = 1193182;

// One clock tick of the PC timer, 65536/1193182 s (about 54.9 ms).
inline constexpr double kClockTickSeconds = 65536.0 / kPitClockHz;

// How many tones may wait; Beep waits for room beyond that.
inline constexpr int kToneQueueLength = 32;

// Queues a tone of `frequency` Hz (37-32767) lasting `duration` clock ticks
// (0-67108864, fractions allowed) and returns at once; waits only while 32
// tones are already waiting. Duration 0 silences the tone that sounds and
// drops the queue. Arguments out of range are fatal error 5. On a platform
// without a speaker the tone is dropped.
void Beep(double frequency, double duration, CodePlace where = CodePlace::Here());

// Blocks until every queued tone has played and the speaker is silent.
void WaitForTones();

// The length in seconds the player gives a tone of `duration` ticks:
// rounded to 1/32 tick, and never less than 1/32 tick.
double ToneSeconds(double duration);

// A tone player: the queue of tones a platform sounds. Beep checks the
// arguments and hands each tone on; the player keeps at most
// kToneQueueLength waiting.
class TonePlayer {
 public:
  virtual ~TonePlayer() = default;

  // A run starts (the queue empty, nothing sounding) and ends (silent,
  // nothing left running).
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Queues a tone of `duration` ticks that lasts `seconds`; waits only
  // while kToneQueueLength tones wait.
  virtual void Queue(int frequency, double duration, double seconds) = 0;
  // Stops the tone that sounds and drops the queue.
  virtual void Silence() = 0;
  // Returns when every queued tone has played.
  virtual void WaitForTones() = 0;
};

// The console's own player, for a platform that can sound one tone at a time
// (Platform::StartTone and StopTone): a thread of its own times each tone.
TonePlayer& ThreadedTonePlayer();

namespace detail {
// The speaker of the run now going (session.cpp takes it from the platform
// at the start), or none.
TonePlayer* RunSpeaker();
}  // namespace detail

}  // namespace pairohm
