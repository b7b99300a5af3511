// Many requests answered by the real program: one process reading them all
// from its standard input (`pairohm --csv < FILE`) against one process per
// request (`pairohm --csv R T T1 T2`), both in the same loop, so that their
// ratio comes from one run. Each turn answers the same requests both ways,
// the answers thrown away into /dev/null.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = PAIROHM_BINARY;

// Requests of every size: a few results, four pages, many results at a low
// resistance, nothing in the parallel pass, the ranges' ends.
const std::vector<std::array<std::string, 4>> kRequests = {
    {"1234", "1", "1", "1"},  {"1000", "5", "1", "1"},       {"8", "4", "1", "1"},
    {"47000", "2", "1", "1"}, {"16400000", "0.1", "5", "5"}, {"0.5", "0.1", "0.25", "0.25"},
    {"330", "0.5", "1", "2"}, {"2.2E5", "1", "0.5", "0.5"},
};
constexpr int kRounds = 8;  // each turn answers every request this many times

// Runs the program with these arguments, standard input from `input` (or
// /dev/null) and standard output to /dev/null; its exit status, or -1.
int Run(const std::vector<std::string>& args, const char* input = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void BM_OneProcessAgainstOneProcessPerRequest(benchmark::State& state) {
  char path[] = "/tmp/pairohm-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file for the requests");
    return;
  }
  std::string lines;
  for (int round = 0; round < kRounds; ++round)
    for (const auto& request : kRequests)
      lines += request[0] + ' ' + request[1] + ' ' + request[2] + ' ' + request[3] + '\n';
  const bool written = write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
  close(fd);
  const double requests = static_cast<double>(kRounds * kRequests.size());

  Clock::duration oneTime{}, eachTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bool answered = written && Run({"--csv"}, path) == 0;
    const auto t1 = Clock::now();
    for (int round = 0; round < kRounds; ++round)
      for (const auto& request : kRequests)
        answered = Run({"--csv", request[0], request[1], request[2], request[3]}) == 0 && answered;
    const auto t2 = Clock::now();
    if (!answered) {
      state.SkipWithError("the program did not answer every request");
      break;
    }
    oneTime += t1 - t0;
    eachTime += t2 - t1;
  }
  unlink(path);
  const double turns = static_cast<double>(state.iterations());
  const double one = std::chrono::duration<double>(oneTime).count();
  const double each = std::chrono::duration<double>(eachTime).count();
  state.counters["requests"] = requests;
  state.counters["one_process_per_s"] = requests * turns / one;
  state.counters["process_each_per_s"] = requests * turns / each;
  state.counters["one_over_each"] = each / one;
}
BENCHMARK(BM_OneProcessAgainstOneProcessPerRequest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
