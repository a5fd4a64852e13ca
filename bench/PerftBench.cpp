// Perft throughput of the game's own move code, driven headless.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/cli/MatchDriver.h"
#include "app/cli/MatchSnapshot.h"
#include "app/cli/Perft.h"

namespace {

std::unique_ptr<MatchDriver> OpenOrSkip(benchmark::State& state) {
  MatchDriver::Opened opened = MatchDriver::Open();
  if (!opened) {
    state.SkipWithError(opened.error.c_str());
  }
  return std::move(opened.driver);
}

// Nodes per second of perft from the initial position, at the depth in range(0).
void BM_PerftFromStart(benchmark::State& state) {
  auto driver = OpenOrSkip(state);
  if (!driver) {
    return;
  }
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    const std::uint64_t n = Perft(*driver, depth);
    benchmark::DoNotOptimize(n);
    nodes += n;
  }
  state.counters["nodes/s"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftFromStart)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The legal moves of a busy middle position: every piece's selection squares.
void BM_LegalMovesOpenPosition(benchmark::State& state) {
  auto driver = OpenOrSkip(state);
  if (!driver) {
    return;
  }
  for (const char* text : {"c3c4", "f6f5", "a2c3", "h7f6", "b4b5", "g5g4", "a3b4", "h6g5"}) {
    driver->Play(*ParseMove(text).move);
  }
  std::vector<BoardMove> moves;
  for (auto _ : state) {
    driver->LegalMoves(moves);
    benchmark::DoNotOptimize(moves.data());
  }
  state.counters["moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_LegalMovesOpenPosition)->Unit(benchmark::kMicrosecond);

// One move carried out by MoveChessman and taken back again.
void BM_PlayAndRestore(benchmark::State& state) {
  auto driver = OpenOrSkip(state);
  if (!driver) {
    return;
  }
  MatchSnapshot start;
  driver->Save(start);
  const BoardMove move = *ParseMove("d4e5").move;
  for (auto _ : state) {
    driver->PlayListed(move);
    driver->Restore(start);
  }
}
BENCHMARK(BM_PlayAndRestore)->Unit(benchmark::kMicrosecond);

}  // namespace
