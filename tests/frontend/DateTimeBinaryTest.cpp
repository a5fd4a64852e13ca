#include <gtest/gtest.h>

#include "frontend/DateTimeBinary.h"

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::system_clock;

// 2026-12-23 00:00:00 UTC: 1797984000 s after 1970, so
// 1797984000 * 10^7 + 621355968000000000 = 639335808000000000 ticks since year 1;
// with the top bit set, 639335808000000000 - 2^63.
constexpr std::int64_t kChristmasEve = -8584036228854775807LL - 1;

TEST(DateTimeBinaryTest, GivesUniversalTicksMarkedLocal) {
  const system_clock::time_point t = sys_days{std::chrono::year{2026} / 12 / 23};
  EXPECT_EQ(DateTimeBinary::ToBinaryLocal(t, seconds(0)), kChristmasEve);
  EXPECT_EQ(DateTimeBinary::ToBinaryLocal(t, hours(2)), kChristmasEve)
      << "the stored ticks are universal, whatever the zone";
  EXPECT_EQ(DateTimeBinary::ToBinaryLocal(t, -hours(5) - minutes(30)), kChristmasEve);
  EXPECT_EQ(DateTimeBinary::ToBinaryLocalText(t, hours(1)), "-8584036228854775808");

  const auto later = DateTimeBinary::ToBinaryLocal(t + std::chrono::microseconds(1), seconds(0));
  EXPECT_EQ(later - kChristmasEve, 10) << "one microsecond is ten ticks";
}

TEST(DateTimeBinaryTest, TicksRoundDownBeforeNineteenSeventy) {
  const system_clock::time_point epoch{};
  constexpr std::int64_t kEpoch = 621355968000000000LL;
  EXPECT_EQ(DateTimeBinary::ToBinaryLocal(epoch, seconds(0)),
            static_cast<std::int64_t>(static_cast<std::uint64_t>(kEpoch) | (1ULL << 63)));
  EXPECT_EQ(DateTimeBinary::ToBinaryLocal(epoch - std::chrono::nanoseconds(1), seconds(0)),
            DateTimeBinary::ToBinaryLocal(epoch, seconds(0)) - 1);
}

}  // namespace
