#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "server/LoadShedder.h"
#include "server/TimerWheel.h"

namespace server {
namespace {

using Level = LoadShedder::Level;

ShedSettings Settings() {
  ShedSettings s;
  s.behindAfter = std::chrono::milliseconds(10);
  s.lateFor = std::chrono::milliseconds(20);
  s.busyShare = 0.8;
  s.closeAfter = std::chrono::milliseconds(30);
  s.settleFor = std::chrono::milliseconds(20);
  s.recoverAfter = std::chrono::milliseconds(60);
  s.closeMargin = 0.05;
  s.minCloseShare = 0.02;
  s.maxCloseShare = 0.6;
  return s;
}

// Looks 10 ms apart with the lateness and busy share given; the level after
// each as a letter: S serving, R refusing matches, O overloaded, C closing,
// and on a closing the share of 1,000 noisy connections it closes.
std::string Levels(const std::vector<std::pair<int, double>>& looks) {
  LoadShedder shedder(Settings());
  std::string levels;
  std::int64_t now = 0;
  for (const auto& [lag, busy] : looks) {
    now += 10;
    switch (shedder.Tick(now, lag, busy)) {
      case Level::Serve:
        levels += 'S';
        break;
      case Level::RefuseMatches:
        levels += 'R';
        break;
      case Level::CloseNoisiest:
        if (const std::size_t n = shedder.ToClose(1000); n > 0) {
          levels += "C" + std::to_string(n);
        } else {
          levels += 'O';
        }
        break;
    }
  }
  return levels;
}

using Looks = std::vector<std::pair<int, double>>;

// A busy loop whose lateness grows by `per10ms` at each look from 0.
Looks FallingBehind(int per10ms, int looks) {
  Looks out;
  for (int i = 0; i < looks; ++i) {
    out.push_back({i * per10ms, 1});
  }
  return out;
}

TEST(LoadShedder, ShedsTheShareOfTheLoadItCannotServe) {
  struct Case {
    const char* what;
    Looks looks;
    std::string levels;
  };
  Looks flat(11, {30, 1});
  Looks catchingUp = FallingBehind(5, 8);  // 35 ms late at the 8th look
  for (int lag : {33, 31, 29, 27, 25, 23}) {
    catchingUp.push_back({lag, 1});
  }
  Looks closingWork = FallingBehind(5, 8);
  closingWork.insert(closingWork.end(), {{40, 1}, {60, 1}, {60, 1}, {60, 1}, {60, 1}});
  Looks recovering = FallingBehind(5, 8);
  recovering.insert(recovering.end(), 8, {2, 1});
  const Case cases[] = {
      // Serving half of what comes, it falls behind half a millisecond each
      // millisecond: late from the third look, behind 20 ms later, and 30 ms
      // after that it closes half the noisy, and the margin; it judges again
      // once the closing has settled (20 ms) and 30 ms have passed.
      {"half served", FallingBehind(5, 13), "SSSSRRRC550OOOOC550"},
      {"a fifth of it too much", FallingBehind(2, 16), "SSSSSSSRRRC250OOOOC250"},
      // The closing's own work, just after it, is not taken for more load.
      {"a closing's own work", closingWork, "SSSSRRRC550OOOOC50"},
      {"far too much: at most the bound", FallingBehind(30, 8), "SSSRRRC600O"},
      // As late as ever: the margin alone, to work off what waits.
      {"staying late", flat, "SSRRRC50OOOOC50"},
      // Catching up by itself: nothing more closed.
      {"catching up", catchingUp, "SSSSRRRC550OOOOOO"},
      // Late but idle (the machine, not the load), or busy but on time.
      {"idle", Looks(6, {90, 0.1}), "SSSSSS"},
      {"on time", Looks(6, {5, 1}), "SSSSSS"},
      // Single late looks between good ones never add up.
      {"now and then", {{30, 1}, {30, 1}, {5, 1}, {30, 1}, {30, 1}, {5, 1}}, "SSSSSS"},
      // On time again: still refusing matches until 60 ms have passed.
      {"recovering", recovering, "SSSSRRRC550RRRRRSSS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Levels(c.looks), c.levels) << c.what;
  }
}

TEST(LoadShedder, ClosesAtLeastOneAndNoneButOnAClosingLook) {
  ShedSettings s = Settings();
  s.behindAfter = std::chrono::milliseconds(0);
  s.lateFor = std::chrono::milliseconds(0);
  s.busyShare = 0;
  s.closeAfter = std::chrono::milliseconds(0);
  LoadShedder shedder(s);
  EXPECT_EQ(shedder.ToClose(100), 0u);
  ASSERT_EQ(shedder.Tick(10, 0, 0), Level::RefuseMatches);
  EXPECT_EQ(shedder.ToClose(100), 0u);
  ASSERT_EQ(shedder.Tick(20, 0, 0), Level::CloseNoisiest);
  EXPECT_EQ(shedder.ToClose(0), 0u);
  EXPECT_EQ(shedder.ToClose(1), 1u);
  EXPECT_EQ(shedder.ToClose(10), 1u);
  EXPECT_EQ(shedder.ToClose(1000), 50u);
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
