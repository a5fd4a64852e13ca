#include "match/computer/SearchWorker.h"

SearchWorker::SearchWorker() : search_(std::make_unique<rules::Search>()) {}

SearchWorker::~SearchWorker() {
  Stop();
  Join();
}

void SearchWorker::Join() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void SearchWorker::Start(const rules::Position& position, const ComputerLevel& level,
                         std::uint64_t seed) {
  Stop();
  Join();
  stop_.store(false);
  {
    std::lock_guard lock(mutex_);
    result_.reset();
    done_ = false;
  }
  thread_ = std::thread([this, position, level, seed] {
    rules::SearchLimits limits;
    limits.stop = &stop_;
    const LevelMove m = PlayLevel(level, *search_, position, seed, limits);
    std::lock_guard lock(mutex_);
    if (m.move.from != m.move.to) {
      result_ = m.move;
    }
    done_ = true;
  });
}

void SearchWorker::Stop() {
  stop_.store(true);
}

std::optional<rules::Move> SearchWorker::Poll() {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      return std::nullopt;
    }
  }
  Join();
  std::lock_guard lock(mutex_);
  done_ = false;
  return std::exchange(result_, std::nullopt);
}

std::optional<rules::Move> SearchWorker::Wait() {
  if (!thread_.joinable()) {
    return Poll();
  }
  Join();
  return Poll();
}
