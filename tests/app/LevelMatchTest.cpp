// The rules tool's match, search and bench commands.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "PrintedGames.h"
#include "support/TextLines.h"

namespace {

using printed::Cli;
using printed::ToolRun;

// "game K white=A black=B: MOVE ... -> RESULT ENDING": the players and the game.
struct Game {
  std::string white, black;
  printed::Game game;
};

// Splits off the players' names after checking that the line is headed as game `k`. A wrong head
// records a failure and returns empty names, and the calling test goes on.
Game Parse(const std::string& line, int k) {
  Game g{"", "", printed::Parse(line)};
  const std::vector<std::string>& head = g.game.head;
  // The size is tested first, which keeps the indexes after it in range.
  if (head.size() != 4 || head[1] != std::to_string(k) || head[2].rfind("white=", 0) != 0 ||
      head[3].rfind("black=", 0) != 0) {
    ADD_FAILURE() << "not the head of game " << k << ": " << line;
    return g;
  }
  // Both "white=" and "black=" are six characters long, so the name starts at index 6.
  g.white = head[2].substr(6);
  g.black = head[3].substr(6);
  return g;
}

void ExpectReplays(const Game& g) {
  printed::ExpectReplaysAsPrinted(g.game, printed::Games::LevelMatch);
}

// Expects exactly two games and a summary line, with `a` playing white first and `b` second. The
// ASSERT checks leave only this helper, not the test that called it.
void ExpectAPairOfGames(const ToolRun& run, const std::string& a, const std::string& b) {
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  const Game first = Parse(lines[0], 1);
  const Game second = Parse(lines[1], 2);
  EXPECT_EQ(first.white + " " + first.black, a + " " + b);
  EXPECT_EQ(second.white + " " + second.black, b + " " + a);
  // One opening, colours swapped.
  ASSERT_GE(first.game.moves.size(), 4u);
  // Both games need four moves before the ranges below may be formed.
  ASSERT_GE(second.game.moves.size(), 4u);
  EXPECT_EQ(std::vector(first.game.moves.begin(), first.game.moves.begin() + 4),
            std::vector(second.game.moves.begin(), second.game.moves.begin() + 4));
  ExpectReplays(first);
  ExpectReplays(second);
  // Both names go into the pattern unescaped, so they must hold no regex characters. Infinite Elo
  // is allowed because a score of 0% or 100%, easily reached in two games, has no finite rating
  // difference.
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex("match: " + a + " vs " + b +
                           R"(: \+\d+ =\d+ -\d+ score \d+\.\d% elo (-?\d+|-?inf) \+/- (\d+|inf))")))
      << lines[2];
}

TEST(LevelMatchTest, ClassicPlaysBothColoursAndTheGamesReplay) {
  ExpectAPairOfGames(Cli({"match", "classic", "1", "--games", "2", "--seed", "3"}), "classic", "1");
}

TEST(LevelMatchTest, TwoLevelsPlayAPairThatRepeatsWithItsSeed) {
  const ToolRun run = Cli({"match", "2", "1", "--games", "2", "--seed", "4"});
  ExpectAPairOfGames(run, "2", "1");
  // The options are swapped on purpose: the same seed must give the same text, every move
  // included, whatever their order.
  EXPECT_EQ(Cli({"match", "2", "1", "--seed", "4", "--games", "2"}).out, run.out);
}

TEST(LevelMatchTest, SearchPrintsItsMoveScoreLineDepthAndNodes) {
  const ToolRun run = Cli({"search", "d4d6", "--depth", "3"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      run.out, m,
      std::regex(R"(best (\S+) score (-?\d+|mate -?\d+) pv( \S+)+ depth 3 nodes \d+\n)")))
      << run.out;
  const ToolRun legal = Cli({"moves", "d4d6"});
  // The added newline makes the move match to the end of its line, so a7a8 would not pass on the
  // strength of a7a8q.
  EXPECT_NE(legal.out.find(m[1].str() + "\n"), std::string::npos) << m[1];
  // An ended game has nothing to search: it says how it ended.
  const ToolRun ended = Cli({"search", "d4e5", "f6e5", "a5a6", "g7f6", "d2d3", "h6g7", "c3c5",
                             "h4h2", "e1g1", "e5d5", "c1e3", "f6b2"});
  EXPECT_EQ(ended.code, kExitOk);
  EXPECT_EQ(ended.out, "terminal: no-move\n");
}

TEST(LevelMatchTest, BadCommandLinesAreRefusedWithOneLine) {
  // Each entry breaks one rule, such as a level of 0 or 11, a missing or zero game count, a third
  // player, or a depth given together with a node limit. The last search entry is well formed but
  // illegal on the opening board.
  const std::vector<std::vector<std::string>> cases = {
      {"match", "1", "--games", "2"},
      {"match", "classic", "classic", "--games", "2"},
      {"match", "11", "1", "--games", "2"},
      {"match", "0", "1", "--games", "2"},
      {"match", "1", "2"},
      {"match", "1", "2", "--games", "0"},
      {"match", "1", "2", "3", "--games", "2"},
      {"match", "1", "2", "--games", "2", "--movetime", "fast"},
      {"match", "1", "2", "--games", "2", "--turbo"},
      {"search", "--depth", "0"},
      {"search", "--depth", "3", "--nodes", "100"},
      {"search", "--depth"},
      {"search", "d4d9"},
      {"search", "a1a2"},
      {"bench", "now"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& word : args) {
      shown += word + " ";
    }
    SCOPED_TRACE(shown);
    const ToolRun run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

}  // namespace
