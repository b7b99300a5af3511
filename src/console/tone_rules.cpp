// What every tone player shares: Beep and WaitForTones, which hand the
// tones to the speaker of the run's platform, the range of Beep's arguments
// and a tone's length (console/tone.cpp plays tones on a thread, the web page
// on its audio clock).
#include <cmath>

#include "console/tone.h"

namespace pairohm {

double ToneSeconds(double duration) {
  double thirtySeconds = std::round(duration * 32.0);
  if (thirtySeconds < 1.0) thirtySeconds = 1.0;
  return thirtySeconds / 32.0 * kClockTickSeconds;
}

namespace {

// Fatal error 5 unless Beep's arguments are in range.
void CheckToneArguments(double frequency, double duration, CodePlace where) {
  if (!(duration >= 0.0 && duration <= 67108864.0)) FatalError(5, where);
  if (!(frequency >= 37.0 && frequency <= 32767.0)) FatalError(5, where);
}

}  // namespace

void Beep(double frequency, double duration, CodePlace where) {
  CheckToneArguments(frequency, duration, where);
  TonePlayer* speaker = detail::RunSpeaker();
  if (speaker == nullptr) return;
  if (duration == 0.0) {
    speaker->Silence();
    return;
  }
  speaker->Queue(static_cast<int>(frequency), duration, ToneSeconds(duration));
}

void WaitForTones() {
  if (TonePlayer* speaker = detail::RunSpeaker()) speaker->WaitForTones();
}

}  // namespace pairohm
