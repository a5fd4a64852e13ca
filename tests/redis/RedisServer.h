#pragma once

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The Redis server that the tests' fixture (tests/redis/redis_server) started,
// and a fresh database in it for each test: pub/sub channels are shared by
// every database, so the service names its channels after its database.
class RedisServer {
 public:
  static RedisServer& Get() {
    static RedisServer server(CC_REDIS_STATE);
    return server;
  }
  bool Absent() const { return absent_; }
  const std::string& Port() const { return port_; }
  const std::string& Password() const { return password_; }

  // The address of a database no other test uses (1, 2, ...), password and all.
  std::string NewDatabaseUrl() { return Url(NewDatabase()); }
  int NewDatabase() {
    redisContext* c = Open();
    auto* reply = static_cast<redisReply*>(redisCommand(c, "INCR cornerchess-tests:databases"));
    EXPECT_TRUE(reply != nullptr && reply->type == REDIS_REPLY_INTEGER);
    const int db = reply != nullptr ? static_cast<int>(reply->integer) : 0;
    freeReplyObject(reply);
    redisFree(c);
    return db;
  }
  std::string Url(int db) const {
    return "redis://:" + password_ + "@127.0.0.1:" + port_ + "/" + std::to_string(db);
  }
  // A connection of the test's own, signed in, on database 0.
  redisContext* Open() const {
    redisContext* c = redisConnect("127.0.0.1", std::atoi(port_.c_str()));
    EXPECT_TRUE(c != nullptr && c->err == 0);
    auto* reply = static_cast<redisReply*>(redisCommand(c, "AUTH %s", password_.c_str()));
    EXPECT_TRUE(reply != nullptr && reply->type == REDIS_REPLY_STATUS);
    freeReplyObject(reply);
    return c;
  }

 protected:
  explicit RedisServer(const std::string& state) { Read(state); }
  void Read(const std::string& state) {
    std::ifstream in(state);
    std::string line;
    while (std::getline(in, line)) {
      absent_ = absent_ || line == "REDIS_ABSENT=1";
      if (line.starts_with("REDIS_PORT=")) {
        port_ = line.substr(11);
      } else if (line.starts_with("REDIS_PASSWORD=")) {
        password_ = line.substr(15);
      }
    }
  }
  bool absent_ = false;
  std::string port_;
  std::string password_;
};

// A Redis server of one test's own, for a test that stops it and starts it
// again on the same port; stopped when it goes.
class OwnRedisServer : public RedisServer {
 public:
  OwnRedisServer()
      : RedisServer(""),
        state_(std::filesystem::temp_directory_path() /
               ("cc-own-redis-" + std::to_string(getpid()) + "-" + std::to_string(++made_))) {
    Start();
  }
  ~OwnRedisServer() { Stop(); }
  bool Start() {
    std::string command = std::string(CC_REDIS_SCRIPT) + " start " + state_.string();
    if (!port_.empty()) {
      command += " " + port_ + " " + password_;
    }
    const bool started = std::system((command + " >/dev/null").c_str()) == 0;
    Read(state_.string());
    return started;
  }
  void Stop() { std::system((std::string(CC_REDIS_SCRIPT) + " stop " + state_.string()).c_str()); }

 private:
  static inline int made_ = 0;
  std::filesystem::path state_;
};

// Skips a test only where redis-server is not installed; a server that
// should be there and is not fails it.
#define CC_NEED_REDIS()                                                                   \
  do {                                                                                    \
    if (RedisServer::Get().Absent()) {                                                    \
      GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)"; \
    }                                                                                     \
    ASSERT_FALSE(RedisServer::Get().Port().empty())                                       \
        << "the Redis fixture did not start: see the redis_start test";                   \
  } while (false)
