// The real program's command line, run without a terminal (pipes on all
// three sides, as in `pairohm --help | less`) and on a pseudo-terminal that
// must be left exactly as it was.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "flow/driver.h"
#include "scratch.h"
#include "search/program_data.h"
#include "signal_program.h"
#include "support/virtual_terminal.h"

namespace pairohm::e2e {
namespace {

const std::string kProgram = PAIROHM_BINARY;

// --version as GNU programs give it: the version line, LICENSE's copyright
// line, the licence, and what it allows.
std::string ExpectedVersion() {
  std::ifstream license(PAIROHM_LICENSE_FILE);
  std::string copyright;
  while (std::getline(license, copyright) && copyright.rfind("Copyright ", 0) != 0) {
  }
  return "pairohm " PAIROHM_VERSION "\n" + copyright +
         "\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

struct Finished {
  int status = -1;  // the exit status, or -1 when the program did not exit
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Starts the program (or another) with these arguments; standard input, output and error
// are the given descriptors, or pipes where they are -1 (input then reads an
// empty pipe). Output and error are read in full before the status is taken.
Finished Spawn(const std::vector<std::string>& args, int in = -1, int out = -1, int err = -1,
               const std::string& program = kProgram) {
  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  if (in < 0 && pipe(inPipe) == 0) in = inPipe[0];
  if (out < 0 && pipe(outPipe) == 0) out = outPipe[1];
  if (err < 0 && pipe(errPipe) == 0) err = errPipe[1];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  for (const int fd : {inPipe[1], outPipe[0], errPipe[0]})
    if (fd >= 0) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  for (const int fd : {inPipe[0], inPipe[1], outPipe[1], errPipe[1]})
    if (fd >= 0) close(fd);
  Finished run;
  if (outPipe[0] >= 0) run.out = ReadAll(outPipe[0]);
  if (errPipe[0] >= 0) run.err = ReadAll(errPipe[0]);
  for (const int fd : {outPipe[0], errPipe[0]})
    if (fd >= 0) close(fd);
  if (spawned != 0) return run;
  // A program that took the terminal instead of answering would wait for keys
  // for ever: it is stopped after ten seconds and counts as no exit.
  int status = 0;
  pid_t waited = 0;
  for (int tries = 0; tries < 1000 && (waited = waitpid(pid, &status, WNOHANG)) == 0; ++tries) usleep(10'000);
  if (waited == 0) {
    // Only a program that was stopped is waited for: a refused signal would
    // leave it running.
    const ::testing::AssertionResult stopped = SignalProgram(pid, SIGKILL, getpid());
    EXPECT_TRUE(stopped);
    if (stopped) waitpid(pid, &status, 0);
  } else if (waited == pid && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  } else if (waited == pid && WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A refusal: status 2, nothing on standard output, and one line on standard
// error that holds every one of `said` and no escape byte.
void ExpectRefused(const std::vector<std::string>& args, std::initializer_list<std::string> said) {
  const Finished run = Spawn(args);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  for (const std::string& part : said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithoutATerminal) {
  const Finished help = Spawn({"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: pairohm", 0), 0u) << help.out;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"-h"}, help.out},
      {{"--version", "--help"}, help.out},
      {{"--help", "-h"}, help.out},
      {{"--version"}, ExpectedVersion()},
      {{"--version", "--version"}, ExpectedVersion()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
    const Finished run = Spawn(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// The usage is plain ASCII that fits an 80-column terminal or pager, names
// the keys that end and go on, and gives the ranges the value prompts show.
TEST(CommandLine, UsageFitsEightyColumnsAndGivesThePromptsRanges) {
  const std::string usage = Spawn({"--help"}).out;
  for (const std::string& line : Lines(usage)) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7f; })) << line;
  }
  for (const char* word : {"F10", "ESC", "SPACE", "Ctrl+C", "Enter", "Backspace", "80 columns", "24 rows", "UTF-8",
                           "ESCDELAY", "TERM=dumb", "--version", "--print", "--csv", "Exit status", "standard input",
                           "< parts.txt", "tr -d '\\r'", "CR LF"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;

  // The four prompts as the program draws them, through to the last one.
  VirtualTerminal vt;
  vt.Press(CharKey(' ')).Press(CharKey(' ')).Type("1234\r1\r1\r");
  ResetProgramData();
  ASSERT_EQ(vt.Run([] { RunProgram(); }), VirtualTerminal::Outcome::kWaitingForInput);
  for (const int row : {10, 12, 14, 16}) {
    const std::string prompt = TrimmedRow(vt.Screen(), row);
    const std::size_t open = prompt.find('('), close = prompt.find(')');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << prompt;
    std::string range = prompt.substr(open + 1, close - open - 1);  // "0.5 to 16400000 Ω"
    if (const std::size_t ohm = range.find("Ω"); ohm != std::string::npos) range.replace(ohm, strlen("Ω"), "ohms");
    EXPECT_NE(usage.find(range), std::string::npos) << "row " << row << ": " << range;
  }
}

// Anything else is refused on standard error with one line that names it
// and points to --help, exit status 2, and nothing on standard output. Bytes
// that a terminal would act on are shown, not sent.
TEST(CommandLine, AnyOtherArgumentIsRefusedWithOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // how the refused argument appears in the message
  };
  const Case cases[] = {
      {{"--bogus"}, "'--bogus'"},
      {{"resistor"}, "'resistor'"},
      {{"-"}, "'-'"},
      {{""}, "''"},
      {{"--HELP"}, "'--HELP'"},
      {{"-hv"}, "'-hv'"},
      {{"--help=yes"}, "'--help=yes'"},
      {{"--help", "--bogus"}, "'--bogus'"},
      {{"--version", "x"}, "'x'"},
      {{"1234", "x", "1", "1"}, "'x'"},  // not all of them numbers: not values
      {{"--", "--print"}, "'--print'"},
      {{"\x1b[2J\x1b[31mred\a"}, "'\\x1b[2J\\x1b[31mred\\x07'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectRefused(c.args, {c.named, "pairohm --help"});
  }
  // Values without --print or --csv are told that they need one.
  ExpectRefused({"1234", "1", "1", "1"}, {"'1234 1 1 1' need --print or --csv", "pairohm --help"});
  ExpectRefused({"--", "-5"}, {"'-5' need --print or --csv"});
}

// `pairohm --help > /dev/full`: the lost usage is an error, not a success.
TEST(CommandLine, AnOutputThatCannotBeWrittenIsAnError) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  for (const char* arg : {"--help", "--version"}) {
    SCOPED_TRACE(arg);
    const Finished run = Spawn({arg}, -1, full);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pairohm: write error: " + std::string(strerror(ENOSPC)) + "\n");
  }
  close(full);
}

// On a real terminal the answers are plain lines: the modes stay as they
// were and not one control sequence arrives.
TEST(CommandLine, OnATerminalTheModesAndScreenAreLeftAlone) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--help"}, {"--version"}, {"--print", "1234", "1", "1", "1"}}) {
    SCOPED_TRACE(args.front());
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{}, after{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    const Finished run = Spawn(args, slave, slave, slave);
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    close(slave);
    const std::string shown = ReadAll(master);  // ends with EIO once the slave is closed
    close(master);
    EXPECT_EQ(run.status, args.front() == "--bogus" ? 2 : 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\a'), std::string::npos) << shown;
  }
}

// --print and --csv need no terminal: all three descriptors are pipes. The
// worked example's pairs, as the CSV carries them.
const std::string kWorkedExampleCsv =
    "mode,first_ohms,second_ohms,combination_ohms,min_percent,nominal_percent,max_percent\r\n"
    "parallel,1500,6800,1228.92,-1.41,-0.41,+0.58\r\n"
    "parallel,1800,3900,1231.58,-1.19,-0.20,+0.80\r\n"
    "serial,620,620,1240.00,-0.52,+0.49,+1.49\r\n"
    "serial,680,560,1240.00,-0.52,+0.49,+1.49\r\n"
    "serial,1200,22,1222.00,-1.96,-0.97,+0.02\r\n"
    "serial,1200,27,1227.00,-1.56,-0.57,+0.43\r\n"
    "serial,1200,33,1233.00,-1.08,-0.08,+0.92\r\n"
    "serial,1200,36,1236.00,-0.84,+0.16,+1.16\r\n"
    "serial,1200,39,1239.00,-0.60,+0.41,+1.41\r\n";

TEST(PrintAndCsv, TheWorkedExampleWithoutATerminalHoweverTheValuesAreSpelt) {
  const Finished csv = Spawn({"--csv", "1234", "1", "1", "1"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.err, "");
  EXPECT_EQ(csv.out, kWorkedExampleCsv);

  const Finished print = Spawn({"--print", "1234", "1", "1", "1"});
  EXPECT_EQ(print.status, 0);
  EXPECT_EQ(print.err, "");
  const std::vector<std::string> lines = Lines(print.out);
  ASSERT_EQ(lines.size(), 24u) << print.out;
  EXPECT_EQ(lines[1], "Required Ω =     1234.00 Ω ;  1.00 %   (From      1221.66 Ω  to      1246.34 Ω)");
  EXPECT_EQ(lines[7], "  1.5 K   //     6.8 K              1228.92 Ω            -1.41   -0.41   +0.58");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[14], "Resistor1      Resister2       Serial combination             Tolerance (%)");
  EXPECT_EQ(lines[21], "  1.2 K    +    33.0 Ω              1233.00 Ω            -1.08   -0.08   +0.92");
  for (const char control : {'\x1b', '\a', '\r'}) EXPECT_EQ(print.out.find(control), std::string::npos);

  // The same request, its values spelt otherwise, behind "--", the options last.
  const std::vector<std::string> spellings[] = {
      {"--print", "--", "1234", "1", "1", "1"},
      {"--print", "1.234E3", "&H1", "1D0", " 1 "},
      {"1234", "1", "1", "1", "--print"},
      {"--print", "--print", "1234", "1", "1", "1"},
  };
  for (const std::vector<std::string>& args : spellings) {
    SCOPED_TRACE(args[1]);
    const Finished run = Spawn(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, print.out);
  }
  EXPECT_EQ(Spawn({"--csv", "--", "1234", "1", "1", "1"}).out, kWorkedExampleCsv);
}

// A bad value or a wrong count: one line on standard error that names the
// value, its prompt's range and the usage; nothing on standard output;
// status 2. Each range's own bounds are accepted.
TEST(PrintAndCsv, ABadValueIsRefusedWithItsRangeAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string named, range;
  };
  const std::string ohms = "0.5 to 16400000 ohms", window = "0.1 to 5 %", part = "0.25 to 5 %";
  const Case cases[] = {
      {{"--print", "0.49", "1", "1", "1"}, "R '0.49'", ohms},
      {{"--csv", "16400001", "1", "1", "1"}, "R '16400001'", ohms},
      {{"--print", "1E39", "1", "1", "1"}, "R '1E39' is out of range", ohms},
      // Past the reading's limits: the prompt stores 2^127 and 0.
      {{"--print", "1E5000", "1", "1", "1"}, "R '1E5000' is out of range", ohms},
      {{"--print", "1E-5000", "1", "1", "1"}, "R '1E-5000' is out of range", ohms},
      {{"--print", "1234", "1", "1", "&HFFFFFFFFFFFFFFFFF"}, "T2 '&HFFFFFFFFFFFFFFFFF' is out of range", part},
      {{"--print", "&H", "1", "1", "1"}, "R '&H' is not a number", ohms},
      {{"--print", "--", "-1234", "1", "1", "1"}, "R '-1234'", ohms},
      {{"--print", "-1234", "1", "1", "1"}, "R '-1234'", ohms},
      {{"--print", "4.7k", "1", "1", "1"}, "R '4.7k'", ohms},
      {{"--print", "", "1", "1", "1"}, "R ''", ohms},
      {{"--print", "1234", "0.09", "1", "1"}, "T '0.09'", window},
      {{"--csv", "1234", "5.01", "1", "1"}, "T '5.01'", window},
      {{"--print", "1234", "1,5", "1", "1"}, "T '1,5'", window},
      {{"--print", "1234", "1", "0.24", "1"}, "T1 '0.24'", part},
      {{"--print", "1234", "1", "1", "5.01"}, "T2 '5.01'", part},
      {{"--csv", "1234", "1", "1", "abc"}, "T2 'abc'", part},
      {{"--csv", "1234", "1", "1", "\x1b[31m"}, "T2 '\\x1b[31m'", part},
      {{"--print", "1234", "1", "1"}, "four values", "R T T1 T2"},
      {{"--csv", "1234", "1", "1", "1", "1"}, "four values", "R T T1 T2"},
      {{"--print", "--csv", "1234", "1", "1", "1"}, "--print and --csv", "R T T1 T2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ExpectRefused(c.args, {c.named, c.range, "usage: pairohm --print|--csv [--] R T T1 T2"});
  }
  // The prompt keeps the first 255 characters of a line: 252 zeros and 1000
  // would be 100 there.
  const std::string zeros251(251, '0');
  ExpectRefused({"--csv", zeros251 + "01000", "1", "1", "1"},
                {"R has 256 characters, more than the 255 a prompt takes", "usage: pairohm"});
  ExpectRefused({"--csv", "1234", "1", "1", std::string("1").append(255, ' ')}, {"T2 has 256 characters"});
  for (const std::vector<std::string>& bounds : {std::vector<std::string>{"--csv", "0.5", "0.1", "0.25", "0.25"},
                                                 {"--csv", "16400000", "5", "5", "5"},
                                                 {"--csv", zeros251 + "1234", "1", "1", "1"}}) {
    SCOPED_TRACE(bounds[1]);
    const Finished run = Spawn(bounds);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("mode,first_ohms", 0), 0u);
  }
}

// `> /dev/full`: a message and status 1. A reader that has gone (`| head
// -3`): SIGPIPE ends the program quietly, or, where it is ignored (`trap ''
// PIPE`), the write fails with EPIPE, which is told as any write error.
TEST(PrintAndCsv, AnOutputThatCannotBeWrittenIsAnErrorUnlessSigpipeEndsIt) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  for (const char* mode : {"--print", "--csv"}) {
    SCOPED_TRACE(mode);
    const Finished run = Spawn({mode, "1234", "1", "1", "1"}, -1, full);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pairohm: write error: " + std::string(strerror(ENOSPC)) + "\n");
  }
  close(full);

  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
    int closedPipe[2];
    ASSERT_EQ(pipe(closedPipe), 0);
    close(closedPipe[0]);
    // An ignored signal stays ignored across exec.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, ignored ? &ignore : nullptr, &before);
    const Finished run = Spawn({"--print", "1000", "5", "1", "1"}, -1, closedPipe[1]);
    sigaction(SIGPIPE, &before, nullptr);
    close(closedPipe[1]);
    if (ignored) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "pairohm: write error: " + std::string(strerror(EPIPE)) + "\n");
    } else {
      EXPECT_EQ(run.signal, SIGPIPE);
      EXPECT_EQ(run.err, "");
    }
  }

  const Finished head = Spawn({"-c", "'" + kProgram + "' --print 1000 5 1 1 | head -3"}, -1, -1, -1, "/bin/sh");
  EXPECT_EQ(head.status, 0);
  EXPECT_EQ(head.err, "");
  EXPECT_EQ(Lines(head.out).size(), 3u);
}

// Runs the program with `input` on its standard input, from a file.
Finished SpawnWithInput(const std::vector<std::string>& args, const std::string& input, int out = -1) {
  FILE* file = std::tmpfile();
  if (file == nullptr) {
    ADD_FAILURE() << "no temporary file: " << strerror(errno);
    return {};
  }
  std::fwrite(input.data(), 1, input.size(), file);
  std::fflush(file);
  lseek(fileno(file), 0, SEEK_SET);
  Finished run = Spawn(args, fileno(file), out);
  std::fclose(file);
  return run;
}

// The CSV lines of a single request (`--csv R T T1 T2`) without the header,
// each led by the request's values as given.
std::string PairLinesOf(const std::vector<std::string>& values) {
  std::vector<std::string> args{"--csv"};
  args.insert(args.end(), values.begin(), values.end());
  const Finished alone = Spawn(args);
  EXPECT_EQ(alone.status, 0) << alone.err;
  std::string lead;
  for (const std::string& value : values) lead += value + ',';
  std::string lines;
  for (const std::string& line : Lines(alone.out.substr(alone.out.find('\n') + 1))) lines += lead + line + '\n';
  return lines;
}

const std::string kBatchCsvHeader =
    "required_ohms,window_percent,first_tolerance_percent,second_tolerance_percent,"
    "mode,first_ohms,second_ohms,combination_ohms,min_percent,nominal_percent,max_percent\r\n";

// Without values, requests are read from standard input, one a line: the
// CSV has one header and every pair's line begins with its request's values
// as given; a line that is not a request is told with its number, and the
// others are still answered.
TEST(ManyRequests, TheIssuesExampleThroughCsv) {
  const Finished run = SpawnWithInput({"--csv"}, "1234 1 1 1\n1000,5,1,1\n# a comment\n20000000 1 1 1\n8 4 1 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "pairohm: line 4: R '20000000' is out of range, 0.5 to 16400000 ohms\n");
  EXPECT_EQ(run.out, kBatchCsvHeader + PairLinesOf({"1234", "1", "1", "1"}) + PairLinesOf({"1000", "5", "1", "1"}) +
                         PairLinesOf({"8", "4", "1", "1"}));
}

// How a line is split, and what is skipped: each row a whole input and the
// one request (or none) it holds, or the one refusal of its line 1.
TEST(ManyRequests, LinesAreSplitAtBlanksOrCommasAndRefusedWithTheirNumber) {
  struct Case {
    std::string input;
    std::vector<std::string> request;  // as the CSV gives it back
    std::string refused;               // the refusal of line 1, if one
  };
  const std::string zeros251(251, '0');
  const Case cases[] = {
      {"1234 1 1 1\n", {"1234", "1", "1", "1"}, ""},
      {"1234,1,1,1", {"1234", "1", "1", "1"}, ""},  // the last line without its line end
      {" \t1234\t 1 ,1 , 1 \r\n", {"1234", "1", "1", "1"}, ""},
      {"1.234E3,&H1,1D0,1\r\n", {"1.234E3", "&H1", "1D0", "1"}, ""},
      {"\n\r\n  \n# a comment\n  # an indented one\n1234 1 1 1\n", {"1234", "1", "1", "1"}, ""},
      {zeros251 + "1234 1 1 1\n", {zeros251 + "1234", "1", "1", "1"}, ""},
      {"", {}, ""},
      {"# nothing but a comment\n", {}, ""},
      {"1234 1 1\n", {}, "four values are needed, R T T1 T2, not 3"},
      {"1234 1 1 1 1\n", {}, "four values are needed, R T T1 T2, not 5"},
      {"1234,1,1,1,\n", {}, "four values are needed, R T T1 T2, not 5"},
      {"1234,,1,1\n", {}, "T '' is not a number (0.1 to 5 %)"},
      {"4.7k 1 1 1\n", {}, "R '4.7k' is not a number (0.5 to 16400000 ohms)"},
      {"1234 1 1 1 # a note\n", {}, "four values are needed, R T T1 T2, not 7"},
      {"1E-5000 1 1 1\n", {}, "R '1E-5000' is out of range, 0.5 to 16400000 ohms"},
      {"1234 1 1 0.2\n", {}, "T2 '0.2' is out of range, 0.25 to 5 %"},
      {"1234 1 1 \x1b[31m\n", {}, "T2 '\\x1b[31m' is not a number (0.25 to 5 %)"},
      // A NUL is a byte of its line like any other.
      {std::string("1234 1 1 1\0\n1234 1 1 1\n", 23),
       {"1234", "1", "1", "1"},
       "T2 '1\\x00' is not a number (0.25 to 5 %)"},
      {zeros251 + "01000 1 1 1\n", {}, "R has 256 characters, more than the 255 a prompt takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    const Finished run = SpawnWithInput({"--csv"}, c.input);
    const std::string refusal = c.refused.empty() ? "" : "pairohm: line 1: " + c.refused + "\n";
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(run.status, c.refused.empty() ? 0 : 2);
    EXPECT_EQ(run.out, kBatchCsvHeader + (c.request.empty() ? "" : PairLinesOf(c.request)));
  }
  // Line numbers count every line, the blank and the comments too.
  const Finished later = SpawnWithInput({"--print"}, "\n# one\n1234 1 1 1\nx 1 1 1\n\n8 4 1\n");
  EXPECT_EQ(later.err,
            "pairohm: line 4: R 'x' is not a number (0.5 to 16400000 ohms)\n"
            "pairohm: line 6: four values are needed, R T T1 T2, not 3\n");
  EXPECT_EQ(later.status, 2);
}

// --print: each request's text as it is alone, a blank line between them.
TEST(ManyRequests, PrintSeparatesTheRequestsByABlankLine) {
  const std::string first = Spawn({"--print", "1234", "1", "1", "1"}).out;
  const std::string second = Spawn({"--print", "8", "4", "1", "1"}).out;
  const Finished run = SpawnWithInput({"--print"}, "1234 1 1 1\n8,4,1,1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, first + "\n" + second);
  EXPECT_EQ(SpawnWithInput({"--print"}, "").out, "");
}

// An output that cannot be written ends the run at once, with one message
// and status 1; so does an input that cannot be read.
TEST(ManyRequests, AReadOrWriteErrorEndsTheRun) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const Finished written = SpawnWithInput({"--csv"}, "1234 1 1 1\nx\n8 4 1 1\n", full);
  close(full);
  EXPECT_EQ(written.status, 1);
  EXPECT_EQ(written.err, "pairohm: write error: " + std::string(strerror(ENOSPC)) + "\n");

  const int folder = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  const Finished read = Spawn({"--print"}, folder);
  close(folder);
  EXPECT_EQ(read.status, 1);
  EXPECT_EQ(read.out, "");
  EXPECT_EQ(read.err, "pairohm: read error: " + std::string(strerror(EISDIR)) + "\n");
}

// Under an address-space limit (`ulimit -v`) a run without a terminal ends
// as a filter does when memory runs out: its whole answer and status 0, or
// one line and status 1; never an abort. Every limit from the lowest that
// starts the program at all (--version answers) upwards is tried.
TEST(PrintAndCsv, ShortMemoryEndsWithAMessageAndAStatus) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's run time does not start under a small address-space limit";
#endif
  const auto limited = [](int kilobytes, const std::string& args) {
    // The thread stacks are sized after the stack limit: 8 MB, as usual.
    const std::string command =
        "ulimit -s 8192 && ulimit -v " + std::to_string(kilobytes) + " && exec '" + kProgram + "' " + args;
    return Spawn({"-c", command}, -1, -1, -1, "/bin/sh");
  };
  int lowest = 2000;
  while (lowest < 64000 && limited(lowest, "--version").status != 0) lowest += 250;
  ASSERT_LT(lowest, 64000) << "the program does not start under any limit tried";
  const std::string whole = Spawn({"--csv", "1234", "1", "1", "1"}).out;
  const Scratch scratch;
  const std::string requests = scratch.Path("requests");
  std::ofstream(requests) << "1234 1 1 1\n1000 5 1 1\n";
  const std::string batch =
      kBatchCsvHeader + PairLinesOf({"1234", "1", "1", "1"}) + PairLinesOf({"1000", "5", "1", "1"});
  for (int kilobytes = lowest; kilobytes <= lowest + 12000; kilobytes += 250) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
    for (const std::string& args : std::vector<std::string>{"--csv 1234 1 1 1", "--csv < '" + requests + "'"}) {
      SCOPED_TRACE(args);
      const Finished run = limited(kilobytes, args);
      ASSERT_EQ(run.signal, 0) << run.err;
      if (run.status == 0) {
        EXPECT_EQ(run.out, args == "--csv 1234 1 1 1" ? whole : batch);
      } else {
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "pairohm: memory exhausted\n");
      }
    }
  }
  // No tone player, and so no thread stack of 8 MB: 8000 KB are enough.
  const Finished print = limited(8000, "--print 1234 1 1 1");
  EXPECT_EQ(print.status, 0) << print.err;
  EXPECT_EQ(print.out, Spawn({"--print", "1234", "1", "1", "1"}).out);
}

}  // namespace
}  // namespace pairohm::e2e
