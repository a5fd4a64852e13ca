/*
 * Checks the Redis address parser, the command connection and the subscriber against a live
 * server. The parser tests need no server; the rest skip where redis-server is not installed.
 * Tests that only send commands use a fresh database on the shared server, while those that stop
 * the server start one of their own. A Harness gives each connection its log and a clock that
 * moves only when the test moves it, so retry waits are decided by the test and not by real time.
 * The subscriber has no such clock, so its test waits on a condition variable that its callbacks
 * signal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "redis/RedisServer.h"
#include "server/redis/RedisConnection.h"
#include "server/redis/RedisSubscriber.h"

using server::redis::RedisConnection;
using server::redis::RedisReply;
using server::redis::RedisResult;
using server::redis::RedisSubscriber;
using server::redis::RedisUrl;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// One address and what parsing it must give. In rows with `ok` false the remaining fields are
// placeholders: the loop goes on to the next row before comparing them.
struct UrlCase {
  const char* text;
  bool ok;
  const char* host;
  int port;
  const char* user;
  const char* password;
  int database;
};

TEST(RedisUrl, ParsesTheAddressesOperatorsWrite) {
  // The rows fix the edges of the grammar. In `rooms:p@ss/w:rd@h:1/` the user ends at the first
  // colon and the host starts after the last @, so the password may hold @, / and : unescaped. A
  // missing port means 6379, and a missing or empty database means 0. Ports 0 and 65536 lie just
  // outside the accepted range.
  const UrlCase cases[] = {
      {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, "", "", 0},
      {"redis://cache.example", true, "cache.example", 6379, "", "", 0},
      {"redis://:s3cret@10.0.0.2:7000/5", true, "10.0.0.2", 7000, "", "s3cret", 5},
      {"redis://rooms:p@ss/w:rd@h:1/", true, "h", 1, "rooms", "p@ss/w:rd", 0},
      {"redis://[::1]:6379/2", true, "::1", 6379, "", "", 2},
      {"redis://[::1]", true, "::1", 6379, "", "", 0},
      {"postgresql://h:1", false, "", 0, "", "", 0},
      {"redis://", false, "", 0, "", "", 0},
      {"redis://:pw@:6379", false, "", 0, "", "", 0},
      {"redis://h:0", false, "", 0, "", "", 0},
      {"redis://h:65536", false, "", 0, "", "", 0},
      {"redis://h:6379x", false, "", 0, "", "", 0},
      {"redis://h:6379/db", false, "", 0, "", "", 0},
      {"redis://h:6379/-1", false, "", 0, "", "", 0},
      {"redis://[::1:6379", false, "", 0, "", "", 0},
  };
  for (const UrlCase& c : cases) {
    std::string error;
    const std::optional<RedisUrl> url = RedisUrl::Parse(c.text, error);
    ASSERT_EQ(url.has_value(), c.ok) << c.text;
    if (!url) {
      // A refusal has to come with a reason, since callers print `error` when no address is
      // returned.
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->user, c.user) << c.text;
    EXPECT_EQ(url->password, c.password) << c.text;
    EXPECT_EQ(url->database, c.database) << c.text;
  }
}

TEST(RedisUrl, WhereNamesTheServerButNeverThePassword) {
  std::string error;
  EXPECT_EQ(RedisUrl::Parse("redis://u:hunter2@h:7/3", error)->Where(), "h:7/3");
  // The host is stored as `::1`, so the brackets must be put back for the port to stay readable;
  // with no database given, no `/0` is added.
  EXPECT_EQ(RedisUrl::Parse("redis://:hunter2@[::1]:7", error)->Where(), "[::1]:7");
  // A bad port in an address with a password: the reason does not quote it.
  EXPECT_FALSE(RedisUrl::Parse("redis://:hunter2@h:x", error));
  EXPECT_THAT(error, Not(HasSubstr("hunter2")));
}

// The log of a connection, and a clock the test moves.
struct Harness {
  // Guards `log` alone, because a logger may be called from a thread other than the test's.
  std::mutex mutex;
  std::string log;
  // Milliseconds, read without the mutex: only connections called on the test's own thread are
  // given the clock.
  std::int64_t now = 1000;
  server::Logger Logger() {
    return [this](std::string_view line) {
      std::lock_guard lock(mutex);
      log += std::string(line) + "\n";
    };
  }
  // Reads `now` at each call, so a later change reaches connections already made. Like the logger
  // it keeps a pointer to this Harness, which must therefore be declared before the connections
  // that use it.
  RedisConnection::Clock Clock() {
    return [this] { return now; };
  }
  std::string Log() {
    std::lock_guard lock(mutex);
    return log;
  }
};

// For addresses known to be valid only: the result is dereferenced without a check.
RedisUrl UrlOf(const std::string& text) {
  std::string error;
  return *RedisUrl::Parse(text, error);
}

TEST(RedisConnection, ArgumentsTravelAsBytesNeverAsCommandText) {
  CC_NEED_REDIS();
  Harness h;
  RedisConnection redis(UrlOf(RedisServer::Get().NewDatabaseUrl()), h.Clock(), h.Logger());
  std::string error;
  ASSERT_TRUE(redis.Connect(error)) << error;
  // The explicit length 10 keeps the bytes after the NUL, which a plain literal would lose. The
  // third value is a complete command in Redis's own wire format, so it would run if arguments
  // were pasted into the stream unframed.
  const std::string hostile[] = {
      std::string("nul\0inside", 10),
      "line\r\nFLUSHALL\r\n",
      "*1\r\n$8\r\nFLUSHALL\r\n",
      "spaces and \"quotes\" 'too'",
      "",
      std::string(100000, 'x'),
      "\xff\xfe non-UTF-8 \xc3\xa9",
  };
  // A FLUSHALL that got through would delete this key.
  ASSERT_TRUE(redis.Command({"SET", "canary", "alive"}));
  for (const std::string& value : hostile) {
    const RedisResult set = redis.Command({"SET", value, value});
    ASSERT_TRUE(set && !set.reply->IsError()) << set.error;
    const RedisResult get = redis.Command(std::vector<std::string>{"GET", value});
    ASSERT_TRUE(get && get.reply->IsString());
    EXPECT_EQ(get.reply->text, value);
  }
  // Nothing ran but the SETs: the canary lives, and the keys are the values' own.
  EXPECT_EQ(redis.Command({"GET", "canary"}).reply->text, "alive");
  // Seven values, each its own key, and the canary make 8. The count holds only because the
  // database started empty.
  EXPECT_EQ(redis.Command({"DBSIZE"}).reply->integer,
            static_cast<std::int64_t>(std::size(hostile)) + 1);
}

TEST(RedisConnection, RepliesOfEveryKindAndTheServersErrorsAreValues) {
  CC_NEED_REDIS();
  Harness h;
  RedisConnection redis(UrlOf(RedisServer::Get().NewDatabaseUrl()), h.Clock(), h.Logger());
  std::string error;
  ASSERT_TRUE(redis.Connect(error)) << error;
  EXPECT_EQ(redis.Command({"GET", "none"}).reply->type, RedisReply::Type::Nil);
  EXPECT_EQ(redis.Command({"SET", "n", "word"}).reply->type, RedisReply::Type::Status);
  const RedisResult wrong = redis.Command({"INCR", "n"});
  // A result is true whenever a reply arrived, even an error reply; it is false when the
  // connection failed.
  ASSERT_TRUE(wrong);
  EXPECT_TRUE(wrong.reply->IsError());
  EXPECT_THAT(wrong.reply->text, HasSubstr("not an integer"));
  // The connection goes on after the server's error.
  EXPECT_EQ(redis.Command({"RPUSH", "l", "a", "b"}).reply->integer, 2);
  const RedisResult list = redis.Command({"LRANGE", "l", "0", "-1"});
  ASSERT_TRUE(list && list.reply->IsArray());
  ASSERT_EQ(list.reply->elements.size(), 2u);
  EXPECT_EQ(list.reply->elements[1].text, "b");
  EXPECT_TRUE(redis.Command({"NOSUCHCOMMAND"}).reply->IsError());

  const std::vector<std::vector<std::string>> batch = {
      {"INCR", "c"}, {"INCR", "c"}, {"HSET", "h", "f", "v"}, {"HGET", "h", "f"}};
  // Results stand in the order of the commands: `c` goes from absent to 1 to 2, so results[1] is
  // 2, and the HGET at index 3 already sees the HSET before it.
  const std::vector<RedisResult> results = redis.Pipeline(batch);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[1].reply->integer, 2);
  EXPECT_EQ(results[3].reply->text, "v");
  // Errors the server replies with go to the caller and are not logged.
  EXPECT_EQ(h.Log(), "");
}

TEST(RedisConnection, AWrongPasswordIsRefusedWithoutRepeatingIt) {
  CC_NEED_REDIS();
  Harness h;
  const std::string url = "redis://:not-the-password-42@127.0.0.1:" + RedisServer::Get().Port();
  RedisConnection redis(UrlOf(url), h.Clock(), h.Logger());
  std::string error;
  EXPECT_FALSE(redis.Connect(error));
  EXPECT_THAT(error, HasSubstr("refused the sign-in"));
  EXPECT_THAT(error, Not(HasSubstr("not-the-password-42")));
  // Nothing listens on port 1: the reason names the address.
  RedisConnection nowhere(UrlOf("redis://:pw-77@127.0.0.1:1"), h.Clock(), h.Logger());
  EXPECT_FALSE(nowhere.Connect(error));
  EXPECT_THAT(error, HasSubstr("127.0.0.1:1"));
  EXPECT_THAT(error, Not(HasSubstr("pw-77")));
}

TEST(RedisConnection, ALostServerIsReportedTriedAgainLaterAndFoundWhenBack) {
  CC_NEED_REDIS();
  // Stopping the shared server would break the other tests, so this one has its own.
  OwnRedisServer own;
  ASSERT_FALSE(own.Port().empty());
  Harness h;
  RedisConnection redis(UrlOf(own.Url(0)), h.Clock(), h.Logger());
  std::string error;
  ASSERT_TRUE(redis.Connect(error)) << error;
  ASSERT_TRUE(redis.Command({"SET", "k", "1"}));

  own.Stop();
  const RedisResult lost = redis.Command({"GET", "k"});
  EXPECT_FALSE(lost);
  EXPECT_THAT(lost.error, HasSubstr("lost"));
  EXPECT_THAT(h.Log(), HasSubstr("Redis at 127.0.0.1:" + own.Port() + " lost"));
  // The first try again is at once; then each failure waits longer, and
  // calls in the wait fail without a try.
  EXPECT_FALSE(redis.Command({"GET", "k"}));
  EXPECT_THAT(h.Log(), HasSubstr("still down"));
  EXPECT_THAT(redis.Command({"GET", "k"}).error, HasSubstr("is down"));

  ASSERT_TRUE(own.Start());
  EXPECT_THAT(redis.Command({"GET", "k"}).error, HasSubstr("is down"));  // still waiting
  // The clock has stood at 1000 until now, so the server's return alone could not end the wait;
  // 100 ms more outlasts the first one.
  h.now += 100;
  const RedisResult back = redis.Command({"SET", "k", "2"});
  EXPECT_TRUE(back) << back.error;
  EXPECT_THAT(h.Log(), HasSubstr("connected again"));
  EXPECT_THAT(h.Log(), Not(HasSubstr(own.Password())));
}

TEST(RedisSubscriber, DeliversEachPublishersMessagesInOrderAndSubscribesAgainAfterALoss) {
  CC_NEED_REDIS();
  OwnRedisServer own;
  ASSERT_FALSE(own.Port().empty());
  Harness h;
  // Guards `received`, `ups` and `downs`, which the callbacks change. All are declared before the
  // subscriber, so they outlive it.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> received;
  int ups = 0;
  int downs = 0;
  RedisSubscriber subscriber(UrlOf(own.Url(0)), {"a", "b"}, h.Logger(),
                             {.firstRetry = std::chrono::milliseconds(20)});
  subscriber.Start(
      [&](std::string_view channel, std::string_view payload) {
        std::lock_guard lock(mutex);
        received.push_back(std::string(channel) + "=" + std::string(payload));
        changed.notify_all();
      },
      [&](bool up) {
        std::lock_guard lock(mutex);
        (up ? ups : downs) += 1;
        changed.notify_all();
      });
  // Evaluates `done` with the mutex held, so `done` must not lock it. Returns false if the
  // condition still fails after 20 seconds.
  const auto waitFor = [&](auto done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), done);
  };
  // Redis does not keep published messages for later subscribers, so nothing may be published
  // before the subscription stands.
  ASSERT_TRUE(waitFor([&] { return ups == 1; }));

  RedisConnection publisher(UrlOf(own.Url(0)), h.Clock(), h.Logger());
  std::vector<std::vector<std::string>> batch;
  for (int i = 0; i < 500; ++i) {
    // Even numbers go to `a`, odd ones to `b`, so the order is checked across both channels:
    // message 3 arrives as `b=m`, a NUL, then `3`.
    batch.push_back({"PUBLISH", i % 2 == 0 ? "a" : "b", std::string("m\0", 2) + std::to_string(i)});
  }
  // Nobody subscribes to this channel; a delivery would upset the counts of 500 and 501.
  batch.push_back({"PUBLISH", "unheard", "x"});
  publisher.Pipeline(batch);
  ASSERT_TRUE(waitFor([&] { return received.size() == 500; }));
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(received[i], std::string(i % 2 == 0 ? "a" : "b") + "=" + std::string("m\0", 2) +
                               std::to_string(i));
  }

  own.Stop();
  // The loss must be noticed before the restart, so that the second `up` is surely a new
  // subscription.
  ASSERT_TRUE(waitFor([&] { return downs == 1; }));
  ASSERT_TRUE(own.Start());
  ASSERT_TRUE(waitFor([&] { return ups == 2; }));
  // The publisher finds its old connection gone at its first call, and is back at the next.
  EXPECT_FALSE(publisher.Command({"PING"}));
  ASSERT_TRUE(publisher.Command({"PUBLISH", "b", "again"}));
  ASSERT_TRUE(waitFor([&] { return received.size() == 501; }));
  EXPECT_EQ(received.back(), "b=again");
  subscriber.Stop();
  EXPECT_THAT(h.Log(), HasSubstr("connected again (subscriptions)"));
  EXPECT_THAT(h.Log(), Not(HasSubstr(own.Password())));
}

}  // namespace
