#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintedGames.h"
#include "app/cli/SelfPlay.h"
#include "support/TextLines.h"

namespace {

using printed::Cli;
using printed::Parse;
using printed::ToolRun;

void ExpectReplaysAsPrinted(const printed::Game& game) {
  printed::ExpectReplaysAsPrinted(game, printed::Games::SelfPlay);
}

// Two hundred games in four runs of fifty, one seed each, so that each run
// fits its limit on a slow machine and the runs share the cores.
class SelfPlayBatchTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(FourSeeds, SelfPlayBatchTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& p) { return "Seed" + std::to_string(p.param); });

TEST_P(SelfPlayBatchTest, FiftyGamesEndAndReplayMoveByMoveAsPrinted) {
  const ToolRun run = Cli({"selfplay", "--games", "50", "--seed", std::to_string(GetParam())});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 50u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const printed::Game game = Parse(lines[k]);
    EXPECT_EQ(game.head, (std::vector<std::string>{"game", std::to_string(k + 1)}));
    ExpectReplaysAsPrinted(game);
  }
}

TEST(SelfPlayTest, TheSameSeedGivesTheSameGames) {
  const ToolRun first = Cli({"selfplay", "--games", "3", "--seed", "42"});
  const ToolRun again = Cli({"selfplay", "--seed", "42", "--games", "3"});
  const ToolRun other = Cli({"selfplay", "--games", "3", "--seed", "43"});
  ASSERT_EQ(first.code, kExitOk) << first.err;
  EXPECT_EQ(first.out, again.out);
  EXPECT_NE(first.out, other.out);
  // Game K of a run is the game of its own seed.
  const GameOutcome second = PlaySelfPlayGame(SelfPlayGameSeed(42, 2));
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(FormatSelfPlayLine(2, *second.game), Lines(first.out).at(1));
}

TEST(SelfPlayTest, ClocksRunOnTheSteppedTimeAndEndTheMatch) {
  // Twenty seconds a side: black's thinking and its passes over the board run
  // its clock down within a few turns, while white spends a frame a move.
  const GameOutcome played = PlaySelfPlayGame(SelfPlayGameSeed(1, 1), 20000.0);
  ASSERT_TRUE(played) << played.error;
  const PlayedGame& game = *played.game;
  EXPECT_EQ(game.ending, GameEnding::Time);
  EXPECT_EQ(game.winner, GameWinner::White);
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
    const ToolRun run = Cli(args);
    EXPECT_EQ(run.code, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u);
    EXPECT_EQ(run.err.rfind("cornerchess-cli: ", 0), 0u) << run.err;
  }
}

TEST(SelfPlayTest, OneGameByDefault) {
  const ToolRun run = Cli({"selfplay"});
  ASSERT_EQ(run.code, kExitOk) << run.err;
  ASSERT_EQ(Lines(run.out).size(), 1u);
  EXPECT_EQ(Lines(run.out)[0],
            FormatSelfPlayLine(1, *PlaySelfPlayGame(SelfPlayGameSeed(1, 1)).game));
}

}  // namespace
