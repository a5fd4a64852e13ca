// The search against the rules: forced wins it must find, material it must win.
#include <gtest/gtest.h>

#include <random>

#include "SearchTestSupport.h"
#include "rules/MoveGenerator.h"
#include "rules/Search.h"

namespace {

// The side to move has lost: the match's search finds it without a move, or
// it has no legal move to play (and its clock runs out).
bool Lost(const rules::Position& p) {
  rules::MoveList moves;
  rules::MoveGenerator::LegalMoves(p, moves);
  return p.Outcome() == rules::Ending::NoMove ||
         (p.Outcome() == rules::Ending::None && moves.empty());
}

// Whether the side to move can force the other side out of moves within
// `plies` of its own moves and the replies between (1, 3, 5 ...), tried
// exhaustively by the rules alone.
bool ForcedWin(const rules::Position& p, int plies) {
  rules::MoveList moves;
  rules::MoveGenerator::LegalMoves(p, moves);
  for (const rules::Move& m : moves) {
    rules::Position child = p;
    child.Apply(m);
    if (Lost(child)) {
      return true;
    }
    if (child.Outcome() == rules::Ending::Draw || plies < 3) {
      continue;
    }
    rules::MoveList replies;
    rules::MoveGenerator::LegalMoves(child, replies);
    bool all = !replies.empty();
    for (const rules::Move& r : replies) {
      rules::Position next = child;
      next.Apply(r);
      if (next.Outcome() != rules::Ending::None || Lost(next) || !ForcedWin(next, plies - 2)) {
        all = false;
        break;
      }
    }
    if (all) {
      return true;
    }
  }
  return false;
}

// Plays the line out: it must end with the loser to move and out of moves.
void ExpectLineEndsTheGame(rules::Position p, const std::vector<rules::Move>& pv, int plies) {
  ASSERT_EQ(static_cast<int>(pv.size()), plies);
  for (const rules::Move& m : pv) {
    ASSERT_TRUE(rules::MoveGenerator::PlayIfLegal(p, m)) << MoveText(m) << PositionText(p);
  }
  EXPECT_TRUE(Lost(p)) << PositionText(p);
}

rules::SearchResult SearchTo(const rules::Position& p, int depth) {
  rules::Search search(1);
  rules::SearchLimits limits;
  limits.depth = depth;
  return search.Run(p, limits);
}

// Positions near the ends of random games, where quick wins are common: the
// search calls a win in one or three plies exactly when there is one.
TEST(SearchTest, FindsEveryQuickForcedWinOfRandomGamesAndNoFalseOne) {
  std::mt19937_64 random(7);
  int inOne = 0;
  int inThree = 0;
  int checked = 0;
  for (int game = 0; game < 400 && checked < 200; ++game) {
    std::vector<rules::Position> line{rules::Position::Initial()};
    while (line.back().Outcome() == rules::Ending::None && line.size() < 300) {
      rules::MoveList moves;
      rules::MoveGenerator::LegalMoves(line.back(), moves);
      rules::Position next = line.back();
      next.Apply(moves[random() % moves.size()]);
      line.push_back(next);
    }
    for (std::size_t i = line.size() >= 10 ? line.size() - 10 : 0; i + 1 < line.size(); ++i) {
      const rules::Position& p = line[i];
      ++checked;
      const bool one = ForcedWin(p, 1);
      const bool three = !one && ForcedWin(p, 3);
      const rules::SearchResult r = SearchTo(p, 3);
      SCOPED_TRACE(PositionText(p));
      if (one) {
        ++inOne;
        EXPECT_EQ(r.score, rules::kMateScore - 1);
        ExpectLineEndsTheGame(p, r.pv, 1);
      } else if (three) {
        ++inThree;
        EXPECT_EQ(r.score, rules::kMateScore - 3);
        ExpectLineEndsTheGame(p, r.pv, 3);
      } else {
        EXPECT_LT(r.score, rules::kMateScore - 3);
      }
    }
  }
  EXPECT_GT(inOne, 8);
  EXPECT_GT(inThree, 2);
}

// Won material, each found at a small depth. Kings stand moved unless castling
// is the point.
struct WinCase {
  const char* name;
  PieceType side;
  std::vector<std::string> pieces;
  const char* best;
  int atLeast;  // the score the search must see, in hundredths of a pawn
};

TEST(SearchTest, WinsMaterialInATableOfPositions) {
  const WinCase cases[] = {
      // Material before: -550; after: +400.
      {"a queen hanging to a rook",
       W,
       {"wKa1'", "wRd1'", "wPb2x", "bKh8'", "bQd6", "bPg7x", "bPh6x"},
       "d1d6",
       300},
      // -730 before; the knight checks from e6 and takes the queen next.
      {"a knight forks king and queen",
       W,
       {"wKa1'", "wNd4", "wPb2x", "bKg7'", "bQc5", "bPh6x", "bPh5x"},
       "d4e6",
       100},
      // -250 before; a queen at once.
      {"a pawn promotes", W, {"wKa1'", "wPb7y", "bKh8'", "bRe5'", "bPh6x"}, "b7b8q", 500},
      // -750 before, +600 after.
      {"black takes a queen",
       B,
       {"wKa1'", "wQe4", "wPa2x", "bKh8'", "bRe7'", "bPh6x", "bPg7x"},
       "e7e4",
       500},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.name);
    const rules::Position p = Build(c.side, c.pieces);
    ASSERT_EQ(p.Outcome(), rules::Ending::None) << PositionText(p);
    const rules::SearchResult r = SearchTo(p, 5);
    EXPECT_EQ(MoveText(r.best), c.best) << PositionText(p);
    EXPECT_GE(r.score, c.atLeast) << PositionText(p);
  }
}

TEST(SearchTest, LeavesTheLastEnemyPieceAloneRatherThanDraw) {
  // Taking black's last rook leaves a bare king: a draw. White, far ahead,
  // keeps the game.
  const rules::Position p = Build(W, {"wKa1'", "wQd4", "wRc2'", "wRb3'", "bKh8'", "bRd6'"});
  const rules::SearchResult r = SearchTo(p, 3);
  EXPECT_NE(MoveText(r.best), "d4d6");
  EXPECT_GT(r.score, 500);
}

TEST(SearchTest, AnEndedPositionHasNoMoveAndALevelChoosesWithinItsMargin) {
  const rules::Position bare = Build(B, {"wKa1'", "wQd4", "bKh8'"});
  const rules::SearchResult none = SearchTo(bare, 3);
  EXPECT_EQ(none.best.from, none.best.to);

  rules::Search search(1);
  rules::SearchLimits limits;
  limits.depth = 3;
  limits.margin = 50;
  const rules::SearchResult r = search.Run(rules::Position::Initial(), limits);
  ASSERT_FALSE(r.near.empty());
  EXPECT_EQ(r.near.front().move, r.best);
  for (const rules::RootScore& s : r.near) {
    EXPECT_GE(s.score, r.score - 50);
    EXPECT_LE(s.score, r.score);
  }
  EXPECT_GT(r.near.size(), 1u);
}

TEST(SearchTest, ANodeCapEndsTheSearchTheSameWayEveryTime) {
  rules::SearchLimits limits;
  limits.nodes = 20000;
  const rules::Position p = rules::Position::Initial();
  rules::Search a(1);
  rules::Search b(1);
  const rules::SearchResult ra = a.Run(p, limits);
  const rules::SearchResult rb = b.Run(p, limits);
  EXPECT_EQ(ra.best, rb.best);
  EXPECT_EQ(ra.nodes, rb.nodes);
  EXPECT_EQ(ra.depth, rb.depth);
  EXPECT_LE(ra.nodes, 20000u);
  EXPECT_GE(ra.depth, 2);
}

}  // namespace
