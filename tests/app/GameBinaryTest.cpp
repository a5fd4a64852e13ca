#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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
  EXPECT_EQ(Slurp(err), "cornerchess: unknown scene 'Nowhere'; the scenes are _Main, Game\n");
  EXPECT_FALSE(std::filesystem::exists(data)) << "no data directory, no store";
}

// Without a display the game says so once, pointing at --headless, and never
// starts drawing into nothing.
TEST(GameBinaryTest, WithNoDisplayItSaysSoInOneLineAndExitsWithTwo) {
  for (const char* display : {"", "DISPLAY=:987 "}) {
    TempDir dir;
    const auto err = dir.path() / "stderr.txt";
    // The system's display libraries keep what they allocated until exit.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(display) +
        "ASAN_OPTIONS=detect_leaks=0 CORNERCHESS_DATA_DIR='" + dir.path().string() +
        "' '" CORNERCHESS_BIN "' --frames 1 >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << display;
    EXPECT_EQ(WEXITSTATUS(status), 2) << display;
    const std::string said = Slurp(err);
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

}  // namespace
