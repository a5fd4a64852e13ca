// The room service under the load tool's chaos: real processes over loopback,
// a share of the players' connections cut mid-match and taken back.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "support/ChildProcess.h"

#ifdef CORNERCHESS_ROOMS_LOAD_BIN
namespace {

std::map<std::string, std::string> Figures(const std::string& line) {
  std::map<std::string, std::string> out;
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    if (const std::size_t eq = w.find('='); eq != std::string::npos) {
      out[w.substr(0, eq)] = w.substr(eq + 1);
    }
  }
  return out;
}

// Fifty matches for ten seconds with a fifth of the connections cut once each:
// every cut player comes back, and no move is lost, doubled or out of step.
TEST(ChaosLoad, CutPlayersRejoinAndNoMoveIsLostOrDoubled) {
  ChildProcess rooms({CORNERCHESS_ROOMS_BIN, "--listen", "127.0.0.1:0", "--rejoin-seconds", "60"});
  std::smatch m;
  const std::string ready = rooms.Line();
  ASSERT_TRUE(std::regex_match(ready, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
      << ready;
  ChildProcess load({CORNERCHESS_ROOMS_LOAD_BIN, "--url", "ws://127.0.0.1:" + m[1].str() + "/rooms",
                     "--matches", "50", "--seconds", "10", "--move-ms", "500", "--drop-rate",
                     "0.2"});
  const std::string line = load.Line(90000);
  EXPECT_EQ(load.Wait(), 0) << line;
  std::map<std::string, std::string> got = Figures(line);
  EXPECT_EQ(got["matches"], "50") << line;
  EXPECT_EQ(got["cut"], "20") << line;
  EXPECT_EQ(got["rejoins"], "20") << line;
  EXPECT_EQ(got["desyncs"], "0") << line;
  EXPECT_EQ(got["lost_moves"], "0") << line;
  EXPECT_EQ(got["errors"], "0") << line;
  EXPECT_GT(std::stoi(got["relayed"].empty() ? "0" : got["relayed"]), 1000) << line;
  rooms.Signal(SIGTERM);
  EXPECT_EQ(rooms.Wait(), 0);
}

}  // namespace
#endif
