// The history panel with 10,000 stored matches: opening it (reading the
// record and building the rows in view) and one frame of scrolling by a row,
// the work a drag does each frame. Run headless on the stepped clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/GameStat.h"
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

  engine::Engine& engine() { return engine_; }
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

}  // namespace
