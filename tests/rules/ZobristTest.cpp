// The incremental key against one worked out from scratch.
#include <gtest/gtest.h>

#include <random>

#include "SearchTestSupport.h"
#include "rules/MoveGenerator.h"
#include "rules/Zobrist.h"

namespace {

using rules::Zobrist;

// Seed 11 repeats the same games on every run. Each key is checked straight after its move, and
// the ASSERT stops at the first mismatch, so the message names the very ply that broke the key.
TEST(ZobristTest, TheKeyFollowsEveryMoveOfRandomGames) {
  std::mt19937_64 random(11);
  int plies = 0;
  for (int game = 0; game < 200; ++game) {
    rules::Position p = rules::Position::Initial();
    ASSERT_EQ(p.Key(), Zobrist::Recompute(p));
    for (int ply = 0; ply < 200 && p.Outcome() == rules::Ending::None; ++ply, ++plies) {
      rules::MoveList moves;
      rules::MoveGenerator::LegalMoves(p, moves);
      // An empty list would make the modulo below divide by zero.
      ASSERT_FALSE(moves.empty());
      // Every promotion kind in turn, not only the listed queen.
      rules::Move m = moves[random() % moves.size()];
      if (m.Promotes()) {
        // The remainder is 0 to 3, so the value runs from 1 to 4. King (0) and pawn (5), as Build
        // numbers the kinds, are never chosen.
        m.promotion = static_cast<std::uint8_t>(1 + random() % 4);
      }
      p.Apply(m);
      ASSERT_EQ(p.Key(), Zobrist::Recompute(p)) << "game " << game << " ply " << ply;
    }
  }
  // Guards against games that end too soon to prove much: 200 games must average more than 25
  // plies.
  EXPECT_GT(plies, 5000);
}

TEST(ZobristTest, BuildingAPositionKeepsTheKeyAndEveryFlagCounts) {
  rules::Position p = Build(W, {"wKa1", "wRa8", "wPd4", "bKh8", "bPe5"});
  EXPECT_EQ(p.Key(), Zobrist::Recompute(p));
  const std::uint64_t plain = p.Key();
  struct Change {
    const char* what;
    void (*apply)(rules::Position&);
  };
  const Change changes[] = {
      {"side", [](rules::Position& q) { q.SetSideToMove(B); }},
      {"king moved", [](rules::Position& q) { q.SetKingMoved(W, true); }},
      {"rook moved", [](rules::Position& q) { q.SetRookMoved(Sq("a8"), true); }},
      {"axis x", [](rules::Position& q) { q.SetPawnState(Sq("d4"), rules::PawnState::AxisX); }},
      {"axis y", [](rules::Position& q) { q.SetPawnState(Sq("d4"), rules::PawnState::AxisY); }},
      {"off start",
       [](rules::Position& q) { q.SetPawnState(Sq("d4"), rules::PawnState::Uncommitted); }},
      {"start elsewhere", [](rules::Position& q) { q.SetPawnStart(Sq("d4"), Sq("c3")); }},
      {"removed", [](rules::Position& q) { q.Remove(Sq("e5")); }},
  };
  // Each change starts from a fresh copy, so none hides another. The first check alone would pass
  // if both ways of making the key ignored a flag; the second catches that.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    rules::Position q = p;
    c.apply(q);
    EXPECT_EQ(q.Key(), Zobrist::Recompute(q));
    EXPECT_NE(q.Key(), plain);
  }
  // The last mover decides no future move: it is not in the key.
  rules::Position q = p;
  q.SetLastMoved(Sq("d4"));
  EXPECT_EQ(q.Key(), plain);
}

}  // namespace
