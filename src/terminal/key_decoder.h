// Turns the bytes a terminal sends into PC key values.
//
// A pure function of bytes and time: no terminal is needed to test it. Bytes
// are fed as they are read; a sequence cut across reads is held until it is
// complete or its deadline passes (a lone ESC is the ESC key after about
// 50 ms; a begun "ESC [" or "ESC O" sequence gets several hundred ms, so that
// one split over a slow link is not misread). An unknown or cut-off sequence
// is swallowed whole, never delivered as stray characters.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace pairohm {

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes the bytes read at `now`; appends every complete key to `keys`.
  void Feed(std::string_view bytes, Clock::time_point now, std::vector<KeyValue>& keys);

  // When the bytes held must be resolved; nullopt when nothing is held.
  std::optional<Clock::time_point> Deadline() const;

  // Resolves what is held once its deadline has passed.
  void Expire(Clock::time_point now, std::vector<KeyValue>& keys);

 private:
  // The front of a key not yet complete: an ESC, a begun sequence or a
  // multibyte character. Never more than one such unit, so it stays short.
  std::string held_;
  // When the unit held began; while skipping, when the last byte was skipped.
  Clock::time_point heldSince_{};
  // An over-long sequence is being dropped up to its final byte.
  bool skippingSequence_ = false;
};

}  // namespace pairohm
