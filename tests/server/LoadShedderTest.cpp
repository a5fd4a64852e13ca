#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/LoadShedder.h"
#include "server/TimerWheel.h"

namespace server {
namespace {

using Level = LoadShedder::Level;

// Ticks 20 ms apart with the lag and busy share given; the level after each
// as a letter: S serving, R refusing matches, O overloaded, C overloaded and
// closing on that tick.
std::string Levels(const std::vector<std::pair<int, double>>& ticks) {
  ShedSettings s;
  s.behindAfter = std::chrono::milliseconds(20);
  s.lateTicks = 3;
  s.busyShare = 0.8;
  s.closeAfter = std::chrono::milliseconds(100);
  s.recoverAfter = std::chrono::milliseconds(60);
  LoadShedder shedder(s);
  std::string levels;
  std::int64_t now = 0;
  for (const auto& [lag, busy] : ticks) {
    now += 20;
    switch (shedder.Tick(now, lag, busy)) {
      case Level::Serve:
        levels += 'S';
        break;
      case Level::RefuseMatches:
        levels += 'R';
        break;
      case Level::CloseNoisiest:
        levels += shedder.ToClose(100) > 0 ? 'C' : 'O';
        break;
    }
  }
  return levels;
}

using Ticks = std::vector<std::pair<int, double>>;

TEST(LoadShedder, ABusyLaggingLoopRefusesMatchesThenClosesThenRecovers) {
  // Late and busy: behind from the third tick, closing 100 ms later, and
  // again each 100 ms after that while it stays late.
  EXPECT_EQ(Levels(Ticks(13, {30, 1})), "SSRRRRRCOOOOC");
  // Late but idle (the machine, not the load), or busy but on time: serving.
  EXPECT_EQ(Levels({{90, 0.1}, {90, 0.1}, {90, 0.1}, {90, 0.1}, {5, 1}, {5, 1}, {5, 1}}),
            "SSSSSSS");
  // Single late ticks between good ones never add up.
  EXPECT_EQ(Levels({{30, 1}, {30, 1}, {5, 1}, {30, 1}, {30, 1}, {5, 1}, {30, 1}}), "SSSSSSS");
  // Once behind, an on-time tick stops the closing and restarts its count;
  // serving again only after 60 ms on time.
  Ticks ticks(8, {30, 1});
  ticks.insert(ticks.end(), {{5, 1}, {30, 1}, {5, 1}, {5, 1}, {5, 1}, {5, 1}});
  EXPECT_EQ(Levels(ticks), "SSRRRRRCRRRRSS");
}

TEST(LoadShedder, ClosesAShareOfTheNoisyAtLeastOne) {
  ShedSettings s;
  s.behindAfter = std::chrono::milliseconds(0);
  s.lateTicks = 1;
  s.busyShare = 0;
  s.closeAfter = std::chrono::milliseconds(0);
  s.closeShare = 0.02;
  LoadShedder shedder(s);
  EXPECT_EQ(shedder.ToClose(100), 0u);
  ASSERT_EQ(shedder.Tick(10, 0, 0), Level::CloseNoisiest);
  EXPECT_EQ(shedder.ToClose(0), 0u);
  EXPECT_EQ(shedder.ToClose(1), 1u);
  EXPECT_EQ(shedder.ToClose(49), 1u);
  EXPECT_EQ(shedder.ToClose(1000), 20u);
}

// Every connection is visited once a period, spread over the slots, and a
// stall is not made up with a burst of visits.
TEST(TimerWheel, VisitsEachConnectionOncePerPeriodSpreadOverIt) {
  TimerWheel wheel(std::chrono::milliseconds(1000), std::chrono::milliseconds(10));
  for (ConnId id = 1; id <= 1000; ++id) {
    wheel.Add(id);
  }
  wheel.Remove(500);
  wheel.Remove(500);
  EXPECT_EQ(wheel.Size(), 999u);
  std::multiset<ConnId> visited;
  std::size_t busiestTick = 0;
  for (std::int64_t now = 0; now < 1000; now += 10) {
    std::size_t thisTick = 0;
    wheel.Advance(now, [&](ConnId id) {
      visited.insert(id);
      ++thisTick;
    });
    busiestTick = std::max(busiestTick, thisTick);
  }
  EXPECT_EQ(visited.size(), 999u);
  EXPECT_EQ(std::set<ConnId>(visited.begin(), visited.end()).size(), 999u);
  EXPECT_FALSE(visited.contains(500));
  EXPECT_LE(busiestTick, 20u);
  // Ten seconds late: one whole sweep at most, then on schedule again.
  std::size_t late = 0;
  wheel.Advance(11000, [&](ConnId) { ++late; });
  EXPECT_EQ(late, 999u);
  std::size_t next = 0;
  wheel.Advance(11005, [&](ConnId) { ++next; });
  EXPECT_EQ(next, 0u);
  // A visit may remove the one visited.
  wheel.Advance(20000, [&](ConnId id) { wheel.Remove(id); });
  EXPECT_EQ(wheel.Size(), 0u);
}

}  // namespace
}  // namespace server
