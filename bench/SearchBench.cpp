// The searching computer: its speed in nodes per second on one thread, the
// depth it reaches in a second of a middle game, and the main thread's frame
// time while a level thinks on its worker, against an idle frame's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/cli/MatchDriver.h"
#include "engine/Engine.h"
#include "match/computer/ComputerLevel.h"
#include "match/computer/SearchWorker.h"
#include "rules/MoveGenerator.h"
#include "rules/Search.h"

namespace {

using Clock = std::chrono::steady_clock;

// The middle game of docs/levels.md: ten plies of a self-played game.
const std::vector<const char*> kMiddleGame = {"d4f4", "g5f4", "b4c4", "d8c8", "b3b4",
                                              "h4h3", "a5a6", "h7g5", "c4d4", "e5d4"};

rules::Position MiddleGame() {
  rules::Position p = rules::Position::Initial();
  for (const char* text : kMiddleGame) {
    rules::MoveGenerator::PlayIfLegal(p, CompactMoveOf(*ParseMove(text).move));
  }
  return p;
}

// A fixed-depth search of the middle game, a fresh table each time.
void BM_SearchNodesPerSecond(benchmark::State& state) {
  const rules::Position p = MiddleGame();
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    rules::Search search;
    rules::SearchLimits limits;
    limits.depth = static_cast<int>(state.range(0));
    nodes += search.Run(p, limits).nodes;
  }
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchNodesPerSecond)->Arg(11)->Unit(benchmark::kMillisecond);

// The depth completed in one second of the middle game.
void BM_SearchDepthInOneSecond(benchmark::State& state) {
  const rules::Position p = MiddleGame();
  int depth = 0;
  for (auto _ : state) {
    rules::Search search;
    rules::SearchLimits limits;
    limits.movetimeMillis = 1000;
    const Clock::time_point start = Clock::now();
    limits.elapsedMillis = [start] {
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    depth = search.Run(p, limits).depth;
  }
  state.counters["depth"] = depth;
}
BENCHMARK(BM_SearchDepthInOneSecond)->Iterations(3)->Unit(benchmark::kMillisecond);

// One frame of the real match scene on the main thread, in real time (the
// frame never waits): Arg 0 idle, Arg 1 while a search of the middle game runs
// on the levels' worker thread, bounded far beyond the benchmark's length.
void BM_FrameWhileTheComputerThinks(benchmark::State& state) {
  MatchDriver::Opened opened = MatchDriver::Open();
  if (!opened) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  engine::Engine& world = opened.driver->engine();
  SearchWorker worker;
  if (state.range(0) == 1) {
    ComputerLevel endless = LevelOf(kHighestLevel);
    endless.depth = 64;
    endless.nodes = 0;
    worker.Start(MiddleGame(), endless, 1);
  }
  for (auto _ : state) {
    world.Tick(1.0 / 60);
  }
  worker.Stop();
}
BENCHMARK(BM_FrameWhileTheComputerThinks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
