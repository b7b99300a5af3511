// Every key as the terminals send it (the table in tests/support) gives its
// PC key: the bytes in one read, cut in two at every byte, and one byte a
// read.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/key_encodings.h"
#include "terminal/key_decoder.h"

namespace pairohm {
namespace {

using testing_support::KeyEncoding;
using testing_support::TerminalKeyEncodings;
using Keys = std::vector<KeyValue>;

// The keys the reads give, fed at one instant; nothing may stay held.
Keys Decode(const std::vector<std::string_view>& reads, bool& held) {
  const auto now = KeyDecoder::Clock::time_point{} + std::chrono::hours(1);
  KeyDecoder decoder;
  Keys keys;
  for (std::string_view read : reads) decoder.Feed(read, now, keys);
  held = decoder.Deadline().has_value();
  return keys;
}

std::string Shown(const Keys& keys) {
  std::string shown;
  for (const KeyValue& key : keys) {
    shown += '{';
    for (std::size_t i = 0; i < key.size(); ++i)
      shown += (i ? "," : "") + std::to_string(static_cast<unsigned char>(key[i]));
    shown += '}';
  }
  return shown;
}

TEST(KeyEncodings, EveryTerminalsKeysWholeAndSplitAtEveryByte) {
  const std::vector<KeyEncoding>& table = TerminalKeyEncodings();
  ASSERT_FALSE(table.empty());
  for (const KeyEncoding& entry : table) {
    SCOPED_TRACE(entry.name);
    const std::string_view bytes = entry.bytes;
    const std::string expected = Shown({entry.key});
    bool held = false;
    EXPECT_EQ(Shown(Decode({bytes}, held)), expected) << "whole";
    EXPECT_FALSE(held) << "whole";
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      EXPECT_EQ(Shown(Decode({bytes.substr(0, cut), bytes.substr(cut)}, held)), expected) << "cut after byte " << cut;
      EXPECT_FALSE(held) << "cut after byte " << cut;
    }
    std::vector<std::string_view> oneByteEach;
    for (std::size_t i = 0; i < bytes.size(); ++i) oneByteEach.push_back(bytes.substr(i, 1));
    EXPECT_EQ(Shown(Decode(oneByteEach, held)), expected) << "a byte a read";
    EXPECT_FALSE(held) << "a byte a read";
  }
}

}  // namespace
}  // namespace pairohm
