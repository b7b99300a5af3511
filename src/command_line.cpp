#include "command_line.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "flow/printout.h"
#include "flow/value_entry.h"
#include "search/program_data.h"

namespace pairohm {

namespace {

// ASCII only, so that it reads the same in any locale and through any pager.
// The values' ranges between the two halves are the prompts' own (Usage()).
constexpr std::string_view kUsageBeforeRanges = R"(Usage: pairohm [--help | --version]
       pairohm --print | --csv [--] R T T1 T2

Lists every pair of standard resistor values that, in parallel or in series,
gives a resistance inside a tolerance window, page by page, with how far the
pair can stray when both parts sit at the ends of their tolerances. The
standard values are 15 per decade (the E12 series plus 3.6, 5.1 and 6.2),
from 0.1 ohms to 8.2 megohms.

The four values, asked on the screen (each until it is in its range) or
given after --print or --csv:
)";
constexpr std::string_view kUsageAfterRanges =
    R"(A value is read as the screen reads it (4700, 4.7E3, &H10), but it must be
a number and nothing else: 4.7k is refused rather than taken as 4.7.

Keys:
  any key                  leave the title screen
  digits . E Enter         type a value; Backspace or Left erases a character,
                           ESC the whole line
  SPACE                    go on at a "Press spacebar" bar
  ESC                      at a "Press spacebar" bar: clear the screen and end
  F10                      with or without Shift, Ctrl or Alt, at any time
                           after the title screen: clear the screen and end
  Ctrl+C                   end, leaving the screen as it is

Without --print or --csv, standard input and output must be a terminal:
UTF-8, at least 80 columns and 24 rows, one that understands xterm
sequences (not TERM=dumb). ESCDELAY sets how many milliseconds a lone ESC
is waited on before it counts as the key.

Options:
  -h, --help               show this help and exit
      --version            show the version and exit
      --print              write both passes for R T T1 T2 to standard
                           output as plain UTF-8 text: each pass's header,
                           every result line as the screen shows it, and
                           its end; no terminal needed
      --csv                the same as CSV (RFC 4180), a header line, then
                           one line per pair: mode,first_ohms,second_ohms,
                           combination_ohms,min_percent,nominal_percent,
                           max_percent
      --                   what follows are values, even if they begin
                           with a dash

Exit status: 0 done; 1 the output could not be written, or no terminal;
2 a bad argument or value.

More in the manual page: man pairohm
)";

constexpr std::string_view kValuesUsage = "usage: pairohm --print|--csv [--] R T T1 T2";
// The values by the names that the usage gives them, in the order asked.
constexpr std::array<std::string_view, 4> kValueNames = {"R", "T", "T1", "T2"};
constexpr std::array<std::string_view, 4> kValueMeanings = {"resistance", "tolerance of the window", "tolerance of R1",
                                                            "tolerance of R2"};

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

// A write that fails (a full disk) is an error like any other. A reader
// that has gone (`| head -3`) is not: nobody wants the rest, and the program
// ends quietly, as filters do (by SIGPIPE, or here when that is ignored).
int Print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
  if (errno != EPIPE) std::fprintf(stderr, "pairohm: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// One line on standard error about a bad argument, status 2.
int Refuse(const std::string& why, std::string_view usage) {
  std::fprintf(stderr, "pairohm: %s; %.*s\n", why.c_str(), static_cast<int>(usage.size()), usage.data());
  return 2;
}

// The range a prompt writes in its parentheses, in ASCII: "0.5 to 16400000 ohms".
std::string RangeOf(const ValuePrompt& value) {
  std::string range = Cp437ToUtf8(value.prompt);
  range = range.substr(range.find('(') + 1);
  range.erase(range.find(')'));
  if (const std::size_t ohm = range.find("Ω"); ohm != std::string::npos) range.replace(ohm, strlen("Ω"), "ohms");
  return range;
}

// The usage, each value's line with the range its prompt writes.
std::string Usage() {
  std::string usage(kUsageBeforeRanges);
  for (std::size_t k = 0; k < kRequestPrompts.size(); ++k) {
    std::string line = "  " + std::string(kValueNames[k]);
    line.resize(6, ' ');
    line += kValueMeanings[k];
    line.resize(31, ' ');
    usage += line + RangeOf(kRequestPrompts[k]) + "\n";
  }
  return usage += kUsageAfterRanges;
}

// The four values into R, T, T1 and T2, each as its prompt would take it;
// the status of the refusal when one is not a number or out of its range.
std::optional<int> TakeValues(const std::vector<std::string_view>& values) {
  Single* const variables[] = {&R, &T, &T1, &T2};
  for (std::size_t k = 0; k < values.size(); ++k) {
    const ValuePrompt& prompt = kRequestPrompts[k];
    const std::string named = std::string(kValueNames[k]) + " '" + Printable(values[k]) + "'";
    const std::optional<Single> value = ValueOfText(values[k]);
    if (!value) return Refuse(named + " is not a number (" + RangeOf(prompt) + ")", kValuesUsage);
    if (!WithinRange(prompt, *value)) return Refuse(named + " is out of range, " + RangeOf(prompt), kValuesUsage);
    *variables[k] = *value;
  }
  return std::nullopt;
}

// A dash and a digit or a point is a negative number, a value (as for seq).
bool IsOption(std::string_view argument) {
  return argument.size() > 1 && argument[0] == '-' &&
         !(std::isdigit(static_cast<unsigned char>(argument[1])) || argument[1] == '.');
}

struct Arguments {
  bool help = false;
  bool version = false;
  std::vector<PrintFormat> formats;
  std::vector<std::string_view> values;
  std::optional<std::string_view> unknown;  // the first option not known
};

Arguments Read(int argc, const char* const argv[]) {
  Arguments read;
  bool valuesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (valuesOnly || !IsOption(argument)) {
      read.values.push_back(argument);
    } else if (argument == "--") {
      valuesOnly = true;
    } else if (argument == "--help" || argument == "-h") {
      read.help = true;
    } else if (argument == "--version") {
      read.version = true;
    } else if (argument == "--print") {
      read.formats.push_back(PrintFormat::kText);
    } else if (argument == "--csv") {
      read.formats.push_back(PrintFormat::kCsv);
    } else if (!read.unknown) {
      read.unknown = argument;
    }
  }
  return read;
}

std::string Unknown(std::string_view argument) { return "unknown argument '" + Printable(argument) + "'"; }

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const argv[]) {
  const Arguments read = Read(argc, argv);
  if (read.unknown) return Refuse(Unknown(*read.unknown), "see pairohm --help");
  if (read.formats.empty() && !read.values.empty()) return Refuse(Unknown(read.values.front()), "see pairohm --help");
  if (read.help) return Print(Usage());
  if (read.version) return Print(kVersion);
  if (read.formats.empty()) return std::nullopt;
  const PrintFormat format = read.formats.front();
  if (std::ranges::count(read.formats, format) != std::ssize(read.formats))
    return Refuse("--print and --csv cannot be given together", kValuesUsage);
  if (read.values.size() != kValueNames.size())
    return Refuse("four values are needed, R T T1 T2, not " + std::to_string(read.values.size()), kValuesUsage);
  if (const std::optional<int> refused = TakeValues(read.values)) return refused;
  return Print(PrintBothPasses(format));
}

}  // namespace pairohm
