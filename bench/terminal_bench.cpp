// What the terminal is sent for a full screen change, title to about: the
// diff against what the terminal shows, next to redrawing every cell.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "console/cell_screen.h"
#include "flow/screens.h"
#include "support/virtual_terminal.h"
#include "terminal/terminal_render.h"

namespace pairohm {
namespace {

// The screen a routine leaves when it stops to wait for a key.
CellScreen ScreenOf(void (*routine)()) {
  VirtualTerminal terminal;
  terminal.Run(routine);
  return terminal.Screen();
}

struct Screens {
  CellScreen title = ScreenOf(ShowTitleScreen);
  CellScreen about = ScreenOf(ShowAboutScreen);
  TerminalRenderer showingTitle;  // a renderer whose terminal shows the title
  TerminalRenderer unknown;       // one that knows nothing: draws every cell
  Screens() {
    std::string out;
    showingTitle.Render(title, false, out);
  }
};

const Screens& TheScreens() {
  static const Screens screens;
  return screens;
}

// Each iteration starts from a copy of the prepared renderer (its front
// buffer is 4 KB), so that every one renders the same change.
std::size_t RenderFrom(const TerminalRenderer& prepared, const CellScreen& screen, std::string& out) {
  TerminalRenderer renderer = prepared;
  out.clear();
  renderer.Render(screen, false, out);
  return out.size();
}

void BM_TitleToAboutDiff(benchmark::State& state) {
  const Screens& s = TheScreens();
  std::string out;
  out.reserve(64 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(RenderFrom(s.showingTitle, s.about, out));
  state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_AboutEveryCell(benchmark::State& state) {
  const Screens& s = TheScreens();
  std::string out;
  out.reserve(64 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(RenderFrom(s.unknown, s.about, out));
  state.counters["bytes"] = static_cast<double>(out.size());
}

// Both in one loop, so that their ratios come from the same run.
void BM_TitleToAboutDiffVersusEveryCell(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Screens& s = TheScreens();
  std::string out;
  out.reserve(64 * 1024);
  Clock::duration diffTime{}, fullTime{};
  std::size_t diffBytes = 0, fullBytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    diffBytes = RenderFrom(s.showingTitle, s.about, out);
    const auto t1 = Clock::now();
    fullBytes = RenderFrom(s.unknown, s.about, out);
    const auto t2 = Clock::now();
    diffTime += t1 - t0;
    fullTime += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["diff_bytes"] = static_cast<double>(diffBytes);
  state.counters["full_bytes"] = static_cast<double>(fullBytes);
  state.counters["bytes_full_per_diff"] = static_cast<double>(fullBytes) / static_cast<double>(diffBytes);
  state.counters["diff_ns"] = std::chrono::duration<double, std::nano>(diffTime).count() / n;
  state.counters["full_ns"] = std::chrono::duration<double, std::nano>(fullTime).count() / n;
  state.counters["time_full_per_diff"] =
      std::chrono::duration<double>(fullTime).count() / std::chrono::duration<double>(diffTime).count();
}

BENCHMARK(BM_TitleToAboutDiff);
BENCHMARK(BM_AboutEveryCell);
BENCHMARK(BM_TitleToAboutDiffVersusEveryCell);

}  // namespace
}  // namespace pairohm

BENCHMARK_MAIN();
