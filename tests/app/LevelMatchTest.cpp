// The rules tool's match, search and bench commands.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"
#include "support/TextLines.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome Cli(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

// "game K white=A black=B: MOVE ... -> RESULT ENDING"
struct Game {
  std::string white, black;
  std::vector<std::string> moves;
  std::string result, ending;
};

Game Parse(const std::string& line, int k) {
  const std::vector<std::string> w = Words(line);
  Game g;
  if (w.size() < 7 || w[0] != "game" || w[1] != std::to_string(k) || w[w.size() - 3] != "->" ||
      w[2].rfind("white=", 0) != 0 || w[3].back() != ':') {
    ADD_FAILURE() << "not a game line: " << line;
    return g;
  }
  g.white = w[2].substr(6);
  g.black = w[3].substr(6, w[3].size() - 7);
  g.moves.assign(w.begin() + 4, w.end() - 3);
  g.result = w[w.size() - 2];
  g.ending = w.back();
  return g;
}

// Each printed game replays with the rules and ends as its line says.
void ExpectReplays(const Game& g) {
  std::vector<std::string> args = {"moves"};
  args.insert(args.end(), g.moves.begin(), g.moves.end());
  const Outcome replay = Cli(args);
  ASSERT_EQ(replay.code, kExitOk) << replay.err;
  const std::string movedLast = g.moves.size() % 2 == 1 ? "white" : "black";
  if (g.ending == "no-move") {
    // Out of moves as the match sees it, or with none left to play.
    EXPECT_TRUE(replay.out == "terminal: no-move\n" || replay.out.empty()) << replay.out;
    EXPECT_EQ(g.result, movedLast);
  } else if (g.ending == "bare-king") {
    EXPECT_EQ(replay.out, "terminal: draw\n");
    EXPECT_EQ(g.result, "draw");
  } else if (g.ending == "ply-limit") {
    EXPECT_EQ(g.moves.size(), 400u);
    EXPECT_EQ(g.result, "draw");
  } else if (g.ending == "time") {
    EXPECT_EQ(g.result, movedLast);
  } else {
    ADD_FAILURE() << "unknown ending " << g.ending;
  }
}

void ExpectAPairOfGames(const Outcome& run, const std::string& a, const std::string& b) {
  ASSERT_EQ(run.code, kExitOk) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  const Game first = Parse(lines[0], 1);
  const Game second = Parse(lines[1], 2);
  EXPECT_EQ(first.white + " " + first.black, a + " " + b);
  EXPECT_EQ(second.white + " " + second.black, b + " " + a);
  // One opening, colours swapped.
  ASSERT_GE(first.moves.size(), 4u);
  ASSERT_GE(second.moves.size(), 4u);
  EXPECT_EQ(std::vector(first.moves.begin(), first.moves.begin() + 4),
            std::vector(second.moves.begin(), second.moves.begin() + 4));
  ExpectReplays(first);
  ExpectReplays(second);
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex("match: " + a + " vs " + b +
                           R"(: \+\d+ =\d+ -\d+ score \d+\.\d% elo (-?\d+|-?inf) \+/- (\d+|inf))")))
      << lines[2];
}

TEST(LevelMatchTest, ClassicPlaysBothColoursAndTheGamesReplay) {
  ExpectAPairOfGames(Cli({"match", "classic", "1", "--games", "2", "--seed", "3"}), "classic", "1");
}

TEST(LevelMatchTest, TwoLevelsPlayAPairThatRepeatsWithItsSeed) {
  const Outcome run = Cli({"match", "2", "1", "--games", "2", "--seed", "4"});
  ExpectAPairOfGames(run, "2", "1");
  EXPECT_EQ(Cli({"match", "2", "1", "--seed", "4", "--games", "2"}).out, run.out);
}

TEST(LevelMatchTest, SearchPrintsItsMoveScoreLineDepthAndNodes) {
  const Outcome run = Cli({"search", "d4d6", "--depth", "3"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      run.out, m,
      std::regex(R"(best (\S+) score (-?\d+|mate -?\d+) pv( \S+)+ depth 3 nodes \d+\n)")))
      << run.out;
  const Outcome legal = Cli({"moves", "d4d6"});
  EXPECT_NE(legal.out.find(m[1].str() + "\n"), std::string::npos) << m[1];
  // An ended game has nothing to search: it says how it ended.
  const Outcome ended = Cli({"search", "d4e5", "f6e5", "a5a6", "g7f6", "d2d3", "h6g7", "c3c5",
                             "h4h2", "e1g1", "e5d5", "c1e3", "f6b2"});
  EXPECT_EQ(ended.code, kExitOk);
  EXPECT_EQ(ended.out, "terminal: no-move\n");
}

TEST(LevelMatchTest, BadCommandLinesAreRefusedWithOneLine) {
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
    const Outcome run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  }
}

}  // namespace
