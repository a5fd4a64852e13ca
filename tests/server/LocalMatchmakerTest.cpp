/*
 * Checks that LocalMatchmaker hands out places correctly, first under contention and then through
 * the life of a few rooms. One test lets eight threads race for 200 single places and tallies the
 * results under a mutex; the other walks one thread through creating, listing, releasing and
 * removing.
 */
#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "server/LocalMatchmaker.h"

namespace server {
namespace {

// Many joiners at once, each room's last place: every place goes to exactly
// one of them, and the rest find nothing.
TEST(LocalMatchmaker, TakesEachPlaceOnceUnderContention) {
  LocalMatchmaker m;
  constexpr int kRooms = 200;
  for (RoomId id = 1; id <= kRooms; ++id) {
    ASSERT_TRUE(m.Create(id, "R" + std::to_string(id), 1, true));
  }
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::mutex mutex;
  std::map<RoomId, int> taken;
  int none = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRooms / 2; ++i) {
        // Called before the lock is taken, so the threads really compete here; the mutex guards
        // only the tallies.
        std::optional<RoomId> id = m.TakePlace();
        std::lock_guard lock(mutex);
        id ? ++taken[*id] : ++none;
      }
    });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(kRooms));
  for (const auto& [id, count] : taken) {
    EXPECT_EQ(count, 1) << "room " << id;
  }
  // 8 threads make 100 tries each, 800 in all; 200 find a room and 600 find none.
  EXPECT_EQ(none, kThreads * kRooms / 2 - kRooms);
}

TEST(LocalMatchmaker, OnlyListedRoomsWithAPlaceAreOffered) {
  LocalMatchmaker m;
  ASSERT_TRUE(m.Create(1, "a", 1, false));
  ASSERT_TRUE(m.Create(2, "b", 0, true));
  // Room 1 holds the name "a" even while unlisted; removing it frees the name.
  EXPECT_FALSE(m.Create(3, "a", 1, true));
  EXPECT_EQ(m.TakePlace(), std::nullopt);
  m.ReleasePlace(2);
  EXPECT_EQ(m.TakePlace(), RoomId{2});
  m.SetListed(1, true);
  EXPECT_EQ(m.TakePlace(), RoomId{1});
  EXPECT_EQ(m.TakePlace(), std::nullopt);
  m.Remove(1);
  EXPECT_TRUE(m.Create(3, "a", 1, true));
  m.ReleasePlace(99);  // unknown rooms are ignored
  m.SetListed(99, true);
  EXPECT_EQ(m.TakePlace(), RoomId{3});
}

}  // namespace
}  // namespace server
