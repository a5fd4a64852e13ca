#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Cli.h"
#include "app/cli/SelfPlay.h"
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

// One printed game: "game K: MOVE ... -> RESULT ENDING".
struct PrintedGame {
  std::string label;
  std::vector<std::string> moves;
  std::string result;
  std::string ending;
};

PrintedGame Parse(const std::string& line) {
  std::vector<std::string> words = Words(line);
  PrintedGame game;
  if (words.size() < 5 || words[0] != "game" || words[words.size() - 3] != "->") {
    ADD_FAILURE() << "not a game line: " << line;
    return game;
  }
  game.label = words[0] + " " + words[1];
  game.moves.assign(words.begin() + 2, words.end() - 3);
  game.result = words[words.size() - 2];
  game.ending = words.back();
  return game;
}

// Replays a printed game with the rules tool, move by move, and checks that it
// ends as its line says. The side that moved last wins a game that ends with
// the other side to move, without a move or out of time.
void ExpectReplaysAsPrinted(const PrintedGame& game) {
  SCOPED_TRACE(game.label);
  std::vector<std::string> args = {"moves"};
  args.insert(args.end(), game.moves.begin(), game.moves.end());
  const Outcome replay = Cli(args);
  ASSERT_EQ(replay.code, kExitOk) << replay.err;
  const std::string movedLast = game.moves.size() % 2 == 1 ? "white" : "black";
  if (game.ending == "no-move") {
    EXPECT_EQ(replay.out, "terminal: no-move\n");
    EXPECT_EQ(game.result, movedLast);
  } else if (game.ending == "bare-king") {
    EXPECT_EQ(replay.out, "terminal: draw\n");
    EXPECT_EQ(game.result, "draw");
  } else if (game.ending == "time") {
    EXPECT_EQ(replay.out.find("terminal:"), std::string::npos);
    EXPECT_FALSE(replay.out.empty()) << "the side out of time still had moves";
    EXPECT_EQ(game.result, movedLast);
  } else {
    ADD_FAILURE() << "unknown ending " << game.ending;
  }
}

// Two hundred games in four runs of fifty, one seed each, so that each run
// fits its limit on a slow machine and the runs share the cores.
class SelfPlayBatchTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(FourSeeds, SelfPlayBatchTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& p) { return "Seed" + std::to_string(p.param); });

TEST_P(SelfPlayBatchTest, FiftyGamesEndAndReplayMoveByMoveAsPrinted) {
  const Outcome run = Cli({"selfplay", "--games", "50", "--seed", std::to_string(GetParam())});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 50u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const PrintedGame game = Parse(lines[k]);
    EXPECT_EQ(game.label, "game " + std::to_string(k + 1) + ":");
    ExpectReplaysAsPrinted(game);
  }
}

TEST(SelfPlayTest, TheSameSeedGivesTheSameGames) {
  const Outcome first = Cli({"selfplay", "--games", "3", "--seed", "42"});
  const Outcome again = Cli({"selfplay", "--seed", "42", "--games", "3"});
  const Outcome other = Cli({"selfplay", "--games", "3", "--seed", "43"});
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out, other.out);
  // Game K of a run is the game of its own seed.
  const SelfPlayOutcome second = PlaySelfPlayGame(SelfPlayGameSeed(42, 2));
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(FormatSelfPlayLine(2, *second.game), Lines(first.out).at(1));
}

TEST(SelfPlayTest, ClocksRunOnTheSteppedTimeAndEndTheMatch) {
  // Twenty seconds a side: black's thinking and its passes over the board run
  // its clock down within a few turns, while white spends a frame a move.
  const SelfPlayOutcome played = PlaySelfPlayGame(SelfPlayGameSeed(1, 1), 20000.0);
  ASSERT_TRUE(played) << played.error;
  const SelfPlayGame& game = *played.game;
  EXPECT_EQ(game.ending, SelfPlayEnding::Time);
  EXPECT_EQ(game.winner, SelfPlayWinner::White);
  EXPECT_EQ(game.moves.size() % 2, 1u) << "black was to move when its time ran out";
  EXPECT_LE(game.moves.size(), 2 * 20000 / 2500 + 1) << "each black turn thinks 2.5 s at least";
  ExpectReplaysAsPrinted(Parse(FormatSelfPlayLine(1, game)));
}

TEST(SelfPlayTest, BadOptionsAreRefusedWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"selfplay", "--games", "0"},
      {"selfplay", "--games", "many"},
      {"selfplay", "--games", "-3"},
      {"selfplay", "--games"},
      {"selfplay", "--seed", "-1"},
      {"selfplay", "--seed", "1x"},
      {"selfplay", "--fast"},
      {"selfplay", "10"},
      {"selfplay", "--seed", "99999999999999999999"}};
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& word : args) {
      shown += word + " ";
    }
    SCOPED_TRACE(shown);
    const Outcome run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u);
    EXPECT_EQ(run.err.rfind("cornerchess-cli: ", 0), 0u) << run.err;
  }
}

TEST(SelfPlayTest, OneGameByDefault) {
  const Outcome run = Cli({"selfplay"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  ASSERT_EQ(Lines(run.out).size(), 1u);
  EXPECT_EQ(Lines(run.out)[0],
            FormatSelfPlayLine(1, *PlaySelfPlayGame(SelfPlayGameSeed(1, 1)).game));
}

}  // namespace
