#include <numeric>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/cli/MatchSnapshot.h"
#include "app/cli/Perft.h"

namespace {

using PerftTest = DriverFixture;

// Counts worked out once with the tool and frozen here.
struct Frozen {
  const char* name;
  std::vector<std::string> line;
  std::uint64_t perft[4];  // depths 0 to 3
};
const std::vector<std::string> kBeforeMate(kMateLine.begin(), kMateLine.end() - 1);
const Frozen kFrozen[] = {
    {"initial position", {}, {1, 23, 513, 12210}},
    {"after d4e5", {"d4e5"}, {1, 19, 430, 9254}},
    {"after d4e5 f6e5", {"d4e5", "f6e5"}, {1, 20, 462, 10876}},
    {"castling on both sides", kCastlingReady, {1, 31, 946, 29212}},
    {"a pawn one step from promotion", {"a5a7", "h4h3"}, {1, 25, 511, 13802}},
    {"one move from mate", kBeforeMate, {1, 34, 1168, 41364}},
};

TEST_F(PerftTest, FrozenCountsToDepthThree) {
  for (const Frozen& f : kFrozen) {
    SCOPED_TRACE(f.name);
    SetUp();
    PlayLine(f.line);
    const std::string before = MatchSnapshot::Dump(driver->match());
    for (int depth = 0; depth <= 3; ++depth) {
      EXPECT_EQ(Perft(*driver, depth), f.perft[depth]) << "depth " << depth;
    }
    EXPECT_EQ(MatchSnapshot::Dump(driver->match()), before)
        << "the count leaves the match as it was";
  }
}

TEST_F(PerftTest, DivideListsEveryLegalMoveAndSumsToPerft) {
  struct Case {
    std::vector<std::string> line;
    int depth;
  };
  for (const Case& c : {Case{{}, 3}, Case{kBeforeMate, 2}, Case{{"a5a7", "h4h3"}, 2}}) {
    SetUp();
    PlayLine(c.line);
    const std::vector<DivideLine> lines = Divide(*driver, c.depth);
    std::vector<std::string> moves;
    for (const DivideLine& l : lines) {
      moves.push_back(FormatMove(l.move));
    }
    EXPECT_EQ(moves, MoveTexts());
    const std::uint64_t total =
        std::accumulate(lines.begin(), lines.end(), std::uint64_t{0},
                        [](std::uint64_t sum, const DivideLine& l) { return sum + l.nodes; });
    EXPECT_EQ(total, Perft(*driver, c.depth));
  }
  // The mating move counts nothing below it: the mated side has no moves.
  SetUp();
  PlayLine(kBeforeMate);
  for (const DivideLine& l : Divide(*driver, 2)) {
    if (FormatMove(l.move) == "f6g7") {
      EXPECT_EQ(l.nodes, 0u);
    } else {
      EXPECT_GT(l.nodes, 0u) << FormatMove(l.move);
    }
  }
}

TEST_F(PerftTest, TakingMovesBackCountsLikeAFreshMatchPerMove) {
  // Each move of divide played again in a match of its own, where nothing was
  // ever taken back: the counts below it must agree.
  for (const auto& line : {std::vector<std::string>{}, kCastlingReady}) {
    SetUp();
    PlayLine(line);
    const std::vector<DivideLine> lines = Divide(*driver, 2);
    ASSERT_FALSE(lines.empty());
    for (const DivideLine& l : lines) {
      SetUp();
      PlayLine(line);
      ASSERT_EQ(driver->Play(l.move), "");
      EXPECT_EQ(driver->SortedLegalMoves().size(), l.nodes) << FormatMove(l.move);
    }
  }
}

TEST_F(PerftTest, AnEndedPositionHasNoMovesBelowIt) {
  PlayLine(kMateLine);
  EXPECT_EQ(Perft(*driver, 0), 1u);
  for (int depth = 1; depth <= 3; ++depth) {
    EXPECT_EQ(Perft(*driver, depth), 0u) << "depth " << depth;
  }
  EXPECT_TRUE(Divide(*driver, 2).empty());
}

}  // namespace
