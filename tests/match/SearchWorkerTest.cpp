// The level's search on its worker thread, as the match's frame hook uses it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "match/computer/SearchWorker.h"
#include "rules/MoveGenerator.h"

namespace {

bool Legal(const rules::Position& p, rules::Move m) {
  rules::Position copy = p;
  return rules::MoveGenerator::PlayIfLegal(copy, m).has_value();
}

// Polls as frames would, never waiting, until the move comes.
std::optional<rules::Move> PollUntilDone(SearchWorker& worker) {
  for (int frame = 0; frame < 60000; ++frame) {
    if (auto m = worker.Poll()) {
      return m;
    }
    if (!worker.Busy()) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

TEST(SearchWorkerTest, PolledFramesGetTheSameMoveAsAWaitingRun) {
  const rules::Position start = rules::Position::Initial();
  SearchWorker polled;
  polled.Start(start, LevelOf(3), 42);
  const auto a = PollUntilDone(polled);
  ASSERT_TRUE(a);
  EXPECT_TRUE(Legal(start, *a));
  EXPECT_FALSE(polled.Busy());
  EXPECT_FALSE(polled.Poll());  // collected once

  SearchWorker waited;
  waited.Start(start, LevelOf(3), 42);
  EXPECT_EQ(waited.Wait(), a);
}

TEST(SearchWorkerTest, AStopEndsALongSearchWithItsBestMoveSoFar) {
  rules::Position p = rules::Position::Initial();
  p.Apply(rules::Move::Plain(rules::SquareAt(3, 3), rules::SquareAt(3, 5)));
  SearchWorker worker;
  worker.Start(p, LevelOf(kHighestLevel), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  worker.Stop();
  const auto m = PollUntilDone(worker);
  ASSERT_TRUE(m);
  EXPECT_TRUE(Legal(p, *m));
}

TEST(SearchWorkerTest, ANewStartAbandonsTheSearchBeforeAndLeavingStopsIt) {
  const rules::Position start = rules::Position::Initial();
  rules::Position after = start;
  after.Apply(rules::Move::Plain(rules::SquareAt(3, 3), rules::SquareAt(3, 5)));
  SearchWorker worker;
  worker.Start(start, LevelOf(kHighestLevel), 1);
  worker.Start(after, LevelOf(2), 1);
  const auto m = worker.Wait();
  ASSERT_TRUE(m);
  EXPECT_TRUE(Legal(after, *m));  // black's move, not white's
  // Destroyed while thinking: the destructor stops and joins it.
  auto leaving = std::make_unique<SearchWorker>();
  leaving->Start(start, LevelOf(kHighestLevel), 1);
  leaving.reset();
}

}  // namespace
