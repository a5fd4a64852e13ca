#include <gtest/gtest.h>

#include <climits>

#include "engine/net/ServerClock.h"
#include "protocol/ServerTime.h"

namespace {

using engine::ServerClock;

constexpr std::int64_t kMs = 1000;  // local micros per millisecond

TEST(ServerClockTest, NothingBeforeTheFirstStampThenItRunsOnTheLocalClock) {
  ServerClock clock;
  EXPECT_EQ(clock.Now(5 * kMs), 0);
  EXPECT_FALSE(clock.synced());
  clock.ObserveAtMost(1000, 10 * kMs);
  EXPECT_EQ(clock.Now(10 * kMs), 1000);
  EXPECT_EQ(clock.Now(260 * kMs), 1250);
  EXPECT_EQ(clock.Now(260 * kMs + 999), 1250) << "whole milliseconds, rounded down";
}

// The stamp wraps from 2^31-1 to -2^31; the estimate follows it across.
TEST(ServerClockTest, TheEstimateWrapsAsTheServersStampDoesAndSpansStayRight) {
  ServerClock clock;
  clock.ObserveAtMost(INT32_MAX - 100, 0);
  const std::int32_t before = clock.Now(0);
  const std::int32_t after = clock.Now(300 * kMs);
  EXPECT_EQ(after, INT32_MIN + 199);
  EXPECT_EQ(protocol::ServerTimeSpan(after, before), 300);
  // A stamp from past the wrap, ahead of the estimate, moves it on.
  clock.ObserveAtMost(INT32_MIN + 400, 300 * kMs);
  EXPECT_EQ(clock.Now(300 * kMs), INT32_MIN + 400);
}

TEST(ServerClockTest, StampsAheadPullTheEstimateForwardStampsBehindChangeNothing) {
  ServerClock clock;
  clock.ObserveAtMost(0, 0);
  clock.ObserveAtMost(-50, 100 * kMs);  // delayed on its way: says nothing new
  EXPECT_EQ(clock.Now(100 * kMs), 100);
  clock.ObserveAtMost(180, 100 * kMs);  // the server is further on than thought
  EXPECT_EQ(clock.Now(100 * kMs), 180);
  EXPECT_EQ(clock.Now(200 * kMs), 280);
}

// A time answer puts the clock at the stamp plus half the round trip, either
// way; but what was handed out is never taken back.
TEST(ServerClockTest, ARoundTripCorrectsBothWaysWithoutEverRunningBackwards) {
  struct Case {
    const char* name;
    std::int32_t stamp;   // answered to a request sent at 1000 ms, delivered at 1100 ms
    std::int32_t at1100;  // what the clock says right then
    std::int32_t at1300;  // and 200 ms later
  };
  const Case cases[] = {
      {"the estimate was right", 1050, 1100, 1300},
      {"the estimate was behind", 2000, 2050, 2250},
      // The local clock ran ahead (a stepped clock faster than the server's):
      // the estimate holds at what it gave until the server catches up.
      {"the estimate was ahead", 500, 1100, 1100},
  };
  for (const Case& c : cases) {
    ServerClock clock;
    clock.ObserveAtMost(0, 0);
    EXPECT_EQ(clock.Now(1100 * kMs), 1100) << c.name;
    clock.ObserveRoundTrip(c.stamp, 1000 * kMs, 1100 * kMs);
    EXPECT_EQ(clock.Now(1100 * kMs), c.at1100) << c.name;
    EXPECT_EQ(clock.Now(1300 * kMs), c.at1300) << c.name;
  }
  ServerClock ahead;
  ahead.ObserveAtMost(0, 0);
  ahead.Now(1100 * kMs);
  ahead.ObserveRoundTrip(500, 1000 * kMs, 1100 * kMs);
  EXPECT_EQ(ahead.Now(1600 * kMs), 1100);
  EXPECT_EQ(ahead.Now(1700 * kMs), 1150) << "on again once the server's time passes it";
}

TEST(ServerClockTest, ResetForgetsTheServerSoANewOneMayStartAnywhere) {
  ServerClock clock;
  clock.ObserveAtMost(90'000, 0);
  EXPECT_EQ(clock.Now(0), 90'000);
  clock.Reset();
  EXPECT_EQ(clock.Now(0), 0);
  clock.ObserveAtMost(5, 0);
  EXPECT_EQ(clock.Now(0), 5);
}

}  // namespace
