#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "redis/RedisServer.h"
#include "server/LocalMatchmaker.h"
#include "server/redis/RedisMatchmaker.h"

namespace server {
namespace {

using redis::RedisConnection;
using redis::RedisMatchmaker;
using redis::RedisUrl;

// Matchmakers of one kind that share their rooms, as the processes of one
// service do: in memory, the same object; in Redis, each its own connection
// and process number on one database.
class Matchmakers {
 public:
  virtual ~Matchmakers() = default;
  // The matchmaker of process `n` (1, 2, ...), alive unless Kill()ed.
  virtual Matchmaker& Of(std::uint32_t n) = 0;
};

class LocalMatchmakers : public Matchmakers {
 public:
  Matchmaker& Of(std::uint32_t) override { return matchmaker_; }

 private:
  LocalMatchmaker matchmaker_;
};

class RedisMatchmakers : public Matchmakers {
 public:
  RedisMatchmakers() : url_(RedisServer::Get().NewDatabaseUrl()) {}
  Matchmaker& Of(std::uint32_t n) override {
    auto& slot = made_[n];
    if (!slot) {
      std::string error;
      slot = std::make_unique<Slot>(*RedisUrl::Parse(url_, error), n);
      EXPECT_TRUE(slot->redis.Connect(error)) << error;
      slot->matchmaker.SetListening(true);
      Live(n, true);
    }
    return slot->matchmaker;
  }
  // Whether process `n`'s liveness key is there, as its beat keeps it.
  void Live(std::uint32_t n, bool alive) {
    redisContext* c = RedisServer::Get().Open();
    const std::string db = url_.substr(url_.rfind('/') + 1);
    freeReplyObject(redisCommand(c, "SELECT %s", db.c_str()));
    const std::string key = "cc:process:" + std::to_string(n);
    freeReplyObject(alive ? redisCommand(c, "SET %s x", key.c_str())
                          : redisCommand(c, "DEL %s", key.c_str()));
    redisFree(c);
  }

 private:
  struct Slot {
    Slot(const RedisUrl& url, std::uint32_t n)
        : redis(
              url, [] { return 0; }, [](std::string_view) {}),
          matchmaker(redis, n, {}) {}
    RedisConnection redis;
    RedisMatchmaker matchmaker;
  };
  std::string url_;
  std::map<std::uint32_t, std::unique_ptr<Slot>> made_;
};

class MatchmakerTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "Redis") {
      CC_NEED_REDIS();
      redis_ = new RedisMatchmakers;
      all_.reset(redis_);
    } else {
      all_ = std::make_unique<LocalMatchmakers>();
    }
  }
  std::unique_ptr<Matchmakers> all_;
  RedisMatchmakers* redis_ = nullptr;
};

// Many joiners at once, each room's last place: every place goes to exactly
// one of them, and the rest find nothing.
TEST_P(MatchmakerTest, TakesEachPlaceOnceUnderContention) {
  Matchmaker& maker = all_->Of(1);
  constexpr int kRooms = 200;
  std::vector<RoomId> ids;
  for (int i = 1; i <= kRooms; ++i) {
    ids.push_back(maker.NewRoomId());
    ASSERT_TRUE(maker.Create(ids.back(), "R" + std::to_string(i), 1, true));
  }
  constexpr int kThreads = 8;
  std::vector<Matchmaker*> takers;
  for (std::uint32_t t = 0; t < kThreads; ++t) {
    takers.push_back(&all_->Of(t + 2));
  }
  std::latch start(kThreads);
  std::mutex mutex;
  std::map<RoomId, int> taken;
  int none = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kRooms / 2; ++i) {
        std::optional<Matchmaker::Place> place = takers[t]->TakePlace();
        std::lock_guard lock(mutex);
        place ? ++taken[place->room] : ++none;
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
  EXPECT_EQ(none, kThreads * kRooms / 2 - kRooms);
}

TEST_P(MatchmakerTest, OnlyListedRoomsWithAPlaceAreOfferedOldestFirst) {
  Matchmaker& m = all_->Of(1);
  const RoomId a = m.NewRoomId();
  const RoomId b = m.NewRoomId();
  const RoomId c = m.NewRoomId();
  EXPECT_LT(a, b);
  ASSERT_TRUE(m.Create(a, "a", 1, false));
  ASSERT_TRUE(m.Create(b, "b", 0, true));
  EXPECT_FALSE(m.Create(c, "a", 1, true));
  EXPECT_EQ(m.TakePlace(), std::nullopt);
  m.ReleasePlace(b);
  ASSERT_TRUE(m.TakePlace());
  m.ReleasePlace(b);
  m.SetListed(a, true);
  // a is older than b: its place goes first, whoever asks.
  const std::optional<Matchmaker::Place> first = all_->Of(2).TakePlace();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->room, a);
  EXPECT_EQ(m.TakePlace()->room, b);
  EXPECT_EQ(m.TakePlace(), std::nullopt);
  m.Remove(a);
  EXPECT_TRUE(m.Create(c, "a", 1, true));
  m.ReleasePlace(99);  // unknown rooms are ignored
  m.SetListed(99, true);
  EXPECT_EQ(m.TakePlace()->room, c);
  EXPECT_TRUE(m.Available());
}

TEST_P(MatchmakerTest, APlaceSaysWhichProcessItsRoomLivesOnAndIdsDifferByProcess) {
  Matchmaker& one = all_->Of(1);
  Matchmaker& two = all_->Of(2);
  const RoomId mine = one.NewRoomId();
  const RoomId theirs = two.NewRoomId();
  EXPECT_NE(mine, theirs);
  ASSERT_TRUE(two.Create(theirs, "theirs", 1, true));
  // One process alone has no other to send its players to.
  EXPECT_EQ(one.TakePlace(), (Matchmaker::Place{theirs, redis_ ? 2u : 0u}));
}

// A process that died without a word leaves its rooms in Redis: once its
// liveness key has gone, they are neither offered nor holding their names.
TEST_P(MatchmakerTest, TheRoomsOfAProcessThatStoppedBeatingAreForgotten) {
  if (!redis_) {
    GTEST_SKIP() << "one process's own matchmaker has no other process to outlive";
  }
  Matchmaker& dead = all_->Of(5);
  const RoomId old = dead.NewRoomId();
  ASSERT_TRUE(dead.Create(old, "lobby", 1, true));
  redis_->Live(5, false);
  Matchmaker& live = all_->Of(6);
  EXPECT_EQ(live.TakePlace(), std::nullopt);
  const RoomId fresh = live.NewRoomId();
  EXPECT_TRUE(live.Create(fresh, "lobby", 1, true));
  EXPECT_EQ(all_->Of(7).TakePlace(), (Matchmaker::Place{fresh, 6}));
}

INSTANTIATE_TEST_SUITE_P(Both, MatchmakerTest, ::testing::Values("Local", "Redis"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
}  // namespace server
