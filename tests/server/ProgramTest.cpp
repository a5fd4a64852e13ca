// The cornerchess-rooms program itself: its options, its ready line and a
// clean stop on SIGTERM with a match running.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "TestClient.h"
#include "support/ChildProcess.h"

namespace {

using namespace protocol;

// The program with its standard output and error on pipes.
class Program : public ChildProcess {
 public:
  // Callers pass the options alone; WithBinary puts the program's path in front of them.
  explicit Program(std::vector<std::string> args)
      : ChildProcess(WithBinary(std::move(args)), {}, true) {}

 private:
  static std::vector<std::string> WithBinary(std::vector<std::string> args) {
    args.insert(args.begin(), CORNERCHESS_ROOMS_BIN);
    return args;
  }
};

TEST(Program, BadOptionsGetOneLineAndExitCode2) {
  // In order: an unknown option, a missing value, no port, an empty host, a port above 65535, no
  // threads, a value that is no number, and a host that is a name instead of an IP address.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--listen"},
      {"--listen", "nohost"},
      {"--listen", ":80"},
      {"--listen", "a:99999"},
      {"--threads", "0"},
      {"--ping-seconds", "x"},
      {"--listen", "not.an.ip:7350"},
  };
  for (const auto& args : bad) {
    Program p(args);
    // No ready line may appear on standard output; the complaint belongs on standard error.
    EXPECT_EQ(p.Line(), "");
    const int code = p.Wait();
    const std::string err = p.Err();
    EXPECT_EQ(code, 2) << args[0];
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  Program help({"--help"});
  EXPECT_EQ(help.Line(), "usage: cornerchess-rooms [options]");
  EXPECT_EQ(help.Wait(), 0);
}

TEST(Program, ListensAndStopsCleanlyOnSigterm) {
  // Port 0 lets the system pick a free port, so runs side by side do not collide; the ready line
  // is where the test learns which one it got.
  Program p({"--listen", "127.0.0.1:0"});
  const std::string ready = p.Line();
  std::smatch m;
  // An assertion, because m[1] is empty without a match and std::stoi would throw on it.
  ASSERT_TRUE(std::regex_match(ready, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
      << ready;
  const auto port = static_cast<std::uint16_t>(std::stoi(m[1]));

  TestClient a(port);
  TestClient b(port);
  a.Expect<Welcome>();
  b.Expect<Welcome>();
  a.Send(SetPlayer{"Ann", {}});
  a.Send(CreateRoom{"Room1", 2, true, true});
  // Waiting here matters: the two connections are independent, so Bob's random join could
  // otherwise arrive before there is a room to find.
  a.Expect<Joined>();
  b.Send(SetPlayer{"Bob", {}});
  b.Send(JoinRandom{});
  b.Expect<Joined>();

  p.Signal(SIGTERM);
  // 1001 is WebSocket's "going away" close code.
  EXPECT_EQ(a.WaitClosed(), 1001);
  EXPECT_EQ(b.WaitClosed(), 1001);
  EXPECT_EQ(p.Wait(), 0);
  // Read after the exit, so the lines logged during the stop are in it.
  const std::string log = p.Err();
  EXPECT_NE(log.find("room 1 created"), std::string::npos) << log;
  EXPECT_NE(log.find("room 1 closed"), std::string::npos) << log;
  // The newline in the pattern pins the line's end: nothing may follow "closed" after an orderly
  // stop.
  EXPECT_NE(log.find("connection 1 closed\n"), std::string::npos) << log;
  EXPECT_NE(log.find("connection 2 closed\n"), std::string::npos) << log;
  // Names are message contents: the log never carries them.
  EXPECT_EQ(log.find("Ann"), std::string::npos) << log;
  EXPECT_EQ(log.find("Room1"), std::string::npos) << log;
}

// Accounts kept with --data outlive the process; a data file that is not
// ours stops the start with one line and is left alone.
TEST(Program, KeepsAccountsInItsDataDirectory) {
  // The process id keeps concurrent runs apart; remove_all clears what an earlier run with the
  // same id may have left.
  const std::string dir = testing::TempDir() + "rooms-data-" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  auto start = [&dir](Program& p) {
    std::smatch m;
    const std::string ready = p.Line();
    EXPECT_TRUE(std::regex_match(ready, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        << ready;
    // Port 0 stands for a ready line that did not match, already reported above; std::stoi would
    // throw on the empty group.
    return m.empty() ? std::uint16_t{0} : static_cast<std::uint16_t>(std::stoi(m[1]));
  };
  // Declared outside the blocks because the second run uses the token that the first one issued.
  SignedIn ann;
  {
    Program p({"--listen", "127.0.0.1:0", "--data", dir + "/new"});
    TestClient c(start(p));
    c.Expect<Welcome>();
    c.Send(SignIn{"", "Ann"});
    ann = c.Expect<SignedIn>();
    c.Send(ReportScore{ann.token, "cornerchess-wins01", 3});
    // The answer is awaited before the signal, so the stop cannot overtake the score.
    c.Expect<ScoreReported>();
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(), 0);
    const std::string log = p.Err();
    EXPECT_EQ(log.find(ann.token), std::string::npos) << log;
    EXPECT_EQ(log.find("Ann"), std::string::npos) << log;
  }
  {
    Program p({"--listen", "127.0.0.1:0", "--data", dir + "/new"});
    TestClient c(start(p));
    c.Expect<Welcome>();
    c.Send(GetLeaderboard{ann.token, "cornerchess-wins01", 5});
    // Ann's token still works in the new process, and the 3 reported to the first one comes back
    // under her name.
    EXPECT_EQ(c.Expect<Leaderboard>().own, (std::vector<LeaderboardEntry>{{1, "Ann", 3}}));
  }
  std::filesystem::create_directories(dir + "/bad");
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the program starts.
  std::ofstream(dir + "/bad/accounts.sqlite3") << "not a database";
  Program bad({"--listen", "127.0.0.1:0", "--data", dir + "/bad"});
  EXPECT_EQ(bad.Line(), "");
  // Exit code 1 tells a failed start from the 2 of bad options.
  EXPECT_EQ(bad.Wait(), 1);
  const std::string err = bad.Err();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("accounts.sqlite3"), std::string::npos) << err;
  std::ifstream in(dir + "/bad/accounts.sqlite3");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not a database");
  std::filesystem::remove_all(dir);
}

}  // namespace
