// What tells terminals apart: rxvt and the cursor colour given back to it.
#include "terminal/terminal_quirks.h"

#include <gtest/gtest.h>

namespace pairohm {
namespace {

// rxvt-unicode ignores OSC 112: the cursor is set to the foreground colour
// that COLORFGBG names, but only from a palette index it really holds.
TEST(UsersCursorColour, Osc112AndTheForegroundThatColorfgbgNames) {
  struct Case {
    const char* colorfgbg;
    const char* expected;
  };
  const Case cases[] = {
      {"0;default;15", "\x1b]112\a\x1b]12;0\a"},   // urxvt's default colours
      {"15;default;0", "\x1b]112\a\x1b]12;15\a"},  // urxvt -fg white -bg black
      {"7;0", "\x1b]112\a\x1b]12;7\a"},
      {"255;0", "\x1b]112\a\x1b]12;255\a"},
      {nullptr, "\x1b]112\a"},
      {"", "\x1b]112\a"},
      {"default;default;0", "\x1b]112\a"},
      {"256;0", "\x1b]112\a"},
      {"-1;0", "\x1b]112\a"},
      {"7x;0", "\x1b]112\a"},
      {"7\a\x1b]2;title;0", "\x1b]112\a"},  // nothing of the variable is written but a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colorfgbg ? c.colorfgbg : "(unset)");
    EXPECT_EQ(UsersCursorColour(c.colorfgbg), c.expected);
  }
}

TEST(IsRxvt, ByTerm) {
  EXPECT_TRUE(IsRxvt("rxvt-unicode-256color"));
  EXPECT_TRUE(IsRxvt("rxvt"));
  EXPECT_FALSE(IsRxvt("xterm-256color"));
  EXPECT_FALSE(IsRxvt(nullptr));
}

}  // namespace
}  // namespace pairohm
