// What the terminal is sent: for a full screen change (title to about) the
// diff against redrawing every cell, and for the whole measured session
// (title; about; 1000, 5, 1, 1 typed key by key; the four parallel pages; the
// serial page; the about screen again; ESC) the bytes of each change against
// the previous renderer (no erases, full cursor positions and SGR sequences)
// and against redrawing every cell of every frame. The table of changes is
// printed first; the benchmarks give the ratios and the time, each pair
// measured in the same loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/previous_renderer.h"
#include "console/cell_screen.h"
#include "flow/driver.h"
#include "flow/screens.h"
#include "search/program_data.h"
#include "support/recorded_session.h"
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
  TerminalRenderer unknown;       // one that knows nothing: a full repaint
  Screens() {
    std::string out;
    showingTitle.Render(title, false, out);
  }
};

const Screens& TheScreens() {
  static const Screens screens;
  return screens;
}

const std::vector<SessionStep>& TheSession() {
  static const std::vector<SessionStep> steps = RecordSession(
      [] {
        ResetProgramData();
        RunProgram();
      },
      MeasuredSessionKeys());
  return steps;
}

// Each iteration starts from a copy of the prepared renderer (its front
// buffer is 4 KB), so that every one renders the same change.
std::size_t RenderFrom(const TerminalRenderer& prepared, const CellScreen& screen, std::string& out) {
  TerminalRenderer renderer = prepared;
  out.clear();
  renderer.Render(screen, false, out);
  return out.size();
}

// The bytes of every step of the session with one way of rendering.
struct Renderers {
  TerminalRenderer now;
  bench::PreviousRenderer previous;
  bench::PreviousRenderer everyCell;  // forgets the terminal before each frame
};

struct StepBytes {
  std::size_t now = 0, previous = 0, everyCell = 0;
};

std::vector<StepBytes> SessionBytes(std::string& out) {
  Renderers r;
  std::vector<StepBytes> bytes;
  for (const SessionStep& step : TheSession()) {
    StepBytes b;
    for (const PresentedFrame& frame : step.frames) {
      out.clear();
      r.now.Render(frame.screen, frame.cursorVisible, out);
      b.now += out.size();
      out.clear();
      r.previous.Render(frame.screen, frame.cursorVisible, out);
      b.previous += out.size();
      out.clear();
      r.everyCell.Invalidate();
      r.everyCell.Render(frame.screen, frame.cursorVisible, out);
      b.everyCell += out.size();
    }
    bytes.push_back(b);
  }
  return bytes;
}

void PrintSessionTable() {
  std::string out;
  const std::vector<StepBytes> bytes = SessionBytes(out);
  const std::vector<SessionStep>& steps = TheSession();
  StepBytes total;
  std::printf("%-26s %8s %9s %10s\n", "change (key: screen)", "bytes", "previous", "every cell");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::printf("%-26s %8zu %9zu %10zu\n", steps[i].what.c_str(), bytes[i].now, bytes[i].previous, bytes[i].everyCell);
    total.now += bytes[i].now;
    total.previous += bytes[i].previous;
    total.everyCell += bytes[i].everyCell;
  }
  std::printf("%-26s %8zu %9zu %10zu\n\n", "whole session", total.now, total.previous, total.everyCell);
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

// The whole session, frame by frame, with this renderer and the previous one
// in the same loop: bytes as ratios (previous / now, every cell / now) and
// the time of each per session.
void BM_SessionNowVersusPrevious(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::vector<SessionStep>& steps = TheSession();
  std::string out;
  out.reserve(64 * 1024);
  Clock::duration nowTime{}, previousTime{};
  for (auto _ : state) {
    TerminalRenderer now;
    bench::PreviousRenderer previous;
    const auto t0 = Clock::now();
    for (const SessionStep& step : steps) {
      for (const PresentedFrame& frame : step.frames) {
        out.clear();
        now.Render(frame.screen, frame.cursorVisible, out);
        benchmark::DoNotOptimize(out.data());
      }
    }
    const auto t1 = Clock::now();
    for (const SessionStep& step : steps) {
      for (const PresentedFrame& frame : step.frames) {
        out.clear();
        previous.Render(frame.screen, frame.cursorVisible, out);
        benchmark::DoNotOptimize(out.data());
      }
    }
    const auto t2 = Clock::now();
    nowTime += t1 - t0;
    previousTime += t2 - t1;
  }
  StepBytes total;
  for (const StepBytes& b : SessionBytes(out)) {
    total.now += b.now;
    total.previous += b.previous;
    total.everyCell += b.everyCell;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(total.now);
  state.counters["bytes_previous_per_now"] = static_cast<double>(total.previous) / static_cast<double>(total.now);
  state.counters["bytes_every_cell_per_now"] = static_cast<double>(total.everyCell) / static_cast<double>(total.now);
  state.counters["now_us"] = std::chrono::duration<double, std::micro>(nowTime).count() / n;
  state.counters["previous_us"] = std::chrono::duration<double, std::micro>(previousTime).count() / n;
  state.counters["time_now_per_previous"] =
      std::chrono::duration<double>(nowTime).count() / std::chrono::duration<double>(previousTime).count();
}

BENCHMARK(BM_TitleToAboutDiff);
BENCHMARK(BM_AboutEveryCell);
BENCHMARK(BM_TitleToAboutDiffVersusEveryCell);
BENCHMARK(BM_SessionNowVersusPrevious);

}  // namespace
}  // namespace pairohm

int main(int argc, char** argv) {
  pairohm::PrintSessionTable();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
