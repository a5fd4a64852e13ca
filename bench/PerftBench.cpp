// Perft throughput of both rules paths: the compact position (bulk-counted at
// the last ply, one thread) and the game's own match code driven headless.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/cli/MatchDriver.h"
#include "app/cli/MatchSnapshot.h"
#include "app/cli/Perft.h"
#include "rules/MoveGenerator.h"
#include "rules/Perft.h"

// Every allocation of this program is counted, so that a benchmark can report
// how many its work made.
namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

std::unique_ptr<MatchDriver> OpenOrSkip(benchmark::State& state) {
  MatchDriver::Opened opened = MatchDriver::Open();
  if (!opened) {
    state.SkipWithError(opened.error.c_str());
  }
  return std::move(opened.driver);
}

// Leaves per second of perft on the compact position from the start, at the
// depth in range(0); goal: 150M/s or more at depth 6, without allocating.
void BM_CompactPerftFromStart(benchmark::State& state) {
  const rules::Position start = rules::Position::Initial();
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t leaves = 0;
  const std::uint64_t allocationsBefore = allocations.load();
  for (auto _ : state) {
    const std::uint64_t n = rules::Perft(start, depth);
    benchmark::DoNotOptimize(n);
    leaves += n;
  }
  state.counters["leaves/s"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
  state.counters["allocations"] = static_cast<double>(allocations.load() - allocationsBefore);
}
BENCHMARK(BM_CompactPerftFromStart)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

// The compact position's legal moves of a busy middle position.
void BM_CompactLegalMovesOpenPosition(benchmark::State& state) {
  rules::Position p = rules::Position::Initial();
  rules::MoveList moves;
  for (const char* text : {"c3c4", "f6f5", "a2c3", "h7f6", "b4b5", "g5g4", "a3b4", "h6g5"}) {
    p.Apply(CompactMoveOf(*ParseMove(text).move));
  }
  for (auto _ : state) {
    rules::MoveGenerator::LegalMoves(p, moves);
    benchmark::DoNotOptimize(moves.begin());
  }
  state.counters["moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_CompactLegalMovesOpenPosition)->Unit(benchmark::kNanosecond);

// Leaves per second of perft through the match scene from the start, at the
// depth in range(0); goal: 6M/s or more. Depth 5 is also the match's check
// against the frozen count that the sanitizer tests stop one ply short of.
void BM_MatchPerftFromStart(benchmark::State& state) {
  static constexpr std::uint64_t kFrozen[] = {1, 23, 513, 12210, 287058, 7306994};
  auto driver = OpenOrSkip(state);
  if (!driver) {
    return;
  }
  const int depth = static_cast<int>(state.range(0));
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    const std::uint64_t n = Perft(*driver, depth);
    benchmark::DoNotOptimize(n);
    leaves += n;
    if (n != kFrozen[depth]) {
      state.SkipWithError("the match's count differs from the frozen one");
      break;
    }
  }
  state.counters["leaves/s"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchPerftFromStart)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// The legal moves of a busy middle position: every piece's selection squares.
void BM_MatchLegalMovesOpenPosition(benchmark::State& state) {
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
BENCHMARK(BM_MatchLegalMovesOpenPosition)->Unit(benchmark::kMicrosecond);

// One move carried out by MoveChessman and taken back again.
void BM_MatchPlayAndRestore(benchmark::State& state) {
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
BENCHMARK(BM_MatchPlayAndRestore)->Unit(benchmark::kMicrosecond);

}  // namespace
