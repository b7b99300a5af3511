// The keys of real terminals as the terminfo database describes them, read
// with `infocmp -1 -x`, each with the PC key its capability's name says:
// kf1-kf63 by the terminal's own numbering, the cursor and editing keys
// (kcub1 ... kcuf1, khome, kend, kich1, kdch1, kpp, knp), kbs, kcbt, and the
// shifted and modified forms of the extended capabilities (kLFT, kRIT, kUP,
// kDN, kHOM, kEND, kIC, kDC, kPRV, kNXT, alone for Shift and with xterm's
// modifier suffix 3-8). A source the key decoder's tables were not taken
// from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "support/key_encodings.h"

namespace pairohm::testing_support {

// How a terminal numbers kf13 and up.
enum class FunctionKeyNumbering {
  // xterm and its kin: twelve keys a modifier, kf13-kf24 Shift with F1-F12,
  // kf25-kf36 Ctrl, kf37-kf48 Ctrl+Shift, kf49-kf60 Alt, kf61-kf63
  // Alt+Shift.
  kXterm,
  // The VT220, rxvt, the Linux console, PuTTY and GNU screen: kf11 and kf12
  // are F11 and F12, kf13-kf20 the VT220's F13-F20, which rxvt and the Linux
  // console send for Shift with F3-F10 (the PC has no F13).
  kVt220,
};

struct TerminfoTerminal {
  const char* name;
  FunctionKeyNumbering numbering;
};

// The terminals the program is used in, and three it deliberately does not
// follow (vt100, mach, sun: see TerminfoKey::unsupported).
extern const std::vector<TerminfoTerminal> kTerminalsInUse;
extern const std::vector<TerminfoTerminal> kTerminalsNotFollowed;

struct TerminfoKey {
  std::string terminal;
  std::string capability;
  std::string bytes;
  // The PC key the name says; nothing when the name says no PC key.
  std::optional<KeyValue> named;
  // Not empty for a string deliberately decoded otherwise: why, and what it
  // gives instead (`decoded`: a key, or nothing).
  std::string unsupported;
  std::optional<KeyValue> decoded;
};

// A capability's value with its escapes resolved (\E, ^X, \r, \072, \, ...).
std::string TerminfoUnescape(const std::string& value);

// Every key capability above of the terminal, from infocmp. Throws
// std::runtime_error when infocmp cannot describe it (ncurses-term and
// foot-terminfo hold most of these entries) or a key capability has no
// expectation here.
std::vector<TerminfoKey> TerminfoKeysOf(const TerminfoTerminal& terminal);

// The strings of the terminals in use that decode to the key their name
// says, as encodings for the key decoder's fuzz target.
std::vector<KeyEncoding> TerminfoKeyEncodings();

}  // namespace pairohm::testing_support
