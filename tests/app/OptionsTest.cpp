#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/Options.h"

namespace {

using Env = std::map<std::string, std::string>;

OptionsResult Parse(std::vector<const char*> args, const Env& env = {}) {
  args.insert(args.begin(), "cornerchess");
  return ParseOptions(args, [&](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional(it->second);
  });
}

TEST(OptionsTest, UnderstoodOptions) {
  auto r = Parse({"--headless", "--frames", "120", "--seed", "7", "--virtual-time", "--scene",
                  "Game", "--debug-lines", "--script", "bug report.txt", "--window", "720x1280"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.virtualTime);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.scene, "Game");
  EXPECT_TRUE(r.options.debugLines);
  EXPECT_EQ(r.options.script, "bug report.txt");
  EXPECT_EQ(r.options.windowWidth, 720);
  EXPECT_EQ(r.options.windowHeight, 1280);
  EXPECT_FALSE(Parse({}).options.headless);
  EXPECT_EQ(Parse({}).options.windowWidth, 1280);
  EXPECT_EQ(Parse({}).options.logLevel, engine::Log::Level::Warning);
  EXPECT_EQ(Parse({"--log", "debug"}).options.logLevel, engine::Log::Level::Debug);
  EXPECT_EQ(Parse({"--log", "error"}).options.logLevel, engine::Log::Level::Error);
}

TEST(OptionsTest, BadCommandLinesGetOneClearLine) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames takes a whole number of frames, not 'ten'"},
      {{"--frames", "-3"}, "--frames takes a whole number of frames, not '-3'"},
      {{"--frames", "12x"}, "--frames takes a whole number of frames, not '12x'"},
      {{"--seed", "99999999999999999999999"},
       "--seed takes a whole number, not '99999999999999999999999'"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--scene"}, "--scene needs a value"},
      {{"--scene", ""}, "--scene needs a scene name, not ''"},
      {{"--script"}, "--script needs a value"},
      {{"--script", ""}, "--script needs a file name, not ''"},
      {{"--script", "a", "--script", "b"}, "--script is given more than once"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
      {{"--scene", "Game", "--headless", "--scene", "_Main"}, "--scene is given more than once"},
      {{"--headless", "--headless"}, "--headless is given more than once"},
      {{"-h", "--help"}, "--help is given more than once"},
      {{"--frames", "1\n2"}, "--frames takes a whole number of frames, not '1\\n2'"},
      {{"--\x1b[2Jx"}, "unknown option '--\\x1b[2Jx'"},
      {{"--window"}, "--window needs a value"},
      {{"--log"}, "--log needs a value"},
      {{"--log", "Debug"}, "--log takes debug, info, warning or error, not 'Debug'"},
      {{"--window", "720"},
       "--window takes a size such as 720x1280 (160 to 7680 each way), not '720'"},
      {{"--window", "720x"},
       "--window takes a size such as 720x1280 (160 to 7680 each way), not '720x'"},
      {{"--window", "0x1280"},
       "--window takes a size such as 720x1280 (160 to 7680 each way), not '0x1280'"},
      {{"--window", "99999x720"},
       "--window takes a size such as 720x1280 (160 to 7680 each way), not '99999x720'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.args).error, c.error) << c.args.front();
  }
}

// The room service's address: the command line, else the environment, else
// the service on this machine.
TEST(OptionsTest, TheRoomServiceComesFromTheCommandLineThenTheEnvironmentThenTheDefault) {
  struct Case {
    std::vector<const char*> args;
    Env env;
    const char* url;
  };
  const Case cases[] = {
      {{}, {}, "ws://127.0.0.1:7350/rooms"},
      {{}, {{"CORNERCHESS_ROOMS", ""}}, "ws://127.0.0.1:7350/rooms"},
      {{}, {{"CORNERCHESS_ROOMS", "ws://10.0.0.5:9000"}}, "ws://10.0.0.5:9000/rooms"},
      {{"--rooms", "ws://game.example:7350"},
       {{"CORNERCHESS_ROOMS", "ws://10.0.0.5:9000"}},
       "ws://game.example:7350/rooms"},
      {{"--rooms", "ws://[::1]:7350/rooms"}, {}, "ws://[::1]:7350/rooms"},
  };
  for (const Case& c : cases) {
    const OptionsResult r = Parse(c.args, c.env);
    ASSERT_EQ(r.error, "") << c.url;
    EXPECT_EQ(r.options.rooms.ToString(), c.url);
  }
}

TEST(OptionsTest, ABadRoomServiceAddressIsOneLineNamingWhereItCameFrom) {
  const OptionsResult cli = Parse({"--rooms", "http://host:1"});
  EXPECT_EQ(cli.error,
            "--rooms: the room service address 'http://host:1' does not start with ws:// "
            "(expected ws://HOST:PORT)");
  EXPECT_FALSE(cli.showUsage);
  const OptionsResult env = Parse({}, {{"CORNERCHESS_ROOMS", "ws://host"}});
  EXPECT_EQ(env.error,
            "CORNERCHESS_ROOMS: the room service address 'ws://host' has no port "
            "(expected ws://HOST:PORT)");
  EXPECT_EQ(Parse({"--rooms"}).error, "--rooms needs a value");
  EXPECT_EQ(Parse({"--rooms", "ws://a:1", "--rooms", "ws://b:2"}).error,
            "--rooms is given more than once");
}

}  // namespace
