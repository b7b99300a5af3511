// The key decoder on any bytes: it must end, deliver only well-formed key
// values, hold nothing once every deadline has passed, and not depend on how
// bytes read at one instant were split into reads. And on keys as terminals
// send them (the tests' table of encodings, and every string terminfo
// describes for the terminals in use, read with infocmp when the target
// starts): any run of them, cut anywhere, must give exactly their keys.
//
// Input: a stream of reads, each a control byte (low 3 bits: read length
// 1-8; the rest: milliseconds since the previous read, in steps of 5)
// followed by that many bytes. The same input read three bytes at a time
// picks encodings from the table (two bytes) and where to cut each (one).
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/key_encodings.h"
#include "support/terminfo_keys.h"
#include "terminal/key_decoder.h"

namespace {

using pairohm::KeyDecoder;
using pairohm::KeyValue;

// A character key (one byte, not 0) or a key without one (0 and a code).
void CheckKeyValues(const std::vector<KeyValue>& keys) {
  for (const auto& key : keys) {
    const bool character = key.size() == 1 && key[0] != '\0';
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (!character && !extended) std::abort();
  }
}

// Reads at one instant: the way they are split must not matter, whether a
// byte a read or in the reads the input's control bytes make.
void CheckSplitDoesNotMatter(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto now = KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  KeyDecoder whole;
  std::vector<KeyValue> wholeKeys;
  whole.Feed(bytes, now, wholeKeys);
  KeyDecoder split;
  std::vector<KeyValue> splitKeys;
  for (const char c : bytes) split.Feed(std::string_view(&c, 1), now, splitKeys);
  if (wholeKeys != splitKeys || whole.Deadline() != split.Deadline()) std::abort();
  KeyDecoder cut;
  std::vector<KeyValue> cutKeys;
  for (std::size_t at = 0; at < size;) {
    const std::size_t length = std::min<std::size_t>((data[at] & 7) + 1, size - at);
    cut.Feed(bytes.substr(at, length), now, cutKeys);
    at += length;
  }
  if (wholeKeys != cutKeys || whole.Deadline() != cut.Deadline()) std::abort();
}

// The tests' table and terminfo's strings, each with the key it must give.
std::vector<pairohm::testing_support::KeyEncoding> Encodings() {
  std::vector<pairohm::testing_support::KeyEncoding> all = pairohm::testing_support::TerminalKeyEncodings();
  for (auto& encoding : pairohm::testing_support::TerminfoKeyEncodings()) all.push_back(std::move(encoding));
  return all;
}

const std::vector<pairohm::testing_support::KeyEncoding>& Table() {
  static const std::vector<pairohm::testing_support::KeyEncoding> table = Encodings();
  return table;
}

// Encodings from the table one after the other, each cut where the input
// says, read at one instant: exactly their keys, and nothing held.
void CheckTableEncodings(const std::uint8_t* data, std::size_t size) {
  const auto& table = Table();
  const auto now = KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  KeyDecoder decoder;
  std::vector<KeyValue> keys, expected;
  std::string pending;  // the bytes after the last cut
  for (std::size_t at = 0; at + 3 <= size; at += 3) {
    const auto& entry = table[(data[at] | data[at + 1] << 8) % table.size()];
    const std::size_t cutAt = data[at + 2] % (entry.bytes.size() + 1);
    pending += entry.bytes.substr(0, cutAt);
    decoder.Feed(pending, now, keys);
    pending = entry.bytes.substr(cutAt);
    expected.push_back(entry.key);
  }
  decoder.Feed(pending, now, keys);
  if (keys != expected || decoder.Deadline()) std::abort();
}

void CheckTimedReads(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  auto now = KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  std::vector<KeyValue> keys;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t control = data[at++];
    const std::size_t length = std::min<std::size_t>((control & 7) + 1, size - at);
    now += std::chrono::milliseconds(5 * (control >> 3));
    if (const auto deadline = decoder.Deadline(); deadline && *deadline <= now) decoder.Expire(now, keys);
    decoder.Feed({reinterpret_cast<const char*>(data + at), length}, now, keys);
    at += length;
    CheckKeyValues(keys);
    keys.clear();
  }
  decoder.Expire(now + std::chrono::hours(1), keys);
  CheckKeyValues(keys);
  // Only ESC presses are left to deliver when time runs out.
  for (const auto& key : keys) {
    if (key != pairohm::CharKey(27)) std::abort();
  }
  if (decoder.Deadline()) std::abort();
}

}  // namespace

// infocmp runs before the first input: a machine without the entries stops
// here, saying which.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)Table();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckSplitDoesNotMatter(data, size);
  CheckTimedReads(data, size);
  CheckTableEncodings(data, size);
  return 0;
}
