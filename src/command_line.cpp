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
#include "console/numbers/line_input.h"
#include "flow/printout.h"
#include "flow/value_entry.h"
#include "search/program_data.h"

namespace pairohm {

namespace {

// ASCII only, so that it reads the same in any locale and through any pager.
// The values' ranges between the two halves are the prompts' own (Usage()).
constexpr std::string_view kUsageBeforeRanges = R"(Usage: pairohm [--help | --version]
       pairohm --print | --csv [--] R T T1 T2
       pairohm --print | --csv < FILE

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
a number and nothing else: 4.7k is refused rather than taken as 4.7, and so
is a value longer than the 255 characters the screen's line holds.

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
      --csv                the same as CSV (RFC 4180, lines ending in CR LF),
                           a header line, then one line per pair:
                           mode,first_ohms,second_ohms,combination_ohms,
                           min_percent,nominal_percent,max_percent
      --                   what follows are values, even if they begin
                           with a dash

Many requests in one run: without values, --print and --csv read requests
from standard input, one a line, R T T1 T2 separated by blanks or commas;
blank lines and lines starting with # are skipped. --csv writes one header
line, and every pair's line begins with its request's four values as given:
required_ohms,window_percent,first_tolerance_percent,
second_tolerance_percent. --print writes each request's text, with a blank
line between requests. A line that is not a request is told on standard
error with its line number and skipped; the others are answered.

Examples:
  pairohm --csv < parts.txt > pairs.csv     a file of requests, one table for
                                            a spreadsheet
  pairohm --csv 1234 1 1 1 | tr -d '\r' | awk -F, 'NR > 1 { print $2, $3 }'
                                            awk wants the CR of CR LF gone

Exit status: 0 done; 1 the input could not be read, the output could not be
written, memory ran out, or no terminal; 2 a bad argument or value, or a line
of standard input that was not a request (the others are answered).

More in the manual page: man pairohm
)";

constexpr std::string_view kValuesUsage = "usage: pairohm --print|--csv [--] R T T1 T2";
// The values by the names that the usage gives them, in the order asked.
constexpr std::array<std::string_view, 4> kValueNames = {"R", "T", "T1", "T2"};
constexpr std::array<std::string_view, 4> kValueMeanings = {"resistance", "tolerance of the window", "tolerance of R1",
                                                            "tolerance of R2"};

// As GNU programs give it: the version, the copyright line of LICENSE, the
// licence and what it means.
constexpr std::string_view kVersion = "pairohm " PAIROHM_VERSION "\n" PAIROHM_COPYRIGHT
                                      "\n"
                                      "License MIT: <https://opensource.org/licenses/MIT>.\n"
                                      "This is free software: you are free to change and redistribute it.\n"
                                      "There is NO WARRANTY, to the extent permitted by law.\n";

// --- Messages and output ---------------------------------------------------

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

// A write that fails is an error, told as the filters tell it: a full disk,
// or a reader that has gone (`| head -3`) while SIGPIPE is ignored; where
// SIGPIPE is not ignored, it ends the program quietly before the message.
// Each answer is flushed at once, so that a refusal on standard error comes
// after the answers to the lines before it.
int Print(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "pairohm: write error: %s\n", std::strerror(errno));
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

// --- The values of a request -----------------------------------------------

std::string WrongCount(std::size_t count) { return "four values are needed, R T T1 T2, not " + std::to_string(count); }

// The four values into R, T, T1 and T2, each as its prompt would take it;
// why not, when one is too long, not a number or out of its range.
std::optional<std::string> TakeValues(const std::array<std::string_view, 4>& values) {
  Single* const variables[] = {&R, &T, &T1, &T2};
  for (std::size_t k = 0; k < values.size(); ++k) {
    const ValuePrompt& prompt = kRequestPrompts[k];
    // What the prompt would not take whole is not read here either.
    if (values[k].size() > kLineLength)
      return std::string(kValueNames[k]) + " has " + std::to_string(values[k].size()) + " characters, more than the " +
             std::to_string(kLineLength) + " a prompt takes";
    const std::string named = std::string(kValueNames[k]) + " '" + Printable(values[k]) + "'";
    const std::optional<Single> value = ValueOfText(values[k]);
    if (!value) return named + " is not a number (" + RangeOf(prompt) + ")";
    if (!WithinRange(prompt, *value)) return named + " is out of range, " + RangeOf(prompt);
    *variables[k] = *value;
  }
  return std::nullopt;
}

// --- Requests from standard input ------------------------------------------

constexpr std::string_view kBlanks = " \t\r";  // a CR LF file's CR is a blank
constexpr std::string_view kSeparators = " \t\r,";

// A line of standard input without its line end; false at the end of the
// input or on a read error. A line is as long as it is (as for grep and
// sort): memory that runs out ends the run with its message.
// Byte by byte, so that a NUL is a byte like any other (and makes its value
// no number).
bool ReadLine(std::string& line) {
  line.clear();
  for (int c = std::getc(stdin); c != EOF; c = std::getc(stdin)) {
    if (c == '\n') return true;
    line += static_cast<char>(c);
  }
  return !line.empty() && !std::ferror(stdin);
}

// The values of a line: separated by a comma or by blanks, the blanks
// around a comma belonging to it, so that two commas hold an empty value.
std::vector<std::string_view> ValuesOfLine(std::string_view line) {
  std::vector<std::string_view> values;
  std::size_t at = line.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(kSeparators, at), line.size());
    values.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(kBlanks, end);
    if (at != std::string_view::npos && line[at] == ',') {
      at = line.find_first_not_of(kBlanks, at + 1);
      if (at == std::string_view::npos) values.emplace_back();  // a comma last: an empty value after it
    }
  }
  return values;
}

// Answers every request line of standard input. A line that is not a
// request is told with its number and skipped; the status is 2 at the end if
// any was, 1 at once when the output cannot be written or the input read.
int AnswerLines(PrintFormat format) {
  Printer printer(format, format == PrintFormat::kCsv);
  if (Print(printer.Header()) != 0) return 1;
  int status = 0;
  std::string line;
  for (std::size_t number = 1; ReadLine(line); ++number) {
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos || line[first] == '#') continue;
    const std::vector<std::string_view> values = ValuesOfLine(line);
    std::optional<std::string> refused;
    std::array<std::string_view, 4> given;
    if (values.size() != given.size()) {
      refused = WrongCount(values.size());
    } else {
      std::copy(values.begin(), values.end(), given.begin());
      refused = TakeValues(given);
    }
    if (refused) {
      std::fprintf(stderr, "pairohm: line %zu: %s\n", number, refused->c_str());
      status = 2;
    } else if (Print(printer.BothPasses(given)) != 0) {
      return 1;
    }
  }
  if (std::ferror(stdin)) {
    std::fprintf(stderr, "pairohm: read error: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}

// --- The arguments ---------------------------------------------------------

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

// Values given without --print or --csv: numbers are said to need one, and
// anything else is unknown.
int RefuseValuesWithoutAMode(const std::vector<std::string_view>& values) {
  std::string shown;
  for (const std::string_view value : values) {
    if (!ValueOfText(value)) return Refuse(Unknown(value), "see pairohm --help");
    if (!shown.empty()) shown += ' ';
    shown += Printable(value);
  }
  return Refuse("the values '" + shown + "' need --print or --csv before them", "see pairohm --help");
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const argv[]) {
  const Arguments read = Read(argc, argv);
  if (read.unknown) return Refuse(Unknown(*read.unknown), "see pairohm --help");
  if (read.formats.empty() && !read.values.empty()) return RefuseValuesWithoutAMode(read.values);
  if (read.help) return Print(Usage());
  if (read.version) return Print(kVersion);
  if (read.formats.empty()) return std::nullopt;
  const PrintFormat format = read.formats.front();
  if (std::ranges::count(read.formats, format) != std::ssize(read.formats))
    return Refuse("--print and --csv cannot be given together", kValuesUsage);
  if (read.values.empty()) return AnswerLines(format);
  if (read.values.size() != kValueNames.size()) return Refuse(WrongCount(read.values.size()), kValuesUsage);
  std::array<std::string_view, 4> given;
  std::copy(read.values.begin(), read.values.end(), given.begin());
  if (const std::optional<std::string> refused = TakeValues(given)) return Refuse(*refused, kValuesUsage);
  Printer printer(format, false);
  return Print(printer.Header() + printer.BothPasses());
}

}  // namespace pairohm
