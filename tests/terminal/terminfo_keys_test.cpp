// Every key string that terminfo describes for the terminals the program is
// used in, decoded: each gives the PC key its capability's name says (the
// numbering of kf13 and up is the terminal family's, see
// support/terminfo_keys.h), or what the list of strings deliberately read
// otherwise says, with its reason.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/keys.h"
#include "support/terminfo_keys.h"
#include "terminal/key_decoder.h"

namespace pairohm::testing_support {
namespace {

// The keys of bytes read at once, with every deadline let pass.
std::vector<KeyValue> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<KeyValue> keys;
  decoder.Feed(bytes, KeyDecoder::Clock::time_point{} + std::chrono::hours(1), keys);
  if (const auto deadline = decoder.Deadline()) decoder.Expire(*deadline, keys);
  return keys;
}

void CheckTerminals(const std::vector<TerminfoTerminal>& terminals) {
  for (const TerminfoTerminal& terminal : terminals) {
    std::vector<TerminfoKey> keys;
    try {
      keys = TerminfoKeysOf(terminal);
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    int notFollowed = 0;
    for (const TerminfoKey& key : keys) {
      const std::vector<KeyValue> expected =
          key.decoded ? std::vector<KeyValue>{*key.decoded} : std::vector<KeyValue>{};
      EXPECT_EQ(ShowKeys(Decode(key.bytes)), ShowKeys(expected))
          << key.terminal << " " << key.capability << " = " << ShowBytes(key.bytes)
          << (key.unsupported.empty() ? "" : " (read otherwise on purpose: " + key.unsupported + ")");
      if (!key.unsupported.empty()) ++notFollowed;
    }
    std::cout << "  " << terminal.name << ": " << keys.size() << " key strings, " << notFollowed
              << " read otherwise on purpose\n";
  }
}

TEST(TerminfoKeys, TheTerminalsInUseGiveThePcKeysTheirNamesSay) { CheckTerminals(kTerminalsInUse); }

// vt100's F5-F10, mach's and sun's own forms: each as its reason says.
TEST(TerminfoKeys, TheTerminalsNotFollowedGiveWhatTheirReasonsSay) { CheckTerminals(kTerminalsNotFollowed); }

TEST(TerminfoKeys, EscapesAreResolvedAsTerminfoWritesThem) {
  EXPECT_EQ(TerminfoUnescape(R"(\E[21~)"), "\x1b[21~");
  EXPECT_EQ(TerminfoUnescape(R"(^?^H^[)"), "\x7f\b\x1b");
  EXPECT_EQ(TerminfoUnescape(R"(\E[3\^\,\\\:\072\0)"), "\x1b[3^,\\::\x80");
  EXPECT_EQ(TerminfoUnescape(R"(\r\n\l\t\b\f\s\e)"), "\r\n\n\t\b\f \x1b");
}

}  // namespace
}  // namespace pairohm::testing_support
