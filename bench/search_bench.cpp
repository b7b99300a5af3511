// The combination search: a whole request rendered page by page into the
// cell screen, the same request with the software extended format against
// the x87 unit's, the share of the quit check in it, and the standard values
// by their steps next to a table lookup.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "console/keyboard.h"
#include "search/program_data.h"
#include "search/search_pass.h"
#include "search/standard_series.h"
#include "support/virtual_terminal.h"

#include "request_runner.h"

#if defined(PAIROHM_BENCH_HARDWARE_FORMAT)
// The copy of the request built with the x87 unit's format.
namespace pairohm_hw {
struct BenchRequest {
  float R, T, T1, T2;
};
bool RunWholeRequest(const BenchRequest& request);
}  // namespace pairohm_hw
#endif

namespace pairohm {
namespace {

using Clock = std::chrono::steady_clock;

constexpr BenchRequest k1000{1000, 5, 1, 1};  // 50 parallel results over four pages
constexpr BenchRequest k1234{1234, 1, 1, 1};  // two parallel and seven serial results

VirtualTerminal PressingSpaceAtEveryPrompt() {
  VirtualTerminal vt;
  for (int k = 0; k < kSpacesForARequest; ++k) vt.Press(CharKey(' '));
  return vt;
}

void BM_WholeRequest(benchmark::State& state, BenchRequest request) {
  VirtualTerminal vt = PressingSpaceAtEveryPrompt();
  for (auto _ : state) {
    if (vt.Run([&] { RunBothPasses(request); }) != VirtualTerminal::Outcome::kReturned) {
      state.SkipWithError("the request did not run to its end");
      return;
    }
  }
  state.counters["presents"] = vt.Presents();
}
BENCHMARK_CAPTURE(BM_WholeRequest, R1000_T5, k1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeRequest, R1234_T1, k1234)->Unit(benchmark::kMillisecond);

#if defined(PAIROHM_BENCH_HARDWARE_FORMAT)
// The whole request with the software format and with the x87 unit's, one
// after the other in each turn of one loop; software_over_hardware is the
// ratio of their times.
void BM_SoftwareOverHardwareFormat(benchmark::State& state, BenchRequest request) {
  const pairohm_hw::BenchRequest hardware{request.R, request.T, request.T1, request.T2};
  Clock::duration softwareTime{}, hardwareTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool softwareDone = RunWholeRequest(request);
    const auto t1 = Clock::now();
    const bool hardwareDone = pairohm_hw::RunWholeRequest(hardware);
    const auto t2 = Clock::now();
    if (!softwareDone || !hardwareDone) {
      state.SkipWithError("the request did not run to its end");
      return;
    }
    softwareTime += t1 - t0;
    hardwareTime += t2 - t1;
  }
  const double turns = static_cast<double>(state.iterations());
  state.counters["software_us"] = std::chrono::duration<double, std::micro>(softwareTime).count() / turns;
  state.counters["hardware_us"] = std::chrono::duration<double, std::micro>(hardwareTime).count() / turns;
  state.counters["software_over_hardware"] =
      std::chrono::duration<double>(softwareTime).count() / std::chrono::duration<double>(hardwareTime).count();
}
BENCHMARK_CAPTURE(BM_SoftwareOverHardwareFormat, R1000_T5, k1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SoftwareOverHardwareFormat, R1234_T1, k1234)->Unit(benchmark::kMillisecond);
#endif

// Counting the quit checks of a request: a trapped key that its own handler
// marks pending again makes every CheckEvents run the handler once. The
// prompts find their SPACE already queued, so none of them waits.
long checksSeen = 0;

void CountCheck() {
  ++checksSeen;
  NoteKeyPress(ExtendedKey(scan::kF1 + 9));
}

long ChecksOfRequest(const BenchRequest& request) {
  VirtualTerminal vt;
  for (int k = 0; k < kSpacesForARequest; ++k) vt.TypeAhead(CharKey(' '));
  checksSeen = 0;
  vt.Run([&] {
    SetKeyHandler(10, CountCheck);
    EnableKey(10);
    NoteKeyPress(ExtendedKey(scan::kF1 + 9));
    RunBothPasses(request);
  });
  return checksSeen;
}

// The quit check against an empty loop of as many turns as the request makes
// checks, next to the request itself, in one loop so that the share comes
// from the same run. The check is inlined where it runs, as here.
void BM_QuitCheckShare(benchmark::State& state, BenchRequest request) {
  const long checks = ChecksOfRequest(request);
  VirtualTerminal vt = PressingSpaceAtEveryPrompt();
  Clock::duration requestTime{}, checkTime{}, emptyTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    vt.Run([&] { RunBothPasses(request); });
    const auto t1 = Clock::now();
    for (long k = 0; k < checks; ++k) {
      CheckEvents();
      benchmark::DoNotOptimize(k);
    }
    const auto t2 = Clock::now();
    for (long k = 0; k < checks; ++k) benchmark::DoNotOptimize(k);
    const auto t3 = Clock::now();
    requestTime += t1 - t0;
    checkTime += t2 - t1;
    emptyTime += t3 - t2;
  }
  const double perRequest = std::chrono::duration<double, std::nano>(requestTime).count();
  const double extra = std::chrono::duration<double, std::nano>(checkTime - emptyTime).count();
  state.counters["checks"] = static_cast<double>(checks);
  state.counters["check_ns"] = extra / static_cast<double>(checks) / static_cast<double>(state.iterations());
  state.counters["share_pct"] = 100 * extra / perRequest;
}
BENCHMARK_CAPTURE(BM_QuitCheckShare, R1000_T5, k1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_QuitCheckShare, R1234_T1, k1234)->Unit(benchmark::kMillisecond);

// All 120 values by the steps (power of ten at extended, times the stored
// mantissa, rounded once) against a table filled from the same steps.
void BM_StandardValueStepsVersusTable(benchmark::State& state) {
  ResetProgramData();
  LoadStandardSeries();
  std::array<std::array<Single, 16>, 8> table{};
  for (std::int16_t e = -1; e <= 6; ++e)
    for (std::int16_t i = 1; i <= 15; ++i) table[e + 1][i] = StandardValue(e, i);
  Clock::duration stepsTime{}, tableTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (std::int16_t e = -1; e <= 6; ++e)
      for (std::int16_t i = 1; i <= 15; ++i) benchmark::DoNotOptimize(StandardValue(e, i));
    const auto t1 = Clock::now();
    for (std::int16_t e = -1; e <= 6; ++e) {
      for (std::int16_t i = 1; i <= 15; ++i) {
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(table[e + 1][i]);
      }
    }
    const auto t2 = Clock::now();
    stepsTime += t1 - t0;
    tableTime += t2 - t1;
  }
  const double calls = 120.0 * static_cast<double>(state.iterations());
  const double steps = std::chrono::duration<double, std::nano>(stepsTime).count() / calls;
  const double lookup = std::chrono::duration<double, std::nano>(tableTime).count() / calls;
  state.counters["steps_ns"] = steps;
  state.counters["table_ns"] = lookup;
  state.counters["steps_over_table"] = steps / lookup;
}
BENCHMARK(BM_StandardValueStepsVersusTable);

}  // namespace
}  // namespace pairohm

BENCHMARK_MAIN();
