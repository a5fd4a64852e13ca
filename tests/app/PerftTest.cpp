#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/cli/Cli.h"
#include "app/cli/MatchBoard.h"
#include "app/cli/MatchSnapshot.h"
#include "app/cli/Perft.h"

namespace {

// Counts worked out once with the tool, the same on both paths, and frozen here.
struct Frozen {
  const char* name;
  std::vector<std::string> line;
  std::uint64_t perft[6];  // depths 0 to 5
};
const std::vector<std::string> kBeforeMate(kMateLine.begin(), kMateLine.end() - 1);
// White's e-pawn takes on d2 and back on e1, its start square, where it may
// step two again.
const std::vector<std::string> kPawnBackHome = {"d4e5", "e7c7", "e5f6", "f8b4", "c3c5",
                                                "b4d2", "e1d2", "e8e1", "d2e1", "c7b7"};
const Frozen kFrozen[] = {
    {"initial position", {}, {1, 23, 513, 12210, 287058, 7306994}},
    {"after d4e5", {"d4e5"}, {1, 19, 430, 9254, 232132, 5605428}},
    {"after d4e5 f6e5", {"d4e5", "f6e5"}, {1, 20, 462, 10876, 267684, 7089272}},
    {"castling on both sides", kCastlingReady, {1, 31, 946, 29212, 895153, 28257746}},
    {"a pawn one step from promotion", {"a5a7", "h4h3"}, {1, 25, 511, 13802, 310179, 9072049}},
    {"one move from mate", kBeforeMate, {1, 34, 1168, 41364, 1416159, 52021188}},
    {"a pawn back on its start square", kPawnBackHome, {1, 44, 1063, 46336, 1199111, 51851357}},
};

std::unique_ptr<RulesBoard> Open(const std::vector<std::string>& line, bool throughMatch) {
  std::ostringstream err;
  CliBoard open = OpenCliBoard(line, throughMatch, err);
  EXPECT_NE(open.board, nullptr) << err.str();
  return std::move(open.board);
}

// Each rules path, one frozen line per case so that they run side by side.
std::string LineName(const ::testing::TestParamInfo<Frozen>& p) {
  std::string name;
  for (const char* c = p.param.name; *c; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

class CompactPerftTest : public ::testing::TestWithParam<Frozen> {};
INSTANTIATE_TEST_SUITE_P(FrozenLines, CompactPerftTest, ::testing::ValuesIn(kFrozen), LineName);

TEST_P(CompactPerftTest, TheCompactPositionGivesTheFrozenCountsToDepthFive) {
  const Frozen& f = GetParam();
  const auto board = Open(f.line, false);
  ASSERT_NE(board, nullptr);
  for (int depth = 0; depth <= 5; ++depth) {
    EXPECT_EQ(board->Perft(depth), f.perft[depth]) << "depth " << depth;
  }
}

class MatchPerftTest : public ::testing::TestWithParam<Frozen> {};
INSTANTIATE_TEST_SUITE_P(FrozenLines, MatchPerftTest, ::testing::ValuesIn(kFrozen), LineName);

TEST_P(MatchPerftTest, TheMatchGivesTheFrozenCountsAndIsLeftAsItWas) {
  const Frozen& f = GetParam();
  const auto board = Open(f.line, true);
  ASSERT_NE(board, nullptr);
  GamePlayManager& match = static_cast<MatchBoard&>(*board).driver().match();
  const std::string before = MatchSnapshot::Dump(match);
  // Depth 5 through the scene takes minutes under the sanitizers: the release
  // benchmark BM_MatchPerftFromStart/5 checks the start's count there.
  // Depth 4 of the frozen lines still reaches castling, promotion and mate.
  for (int depth = 0; depth <= 4; ++depth) {
    EXPECT_EQ(board->Perft(depth), f.perft[depth]) << "depth " << depth;
  }
  EXPECT_EQ(MatchSnapshot::Dump(match), before) << "the count leaves the match as it was";
}

class BothPathsTest : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(BothPaths, BothPathsTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "ThroughMatch" : "Compact"; });

TEST_P(BothPathsTest, DivideListsEveryLegalMoveAndSumsToPerft) {
  struct Case {
    std::vector<std::string> line;
    int depth;
  };
  for (const Case& c : {Case{{}, 3}, Case{kBeforeMate, 2}, Case{{"a5a7", "h4h3"}, 2}}) {
    const auto board = Open(c.line, GetParam());
    ASSERT_NE(board, nullptr);
    const std::vector<DivideLine> lines = board->Divide(c.depth);
    std::vector<BoardMove> moves;
    for (const DivideLine& l : lines) {
      moves.push_back(l.move);
    }
    EXPECT_EQ(moves, board->SortedLegalMoves());
    const std::uint64_t total =
        std::accumulate(lines.begin(), lines.end(), std::uint64_t{0},
                        [](std::uint64_t sum, const DivideLine& l) { return sum + l.nodes; });
    EXPECT_EQ(total, board->Perft(c.depth));
  }
  // The mating move counts nothing below it: the mated side has no moves.
  const auto board = Open(kBeforeMate, GetParam());
  ASSERT_NE(board, nullptr);
  for (const DivideLine& l : board->Divide(2)) {
    if (FormatMove(l.move) == "f6g7") {
      EXPECT_EQ(l.nodes, 0u);
    } else {
      EXPECT_GT(l.nodes, 0u) << FormatMove(l.move);
    }
  }
}

TEST_P(BothPathsTest, AnEndedPositionHasNoMovesBelowIt) {
  for (const auto& line : {kMateLine, kDrawLine}) {
    const auto board = Open(line, GetParam());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->Perft(0), 1u);
    for (int depth = 1; depth <= 3; ++depth) {
      EXPECT_EQ(board->Perft(depth), 0u) << "depth " << depth;
    }
    EXPECT_TRUE(board->Divide(2).empty());
  }
}

using MatchTakeBackTest = DriverFixture;

TEST_F(MatchTakeBackTest, TakingMovesBackCountsLikeAFreshMatchPerMove) {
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

}  // namespace
