#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "match/computer/ComputerLevel.h"
#include "rules/Position.h"
#include "rules/Search.h"

// A level's search on a thread of its own. The main thread starts it, may ask
// it to stop, and collects the move when it is done; the position is copied,
// so the match may go on changing its board meanwhile. One search at a time:
// starting another abandons the one before. The search's table carries over
// from move to move, as in the rules tool's games.
class SearchWorker {
 public:
  SearchWorker();
  ~SearchWorker();  // stops and joins the thread
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // The level's move on `position`, which has not ended, drawn from `seed`.
  void Start(const rules::Position& position, const ComputerLevel& level, std::uint64_t seed);
  // Asks the search to end now; its best move so far still comes.
  void Stop();
  // The move once the search is done, else none; never waits.
  std::optional<rules::Move> Poll();
  // The move, waiting for the search to end: for a stepped clock, where the
  // move must come on the same frame in every run.
  std::optional<rules::Move> Wait();
  bool Busy() const { return thread_.joinable(); }

 private:
  void Join();

  std::unique_ptr<rules::Search> search_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::optional<rules::Move> result_;  // under mutex_
  bool done_ = false;                  // under mutex_
};
