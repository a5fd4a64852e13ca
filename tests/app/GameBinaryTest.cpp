#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "support/TempDir.h"

namespace {

// Runs the game binary with a data directory of its own; returns its exit code.
int RunGame(const std::filesystem::path& dataDir, const std::string& args) {
  const std::string command = "CORNERCHESS_DATA_DIR='" + dataDir.string() +
                              "' '" CORNERCHESS_BIN "' " + args + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(GameBinaryTest, RunsHeadlessAndKeepsItsStore) {
  TempDir dir;
  EXPECT_EQ(RunGame(dir.path(), "--headless --virtual-time --frames 10"), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite3"));
  EXPECT_EQ(RunGame(dir.path(), "--headless --virtual-time --frames 10"), 0)
      << "reopens its own store";
}

TEST(GameBinaryTest, RefusesADamagedStoreAndLeavesItAlone) {
  TempDir dir;
  const auto file = dir.path() / "prefs.sqlite3";
  const std::string garbage = "this is not a database, but a player's coins may be in here";
  std::ofstream(file, std::ios::binary) << garbage;
  EXPECT_EQ(RunGame(dir.path(), "--headless --virtual-time --frames 10"), 1);
  EXPECT_EQ(Slurp(file), garbage);
}

TEST(GameBinaryTest, WithNowhereToKeepDataItStopsRatherThanWriteHere) {
  TempDir dir;
  const std::string command =
      "cd '" + dir.path().string() +
      "' && env -u HOME -u XDG_DATA_HOME -u CORNERCHESS_DATA_DIR '" CORNERCHESS_BIN
      "' --headless --frames 1 >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no store in the working directory";
}

TEST(GameBinaryTest, BadCommandLinesExitWithTwo) {
  TempDir dir;
  EXPECT_EQ(RunGame(dir.path(), "--frames many --headless"), 2);
  EXPECT_EQ(RunGame(dir.path(), "--headless --scene Nowhere --frames 1"), 2);
  EXPECT_EQ(RunGame(dir.path(), "--help"), 0);
}

// A mistyped scene is named with the scenes there are, before any store exists.
TEST(GameBinaryTest, AnUnknownSceneListsTheScenesAndCreatesNoStore) {
  TempDir dir;
  const auto data = dir.path() / "data";
  const auto err = dir.path() / "stderr.txt";
  const std::string command = "CORNERCHESS_DATA_DIR='" + data.string() +
                              "' '" CORNERCHESS_BIN
                              "' --headless --scene Nowhere --frames 1 >/dev/null 2>'" +
                              err.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(Slurp(err),
            "cornerchess: unknown scene 'Nowhere'; the scenes are Splash, Loader, _Main, Game, Replay\n");
  EXPECT_FALSE(std::filesystem::exists(data)) << "no data directory, no store";
}

// On a full disk the game says so, not "disk I/O error". The shell ignores
// SIGXFSZ, which the game inherits, so the write fails instead of killing it.
TEST(GameBinaryTest, AFullDiskIsNamed) {
  TempDir dir;
  const auto err = dir.path() / "stderr.txt";
  const std::string command = "CORNERCHESS_DATA_DIR='" + (dir.path() / "data").string() +
                              "' sh -c \"trap '' XFSZ; ulimit -f 1; exec '" CORNERCHESS_BIN
                              "' --headless --frames 1\" >/dev/null 2>'" +
                              err.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = Slurp(err);
  EXPECT_NE(said.find("the disk is full"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Without a display the game says so once, pointing at xvfb-run and at a
// script played headless, never starts drawing into nothing, and leaves no
// store behind.
TEST(GameBinaryTest, WithNoDisplayItSaysSoInOneLineAndExitsWithTwo) {
  for (const char* display : {"", "DISPLAY=:987 "}) {
    TempDir dir;
    const auto err = dir.path() / "stderr.txt";
    // The system's display libraries keep what they allocated until exit.
    const auto data = dir.path() / "data";
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(display) +
        "ASAN_OPTIONS=detect_leaks=0 CORNERCHESS_DATA_DIR='" + data.string() +
        "' '" CORNERCHESS_BIN "' --frames 1 >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << display;
    EXPECT_EQ(WEXITSTATUS(status), 2) << display;
    const std::string said = Slurp(err);
    EXPECT_NE(said.find("xvfb-run"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless --script FILE"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(std::filesystem::exists(data)) << "no data directory, no store: " << display;
  }
}

// A mistyped room service stops the game before anything else, with one line.
TEST(GameBinaryTest, ABadRoomServiceAddressExitsWithTwoAndOneLine) {
  TempDir dir;
  const auto err = dir.path() / "stderr.txt";
  for (const std::string& setting :
       {std::string("--rooms ws://nowhere"), std::string("--rooms 'ws://a b:1'"),
        std::string("--rooms ''")}) {
    for (const bool fromEnv : {false, true}) {
      const std::string value = setting.substr(std::string("--rooms ").size());
      const std::string command = "CORNERCHESS_DATA_DIR='" + (dir.path() / "data").string() + "' " +
                                  (fromEnv ? "CORNERCHESS_ROOMS=" + value + " '" CORNERCHESS_BIN "'"
                                           : "'" CORNERCHESS_BIN "' " + setting) +
                                  " --headless --frames 1 >/dev/null 2>'" + err.string() + "'";
      if (fromEnv && value == "''") {
        continue;  // an empty variable is unset
      }
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status)) << command;
      EXPECT_EQ(WEXITSTATUS(status), 2) << command;
      const std::string said = Slurp(err);
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_NE(said.find(fromEnv ? "CORNERCHESS_ROOMS" : "--rooms"), std::string::npos) << said;
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite3"));
    }
  }
}

// Runs the game with a script; returns its exit code and what it said on stderr.
std::pair<int, std::string> RunScript(const std::filesystem::path& dir, const std::string& script,
                                      const std::string& args =
                                          "--headless --virtual-time "
                                          "--scene _Main") {
  const auto file = dir / "run.script";
  std::ofstream(file, std::ios::binary) << script;
  const auto err = dir / "stderr.txt";
  const std::string command = "CORNERCHESS_DATA_DIR='" + (dir / "data").string() +
                              "' '" CORNERCHESS_BIN "' " + args + " --script '" + file.string() +
                              "' >/dev/null 2>'" + err.string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(err)};
}

TEST(GameBinaryTest, AScriptPlaysTheRealGameHeadless) {
  TempDir dir;
  const auto [code, err] = RunScript(dir.path(),
                                     "# the intro, then the first-run profile\n"
                                     "wait 200\n"
                                     "press LoginNameField\n"
                                     "type Player1\n"
                                     "press LoginConfirm\n"
                                     "expect Coins 1000\n"
                                     "# from the menu into a match, two moves for white\n"
                                     "press PlayButton\n"
                                     "wait 380\n"
                                     "expect OpponentName AI\n"
                                     "square d4\n"
                                     "square d5\n"
                                     "# virtual time: white's clock has run just under a second\n"
                                     "expect PlayerClock 09:59\n"
                                     "quit\n");
  EXPECT_EQ(code, 0) << err;
  // The match traces every step at debug level, which a player does not see.
  EXPECT_EQ(err.find("debug: "), std::string::npos) << err;
  EXPECT_EQ(err.find("calling"), std::string::npos) << err;
}

// The board played by keys alone: the arrows take the cursor from the king
// in a1 to the d4 pawn and on to d5, Return taps each square.
TEST(GameBinaryTest, AMatchIsPlayedOnTheBoardByKeys) {
  TempDir dir;
  std::string script =
      "wait 200\n"
      "press LoginNameField\n"
      "type Player1\n"
      "press LoginConfirm\n"
      "press PlayButton\n"
      "wait 380\n"
      "key Up\n";  // shows the cursor on the king
  for (const char* k : {"Right", "Right", "Right", "Up", "Up", "Up", "Return", "Up", "Return"}) {
    script += std::string("key ") + k + "\n";
  }
  script +=
      "expect MoveListRow1Number 1.\n"
      "expect MoveListRow1White d4d5\n"
      "quit\n";
  const auto [code, err] = RunScript(dir.path(), script);
  EXPECT_EQ(code, 0) << err;
}

// Without --scene the game opens on the intro clip (three seconds), then the
// loader (one second), then the menu.
TEST(GameBinaryTest, StartUpRunsTheSplashAndTheLoaderIntoTheMenu) {
  TempDir dir;
  const auto [code, err] = RunScript(dir.path(),
                                     "wait 190\n"
                                     "expect LoadingLabel Loading…\n"
                                     "# the menu's own intro, then the first-run profile\n"
                                     "wait 270\n"
                                     "expect LoginConfirmLabel CONFIRM\n"
                                     "quit\n",
                                     "--headless --virtual-time --log debug");
  EXPECT_EQ(code, 0) << err;
  // The loader notes that it found no match to set clocks for; then the menu
  // signs in to the games service and reports the wins, which it traces.
  EXPECT_TRUE(err.starts_with("debug:  no timer values ever UPDATED  \ndebug: instart gp\n"))
      << err;
  EXPECT_EQ(err.find("video"), std::string::npos)
      << "the clip beside the game plays without a word: " << err;
}

TEST(GameBinaryTest, ScriptsThatGoWrongSayWhereAndExitWithTheirCode) {
  TempDir dir;
  const struct {
    const char* script;
    int code;
    const char* says;
  } cases[] = {
      {"wait 1\nsquare z9\n", 2, "run.script:2: 'z9' is no square"},
      {"wait 200\nexpect LoginConfirmLabel CONFIRM!\nquit\n", 3,
       "run.script:2: expect: 'LoginConfirmLabel' shows 'CONFIRM', not 'CONFIRM!'"},
      {"screenshot shot.png\n", 3, "screenshots need a window; this run is --headless"},
  };
  for (const auto& c : cases) {
    const auto [code, err] = RunScript(dir.path(), c.script);
    EXPECT_EQ(code, c.code) << c.script;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  const auto err = dir.path() / "stderr.txt";
  const std::string command = "CORNERCHESS_DATA_DIR='" + (dir.path() / "data").string() +
                              "' '" CORNERCHESS_BIN "' --headless --script /nonexistent/x 2>'" +
                              err.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(Slurp(err).find("cannot read the script /nonexistent/x"), std::string::npos);
}

TEST(GameBinaryTest, ABadScriptStopsTheRunBeforeTheGameOpensItsStore) {
  TempDir dir;
  EXPECT_EQ(RunScript(dir.path(), "quit\nquit now\n").first, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.sqlite3"));
}

}  // namespace
