// The computer opponent's own computation per decision, next to the waits it
// takes by design (2.5 s of thinking, then 0.1 s per piece in each pass of its
// safe-square filter). Its routines run on the stepped clock, so the real time
// measured here is the work alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/cli/MatchDriver.h"
#include "app/cli/MatchSnapshot.h"
#include "engine/Engine.h"
#include "match/GamePlayManager.h"
#include "match/TurnManager.h"

namespace {

constexpr double kFrame = 0.1;

// Black to move, with nothing to save or capture: the turn ends in a random
// move after one pass of the filter. 0: an opening with 30 pieces; 1: a thinner
// middle game with 18.
const std::vector<std::vector<const char*>> kPositions = {
    {"a5c5", "e5d4", "d2f2", "d4c3", "b2c3"},
    {"a5c5", "e5d4", "d2f2", "d4c3", "b2c3", "g5f5", "c3c4", "h6c1", "a4a8",
     "c1a3", "a8d8", "e8d8", "d1d2", "d8d2", "c4d3", "d2d3", "b4c4", "d3b3",
     "e1f1", "b3b1", "a1b1", "a3c5", "a2b4", "c5b4", "c2e2"}};

std::unique_ptr<MatchDriver> BlackToMove(benchmark::State& state) {
  MatchDriver::Opened opened = MatchDriver::Open();
  if (!opened) {
    state.SkipWithError(opened.error.c_str());
    return nullptr;
  }
  for (const char* text : kPositions.at(static_cast<std::size_t>(state.range(0)))) {
    opened.driver->Play(*ParseMove(text).move);
  }
  opened.driver->match().computerPlaysBlack = true;
  return std::move(opened.driver);
}

// The decision made at the end of the thinking time, up to its first wait:
// threat analysis, capture choice and the draw of the random move.
void BM_ComputerDecision(benchmark::State& state) {
  auto driver = BlackToMove(state);
  if (!driver) {
    return;
  }
  MatchSnapshot position;
  driver->Save(position);
  for (auto _ : state) {
    driver->match().CheckWhetherCpuPiecesAreBeingKilled();
    state.PauseTiming();
    driver->Restore(position);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ComputerDecision)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole computer turn from the end of the thinking time to its move, every
// frame of 0.1 s included (the frame loop's own work too, so this is an upper
// bound). "waited" is the stepped time the turn spent waiting, thinking time
// included, per real second of computation.
void BM_ComputerTurn(benchmark::State& state) {
  auto driver = BlackToMove(state);
  if (!driver) {
    return;
  }
  MatchSnapshot position;
  driver->Save(position);
  double waited = 0;
  for (auto _ : state) {
    driver->match().CheckWhetherCpuPiecesAreBeingKilled();
    waited += GamePlayManager::kThinkingDelay + GamePlayManager::kThinkingTime;
    while (TurnManager::CurrentTurn() == PieceType::Black) {
      driver->engine().Tick(kFrame);
      waited += kFrame;
    }
    state.PauseTiming();
    driver->Restore(position);
    state.ResumeTiming();
  }
  state.counters["waited"] = benchmark::Counter(waited, benchmark::Counter::kIsRate);
  state.counters["waited/turn"] = benchmark::Counter(waited, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputerTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame with nothing to do but the scene's own behaviours: what every
// frame of a computer turn costs before the computer does anything.
void BM_IdleFrame(benchmark::State& state) {
  auto driver = BlackToMove(state);
  if (!driver) {
    return;
  }
  driver->match().computerPlaysBlack = false;
  for (auto _ : state) {
    driver->engine().Tick(0);
  }
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
