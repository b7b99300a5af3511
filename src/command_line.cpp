#include "command_line.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace pairohm {

namespace {

// ASCII only, so that it reads the same in any locale and through any pager.
constexpr std::string_view kUsage = R"(Usage: pairohm [--help | --version]

Lists every pair of standard resistor values that, in parallel or in series,
gives a resistance inside a tolerance window, page by page, with how far the
pair can stray when both parts sit at the ends of their tolerances. The
standard values are 15 per decade (the E12 series plus 3.6, 5.1 and 6.2),
from 0.1 ohms to 8.2 megohms.

Asked on the screen, each until it is in its range:
  resistance               0.5 to 16400000 ohms
  tolerance of the window  0.1 to 5 %
  tolerance of each part   0.25 to 5 %

Keys:
  any key                  leave the title screen
  digits . E Enter         type a value; Backspace or Left erases a character,
                           ESC the whole line
  SPACE                    go on at a "Press spacebar" bar
  ESC                      at a "Press spacebar" bar: clear the screen and end
  F10                      with or without Shift, Ctrl or Alt, at any time
                           after the title screen: clear the screen and end
  Ctrl+C                   end, leaving the screen as it is

Standard input and output must be a terminal: UTF-8, at least 80 columns and
24 rows, one that understands xterm sequences (not TERM=dumb). ESCDELAY sets
how many milliseconds a lone ESC is waited on before it counts as the key.

Options:
  -h, --help               show this help and exit
      --version            show the version and exit

More in the manual page: man pairohm
)";

constexpr std::string_view kVersion = "pairohm " PAIROHM_VERSION "\n";

// An argument as it may be shown on a terminal: control bytes (an escape
// sequence passed as an argument, say) are written as \xNN, so that the
// message cannot change the screen.
std::string Printable(std::string_view argument) {
  std::string shown;
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += c;
    }
  }
  return shown;
}

// A write that fails (a full disk, a closed output) is an error like any other.
int Print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fputs("pairohm: cannot write to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const argv[]) {
  bool help = false;
  bool version = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else {
      std::fprintf(stderr, "pairohm: unknown argument '%s'; see pairohm --help\n", Printable(argument).c_str());
      return 2;
    }
  }
  if (help) return Print(kUsage);
  if (version) return Print(kVersion);
  return std::nullopt;
}

}  // namespace pairohm
