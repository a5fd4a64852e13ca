// The history panel with 10,000 stored matches and their move lists: opening
// it (reading the record and building the rows in view), one frame of
// scrolling by a row, the work a drag does each frame, the store's work as a
// move is made (the match's moves rewritten in one transaction) and reading
// one match's moves back. Run headless on the stepped clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/GameStat.h"
#include "frontend/MoveLogStore.h"
#include "frontend/UIManager.h"
#include "scenes/Scenes.h"

namespace {

// The menu over a store that holds `records` matches, on home.
class HistoryWorld {
 public:
  explicit HistoryWorld(int records)
      : dir_(std::filesystem::temp_directory_path() /
             ("cornerchess-history-bench-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    auto opened = engine::PrefStore::Open(dir_ / engine::PrefStore::kFileName);
    if (!opened) {
      error = opened.error;
      return;
    }
    prefs_ = std::move(opened.store);
    GameStat stat;
    for (int i = 1; i <= records; ++i) {
      stat._Match.emplace_back(i, "Opponent" + std::to_string(i), i % 3 == 0 ? "Win" : "lose");
    }
    prefs_->SetString("STAT", stat.ToJson());
    // A long match's worth of moves each: sixty plies.
    MoveLogRecord moves;
    const std::vector<std::string> line = {"d4e5", "f6e5", "a5a6", "h4h3", "b4b5", "g5g4"};
    for (int i = 1; i <= records; ++i) {
      std::vector<std::string> match;
      for (int ply = 0; ply < kPlies; ++ply) {
        match.push_back(line[static_cast<std::size_t>(ply) % line.size()]);
      }
      moves.matches.push_back({i, std::move(match)});
    }
    prefs_->SetString(move_log_store::kKey, moves.ToJson());
    prefs_->SetString("PLAYERDATA", "Ann:0");
    prefs_->SetString("logintime", "-8584035868854775808");
    engine_.SetPrefs(prefs_.get());
    RegisterScenes(engine_);
    UIManager::m_SplashDisplayed() = true;
    engine_.LoadScene(kMainScene);
    for (int i = 0; i < 10; ++i) {
      engine_.Tick(1.0 / 60);
    }
    if (!UIManager::instance()) {
      error = "the menu did not open";
    }
  }
  ~HistoryWorld() { std::filesystem::remove_all(dir_); }

  static constexpr int kPlies = 60;

  engine::Engine& engine() { return engine_; }
  engine::PrefStore& prefs() { return *prefs_; }
  std::string error;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::PrefStore> prefs_;
  engine::Engine engine_;
};

void BM_HistoryOpen(benchmark::State& state) {
  HistoryWorld world(static_cast<int>(state.range(0)));
  if (!world.error.empty()) {
    state.SkipWithError(world.error.c_str());
    return;
  }
  for (auto _ : state) {
    UIManager::instance()->M_ActivatePanel(UIManager::instance()->m_StatsPanel);
    UIManager::instance()->ShowState();
    world.engine().Tick(1.0 / 60);  // the old rows go at the end of the frame
  }
}
BENCHMARK(BM_HistoryOpen)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HistoryScrollFrame(benchmark::State& state) {
  HistoryWorld world(static_cast<int>(state.range(0)));
  if (!world.error.empty()) {
    state.SkipWithError(world.error.c_str());
    return;
  }
  UIManager::instance()->M_ActivatePanel(UIManager::instance()->m_StatsPanel);
  UIManager::instance()->ShowState();
  world.engine().Tick(1.0 / 60);
  int step = -1;
  for (auto _ : state) {
    if (UIManager::instance()->statFirstRow() == 0) {
      step = 1;
    } else if (UIManager::instance()->statFirstRow() + UIManager::kStatRowsInView >=
               static_cast<int>(UIManager::instance()->GS._Match.size())) {
      step = -1;
    }
    UIManager::instance()->ScrollStats(step);
    world.engine().Tick(1.0 / 60);
  }
}
BENCHMARK(BM_HistoryScrollFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the store does after each move of the newest match (after the first).
void BM_HistoryMoveKept(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  HistoryWorld world(records);
  if (!world.error.empty()) {
    state.SkipWithError(world.error.c_str());
    return;
  }
  std::vector<std::string> moves(HistoryWorld::kPlies, "d4e5");
  move_log_store::RunningMatchWriter writer;
  for (auto _ : state) {
    engine::PrefStore::Transaction together(world.prefs());
    writer.Write(world.prefs(), records, moves);
    together.Commit();
  }
}
BENCHMARK(BM_HistoryMoveKept)->Arg(10000)->Unit(benchmark::kMillisecond);

// Reading one match's moves, as its replay opens.
void BM_HistoryMovesRead(benchmark::State& state) {
  HistoryWorld world(static_cast<int>(state.range(0)));
  if (!world.error.empty()) {
    state.SkipWithError(world.error.c_str());
    return;
  }
  for (auto _ : state) {
    const auto record = move_log_store::Read(world.prefs());
    benchmark::DoNotOptimize(record->Find(1));
  }
}
BENCHMARK(BM_HistoryMovesRead)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
