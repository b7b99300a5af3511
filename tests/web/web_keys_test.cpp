// The page's keys as the program takes them (web_keys.cpp, which builds
// natively too): which keys stay the browser's, the break key, AltGr, a
// pasted Windows line end, the full queue. The PC values themselves are the
// key table's, tested in tests/console/pc_keys_test.cpp.
#include "web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"

namespace pairohm {
namespace {

// Bits of one mask, joined with |, so the AltGr row passes kCtrl | kAlt, which is 6.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;
using Result = BrowserKeyResult;

struct Case {
  const char* what;
  std::vector<BrowserKey> keys;
  // Earlier results go unchecked; a row shows what its earlier keys did only through the queue.
  Result last;                   // what the last of them gives
  std::vector<KeyValue> queued;  // every key the program then has
};

// Taking unsigned char lets a row write C(254) as it stands, even where plain char is signed and
// stops at 127.
KeyValue C(unsigned char code) { return CharKey(code); }
KeyValue X(int scanCode) { return ExtendedKey(scanCode); }

// kNoted does not promise a queued key: the break rows expect it with an empty queue. Rows with
// several keys test what is remembered between calls. "1", "\r", "\n", "2" must give three values,
// as the line feed merges into the 13 before it, while "\r", Enter, "\n" must give 13 three times,
// because the Enter in between ends the pairing.
const Case kCases[] = {
    {"F10 with Meta is still F10", {{"F10", "F10", kMeta}}, Result::kNoted, {X(68)}},
    {"Ctrl+Left", {{"ArrowLeft", "ArrowLeft", kCtrl}}, Result::kNoted, {X(115)}},
    {"Alt+Left", {{"ArrowLeft", "ArrowLeft", kAlt}}, Result::kNoted, {X(155)}},
    {"Shift+Tab", {{"Tab", "Tab", kShift}}, Result::kNoted, {X(15)}},
    {"Alt+A", {{"a", "KeyA", kAlt}}, Result::kNoted, {X(30)}},
    {"Shift+1", {{"!", "Digit1", kShift}}, Result::kNoted, {C('!')}},
    {"AltGr+Q on a German layout", {{"@", "KeyQ", kCtrl | kAlt}}, Result::kNoted, {C('@')}},
    {"Ctrl+V pastes", {{"v", "KeyV", kCtrl}}, Result::kBrowsers, {}},
    {"Meta+A", {{"a", "KeyA", kMeta}}, Result::kBrowsers, {}},
    {"Meta+Left", {{"ArrowLeft", "ArrowLeft", kMeta}}, Result::kBrowsers, {}},
    {"Shift alone", {{"Shift", "ShiftLeft", kShift}}, Result::kBrowsers, {}},
    {"a dead key", {{"Dead", "Quote", 0}}, Result::kBrowsers, {}},
    {"Ctrl+C with text selected copies", {{"c", "KeyC", kCtrl, true}}, Result::kBrowsers, {}},
    {"Ctrl+C is the break key", {{"c", "KeyC", kCtrl}}, Result::kNoted, {}},
    {"Ctrl+Pause is the break key", {{"Pause", "Pause", kCtrl}}, Result::kNoted, {}},
    {"Ctrl+Break as Cancel", {{"Cancel", "Pause", kCtrl}}, Result::kNoted, {}},
    {"Ctrl+Shift+Pause is no break", {{"Pause", "Pause", kCtrl | kShift}}, Result::kBrowsers, {}},
    {"typed: a minus sign stands as the block", {{"\u2212", ""}, {"5", ""}}, Result::kNoted, {C(254), C('5')}},
    {"typed: a Windows line end is one Enter",
     {{"1", ""}, {"\r", ""}, {"\n", ""}, {"2", ""}},
     Result::kNoted,
     {C('1'), C(13), C('2')}},
    {"typed: two line feeds are two", {{"\n", ""}, {"\n", ""}}, Result::kNoted, {C(13), C(13)}},
    {"a key after a typed return keeps its line feed",
     {{"\r", ""}, {"Enter", "Enter"}, {"\n", ""}},
     Result::kNoted,
     {C(13), C(13), C(13)}},
};

TEST(WebKeys, EachKeyIsTheProgramsOrTheBrowsers) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The keyboard is shared by all rows, so each starts from a reset one.
    ResetKeyboard();
    Result last = Result::kBrowsers;
    for (const BrowserKey& key : c.keys) last = NoteBrowserKey(key);
    EXPECT_EQ(last, c.last);
    // Draining until nothing waits makes a surplus key fail the comparison just as a missing or
    // misplaced one does.
    std::vector<KeyValue> queued;
    while (KeyWaiting()) queued.push_back(PollKey());
    EXPECT_EQ(queued, c.queued);
  }
  ResetKeyboard();
}

TEST(WebKeys, AKeyBeyondTheFullQueueIsDropped) {
  ResetKeyboard();
  // Nothing is polled here, so exactly kKeyQueueLength keys must fit: a smaller queue fails in
  // this loop, a larger one at the next check.
  for (std::size_t i = 0; i < kKeyQueueLength; ++i) ASSERT_EQ(NoteBrowserKey({"1", ""}), Result::kNoted);
  EXPECT_EQ(NoteBrowserKey({"1", ""}), Result::kDropped);
  // A named key must be refused like a typed character.
  EXPECT_EQ(NoteBrowserKey({"F1", "F1"}), Result::kDropped);
  // Leaves no full queue behind for a later test in the same process.
  ResetKeyboard();
}

}  // namespace
}  // namespace pairohm
