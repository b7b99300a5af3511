// Turns the bytes a terminal sends into PC key values.
//
// A pure function of bytes and time: no terminal is needed to test it. Bytes
// are fed as they are read; a sequence cut across reads is held until it is
// complete or its deadline passes (a lone ESC is the ESC key after its
// timeout, 50 ms unless the user asks otherwise; a begun "ESC [" or "ESC O"
// sequence gets several hundred ms, so that one split over a slow link is not
// misread, counted from its ESC however its bytes trickle in). An unknown or
// cut-off sequence is swallowed whole, never delivered as stray characters;
// so is a control string (OSC, DCS, APC, PM, SOS) up to its terminator, or,
// unterminated, until no byte of it has come for the ESC timeout.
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

  // ESC ends the program at every prompt, so a lone ESC must act at once; a
  // terminal writes a whole sequence in one go, so 50 ms tells them apart
  // on a direct line.
  static constexpr std::chrono::milliseconds kDefaultEscTimeout{50};

  // `escTimeout`: how long a lone ESC waits for the rest of a sequence
  // before it is the ESC key (at most 10 s).
  explicit KeyDecoder(std::chrono::milliseconds escTimeout = kDefaultEscTimeout);

  // The ESC timeout an ESCDELAY setting asks for (milliseconds, as ncurses
  // programs take it, at most 10 s); the default when it is unset or not a
  // number.
  static std::chrono::milliseconds EscTimeoutFrom(const char* escDelay);

  // Takes the bytes read at `now`; appends every complete key to `keys`.
  void Feed(std::string_view bytes, Clock::time_point now, std::vector<KeyValue>& keys);

  // When the bytes held must be resolved; nullopt when nothing is held.
  std::optional<Clock::time_point> Deadline() const;

  // Resolves what is held once its deadline has passed.
  void Expire(Clock::time_point now, std::vector<KeyValue>& keys);

 private:
  std::chrono::milliseconds escTimeout_;
  std::chrono::milliseconds sequenceTimeout_;
  // What is being dropped as it comes: the parameters of an over-long
  // sequence, up to its final byte, or a control string, up to its
  // terminator.
  enum class Skipping : unsigned char { kNothing, kParameters, kString };

  std::size_t SkipString(std::string_view pending, std::size_t at);
  std::size_t SkipParameters(std::string_view pending, std::size_t at);

  // The front of a key not yet complete: an ESC, a begun sequence or a
  // multibyte character (while a string is skipped, an ESC that may begin
  // its terminator). Never more than one such unit, so it stays short.
  std::string held_;
  // When the unit held, or the over-long sequence skipped, began; while a
  // string is skipped, when its last byte came.
  Clock::time_point heldSince_{};
  Skipping skipping_ = Skipping::kNothing;
};

}  // namespace pairohm
