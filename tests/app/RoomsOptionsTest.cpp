#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rooms/RoomsOptions.h"

namespace {

RoomsOptionsResult Parse(std::vector<const char*> args) {
  return ParseRoomsOptions(args);
}

TEST(RoomsOptions, DefaultsAndEachOption) {
  const RoomsOptionsResult none = Parse({});
  ASSERT_EQ(none.error, "");
  EXPECT_EQ(none.options.settings.host, "127.0.0.1");
  EXPECT_EQ(none.options.settings.port, 7350);
  EXPECT_FALSE(none.options.maxConnectionsGiven);
  EXPECT_EQ(none.options.settings.session.keepAliveTimeout,
            3 * none.options.settings.session.pingInterval);

  const RoomsOptionsResult r =
      Parse({"--listen", "[::1]:0", "--threads=4", "--max-connections", "500", "--ping-seconds",
             "2.5", "--idle-seconds=60", "--rate", "5", "--burst", "7", "--poll-us", "0"});
  ASSERT_EQ(r.error, "");
  const server::ServerSettings& s = r.options.settings;
  EXPECT_EQ(s.host, "::1");
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.threads, 4);
  EXPECT_EQ(s.pollGap.count(), 0);
  EXPECT_EQ(none.options.settings.pollGap.count(), 200);
  EXPECT_EQ(s.maxConnections, 500u);
  EXPECT_TRUE(r.options.maxConnectionsGiven);
  EXPECT_EQ(s.session.pingInterval.count(), 2500);
  EXPECT_EQ(s.session.keepAliveTimeout.count(), 7500);
  EXPECT_EQ(s.session.idleTimeout.count(), 60000);
  EXPECT_EQ(s.service.messagesPerSecond, 5);
  EXPECT_EQ(s.service.burst, 7);

  EXPECT_EQ(Parse({"--ping-seconds", "1", "--keepalive-seconds", "10"})
                .options.settings.session.keepAliveTimeout.count(),
            10000);
  EXPECT_TRUE(Parse({"--help"}).options.help);
  EXPECT_EQ(none.options.settings.service.match.clock.initialMs, 600000);
  EXPECT_EQ(Parse({"--clock-seconds", "20"}).options.settings.service.match.clock.initialMs, 20000);

  EXPECT_EQ(none.options.dataDir, "");
  EXPECT_EQ(none.options.settings.service.boards, std::vector<std::string>{"cornerchess-wins01"});
  const RoomsOptionsResult accounts =
      Parse({"--data", "/var/lib/rooms", "--board", "wins", "--board=draws"});
  ASSERT_EQ(accounts.error, "");
  EXPECT_EQ(accounts.options.dataDir, "/var/lib/rooms");
  EXPECT_EQ(accounts.options.settings.service.boards, (std::vector<std::string>{"wins", "draws"}));
  const char* url = "postgresql://rooms:secret@db:5432/cc";
  EXPECT_EQ(Parse({"--database", url}).options.database, url);
  EXPECT_EQ(none.options.database, "");
}

// The database's address may hold a password: no error repeats it.
TEST(RoomsOptions, ABadDatabaseIsRefusedWithoutRepeatingIt) {
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--database", "user=rooms password=secret host=db"},
        {"--database=mysql://rooms:secret@db/cc"},
        {"--data", "/tmp/x", "--database", "postgresql://rooms:secret@db/cc"}}) {
    const RoomsOptionsResult r = Parse(args);
    EXPECT_NE(r.error, "") << args[0];
    EXPECT_EQ(r.error.find("secret"), std::string::npos) << r.error;
  }
}

TEST(RoomsOptions, BadOptionsAreOneLine) {
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},
      {"--listen"},
      {"--listen", "7350"},
      {"--listen", "::1:7350"},
      {"--listen", "[::1]7350"},
      {"--listen", "host:7350"},
      {"--listen", "1.2.3.4:65536"},
      {"--threads", "0"},
      {"--threads", "two"},
      {"--poll-us", "-5"},
      {"--ping-seconds", "0"},
      {"--ping-seconds", "nan"},
      {"--rate", "-1"},
      {"--max-connections="},
      {"--data"},
      {"--data="},
      {"--board", "two words"},
      {"--board", ""},
      {"--clock-seconds", "0"},
      {"--clock-seconds", "ten"},
      {"--clock-seconds", "86401"},
  };
  for (const auto& args : bad) {
    const RoomsOptionsResult r = Parse(args);
    EXPECT_NE(r.error, "") << args[0];
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

}  // namespace
