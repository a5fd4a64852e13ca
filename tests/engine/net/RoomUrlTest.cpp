/*
 * Checks address parsing from both sides: accepted texts must split into host, port and path and
 * be put together again correctly, while refused ones must yield an error containing the expected
 * reason.
 */
#include <gtest/gtest.h>

#include "engine/net/RoomUrl.h"

namespace {

using engine::RoomUrl;

TEST(RoomUrlTest, ReadsHostPortAndPath) {
  struct Case {
    const char* text;
    const char* host;
    std::uint16_t port;
    const char* path;
  };
  // A missing path becomes "/rooms", but a lone "/" is kept. An IPv6 host loses its brackets.
  const Case cases[] = {
      {"ws://127.0.0.1:7350", "127.0.0.1", 7350, "/rooms"},
      {"ws://rooms.example.org:80/", "rooms.example.org", 80, "/"},
      {"ws://my-box:65535/rooms?v=1", "my-box", 65535, "/rooms?v=1"},
      {"ws://[::1]:7350/rooms", "::1", 7350, "/rooms"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto url = RoomUrl::Parse(c.text, error);
    ASSERT_TRUE(url) << c.text << ": " << error;
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
  }
  std::string error;
  // The brackets return here, as otherwise the port's colon would look like part of the address.
  EXPECT_EQ(RoomUrl::Parse("ws://[::1]:7350", error)->HostHeader(), "[::1]:7350");
  EXPECT_EQ(RoomUrl::Parse(RoomUrl::kDefault, error)->ToString(), "ws://127.0.0.1:7350/rooms");
}

TEST(RoomUrlTest, RefusesWhatIsNotWsHostPortWithTheReason) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "does not start with ws://"},
      {"wss://host:1", "does not start with ws://"},
      {"127.0.0.1:7350", "does not start with ws://"},
      {"ws://host", "has no port"},
      {"ws://:7350", "has no host"},
      {"ws://host:0", "has a bad port"},
      {"ws://host:65536", "has a bad port"},
      {"ws://host:12ab", "has a bad port"},
      {"ws://host:", "has a bad port"},
      {"ws://us er@host:1", "has a bad host name"},
      {"ws://host:1/a b", "has a bad path"},
      {"ws://[::1:1", "has an unclosed ["},
      {"ws://[zz]:1", "has a bad IPv6 address"},
      {"ws://[::1]", "has no port"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RoomUrl::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
  }
  // What the address said is shown escaped, never as raw control characters.
  std::string error;
  // The single escape byte must come out as the four printable characters \x1b.
  RoomUrl::Parse("ws://a\x1b[2J:1", error);
  EXPECT_NE(error.find("'ws://a\\x1b[2J:1'"), std::string::npos) << error;
}

}  // namespace
