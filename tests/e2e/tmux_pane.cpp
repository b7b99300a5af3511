#include "tmux_pane.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/row_diff.h"
#include "support/utf8.h"

namespace pairohm::e2e {

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Chomp(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

Rows SplitLines(const std::string& text) {
  Rows rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The wrapper: records the modes and the status around the program, and
// then waits without writing anything into the pane.
constexpr char kWrapper[] = R"(#!/bin/sh
# The break key and Ctrl+\ reach the whole foreground group: the wrapper
# must outlive them to record what the program left.
trap : INT QUIT
cd "$1" || exit 1
stty -g > stty_before
sh -c 'echo $$ > pid; exec "$0"' "$2" 2> stderr
echo $? > status
stty -g > stty_after
touch done
exec sleep 100000
)";

}  // namespace

std::string RunCommand(const std::vector<std::string>& args, int* status, std::string* errors) {
  int out[2], err[2];
  if (pipe(out) < 0 || pipe(err) < 0) throw std::runtime_error("pipe");
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (errors) dup2(err[1], STDERR_FILENO);
    for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // Both pipes are read as their bytes come, so that neither fills up while
  // the other is read.
  std::string text, errorText;
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[] = {&text, &errorText};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  if (status) *status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (errors) *errors = Chomp(errorText);
  return text;
}

TmuxPane::TmuxPane(const std::string& program, int rows, int columns) {
  // tmux measures the width of each character by the locale; the glyphs of
  // the program are UTF-8 whatever the test's own locale.
  setenv("LC_ALL", "C.UTF-8", 1);
  unsetenv("TMUX");
  unsetenv("ESCDELAY");  // the program's own lone-ESC wait, unless a test sets one
  char dir[] = "/tmp/pairohm-e2e-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
  dir_ = dir;
  // Named after the pane's own folder, which no other run can have: a pid
  // is not unique on the machine when tests run in PID namespaces of their
  // own, side by side, and share /tmp.
  socket_ = dir_.substr(dir_.rfind('/') + 1);
  std::ofstream(dir_ + "/wrapper.sh") << kWrapper;
  // The options are set before the program starts, so that it finds the
  // pane at its final size.
  Tmux({"new-session",
        "-d",
        "-x",
        std::to_string(columns),
        "-y",
        std::to_string(rows),
        "sleep 100000",
        ";",
        "set",
        "-g",
        "status",
        "off",
        ";",
        "set",
        "-sg",
        "escape-time",
        "0",
        ";",
        "respawn-pane",
        "-k",
        "sh " + dir_ + "/wrapper.sh " + dir_ + " " + program});
  // Nothing of a test may run on a pane whose program never started: the
  // wrapper records the program's pid before it starts it.
  const std::string started = tmuxError_;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (File("pid").empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
  if (File("pid").empty()) {
    const std::string panes = Tmux({"list-panes", "-F", "#{pane_dead} #{pane_dead_status}"});
    const std::string message = "tmux did not start the program in its pane within 10 s (tmux said: \"" +
                                (started.empty() ? tmuxError_ : started) + "\"; its pane: \"" + Chomp(panes) + "\")";
    Tmux({"kill-server"});
    RunCommand({"rm", "-rf", dir_});
    throw std::runtime_error(message);
  }
  serverPid_ = static_cast<pid_t>(std::atol(Format("#{pid}").c_str()));
}

TmuxPane::~TmuxPane() {
  Tmux({"kill-server"});
  RunCommand({"rm", "-rf", dir_});
}

std::string TmuxPane::Tmux(std::vector<std::string> args) {
  args.insert(args.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
  return RunCommand(args, nullptr, &tmuxError_);
}

void TmuxPane::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "0"};
  args.insert(args.end(), keys.begin(), keys.end());
  Tmux(args);
}

void TmuxPane::SendBytes(const std::string& bytes) {
  const std::string file = dir_ + "/bytes";
  std::ofstream(file, std::ios::binary) << bytes;
  Tmux({"load-buffer", "-b", "pairohm", file});
  Tmux({"paste-buffer", "-d", "-r", "-b", "pairohm", "-t", "0"});  // -r: LF stays LF
}

Rows TmuxPane::Capture() {
  Rows rows = SplitLines(Tmux({"capture-pane", "-p", "-t", "0"}));
  for (std::string& row : rows) row = TrimRight(row);
  return rows;
}

std::vector<std::vector<CellColours>> TmuxPane::CaptureColours() {
  std::vector<std::vector<CellColours>> screen;
  CellColours current;  // tmux does not repeat colours that carry over from the row above
  for (const std::string& line : SplitLines(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "0"}))) {
    std::vector<CellColours> row;
    for (std::size_t i = 0; i < line.size();) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = line.find('m', i);
        std::istringstream params(line.substr(i + 2, end - i - 2));
        for (std::string p; std::getline(params, p, ';');) {
          const int n = p.empty() ? 0 : std::stoi(p);
          if (n == 0)
            current = CellColours{};
          else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97))
            current.foreground = n;
          else if (n == 39)
            current.foreground = -1;
          else if (n >= 40 && n <= 47)
            current.background = n;
          else if (n == 49)
            current.background = -1;
        }
        i = end + 1;
        continue;
      }
      // One cell per UTF-8 character.
      i = CharacterEnd(line, i);
      row.push_back(current);
    }
    screen.push_back(row);
  }
  return screen;
}

std::string TmuxPane::Format(const std::string& format) {
  return Chomp(Tmux({"display-message", "-p", "-t", "0", format}));
}

bool TmuxPane::WaitForScreen(const std::function<bool(const Rows&)>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    last_ = Capture();
    if (done(last_)) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

bool TmuxPane::WaitForScreen(const Rows& expected, std::chrono::milliseconds timeout) {
  return WaitForScreen([&expected](const Rows& rows) { return rows == expected; }, timeout);
}

std::optional<int> TmuxPane::WaitForExit(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (access((dir_ + "/done").c_str(), F_OK) != 0) {
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
  return std::stoi(File("status"));
}

bool TmuxPane::Running() { return access((dir_ + "/status").c_str(), F_OK) != 0; }

std::string TmuxPane::File(const char* name) { return Chomp(ReadWhole(dir_ + "/" + name)); }

pid_t TmuxPane::ProgramPid() {
  const std::string pid = File("pid");
  return pid.empty() ? -1 : static_cast<pid_t>(std::atol(pid.c_str()));
}

::testing::AssertionResult TmuxPane::Signal(int signo) { return SignalProgram(ProgramPid(), signo, serverPid_); }

std::string TmuxPane::SttyBefore() { return File("stty_before"); }
std::string TmuxPane::SttyAfter() { return File("stty_after"); }
std::string TmuxPane::Stderr() { return ReadWhole(dir_ + "/stderr"); }

std::string TmuxPane::SttyNow() {
  const std::string tty = Format("#{pane_tty}");
  return Chomp(RunCommand({"sh", "-c", "stty -g < " + tty}));
}

namespace {

// The fields of /proc/<pid>/stat after the command name, which may hold
// spaces and so is skipped up to its closing parenthesis.
std::vector<std::string> StatFields(pid_t pid) {
  const std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream in(stat.substr(stat.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

}  // namespace

long TmuxPane::CpuTicks() {
  const std::vector<std::string> f = StatFields(ProgramPid());
  // Fields 14 and 15 of the whole line, utime and stime; field 3 is the state.
  return f.size() > 12 ? std::stol(f[11]) + std::stol(f[12]) : -1;
}

char TmuxPane::ProcessState() {
  const std::vector<std::string> f = StatFields(ProgramPid());
  return f.empty() ? '?' : f[0][0];
}

Rows ScreenOf(std::initializer_list<std::pair<int, std::string>> rows, int height) {
  Rows screen(height);
  for (const auto& [row, text] : rows) screen[row - 1] = text;
  return screen;
}

std::string DescribeDifference(const Rows& expected, const Rows& actual) { return RowDifferences(expected, actual); }

}  // namespace pairohm::e2e
