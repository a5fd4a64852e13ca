#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/cli/MatchSnapshot.h"
#include "engine/Engine.h"

namespace {

// What the tried moves went through, so that the test knows it saw the hard cases.
struct Seen {
  int captures = 0;
  int castlings = 0;
  int promotions = 0;
  int draws = 0;
  int noMoves = 0;
};

class MatchSnapshotTest : public DriverFixture {
 protected:
  // A random legal move, captures preferred half the time so that lines reach
  // promotions and endings; none when there is no move.
  std::optional<BoardMove> Pick(std::mt19937& rng) {
    std::vector<BoardMove> moves;
    driver->LegalMoves(moves);
    if (moves.empty()) {
      return std::nullopt;
    }
    std::vector<BoardMove> captures;
    for (const BoardMove& m : moves) {
      if (driver->match().board.m_Piece[m.to.x][m.to.y]) {
        captures.push_back(m);
      }
    }
    const auto& from = !captures.empty() && rng() % 2 ? captures : moves;
    return from[rng() % from.size()];
  }

  void PlayNoting(const BoardMove& m, Seen& seen) {
    const ChessPiece* piece = driver->match().board.m_Piece[m.from.x][m.from.y];
    seen.captures += driver->match().board.m_Piece[m.to.x][m.to.y] != nullptr;
    seen.castlings += piece->m_CharacterType == CharacterType::King &&
                      (std::abs(m.to.x - m.from.x) == 2 || std::abs(m.to.y - m.from.y) == 2);
    seen.promotions += m.promotion != 0;
    driver->PlayListed(m);
    seen.draws += driver->Ending() == MatchEnding::Draw;
    seen.noMoves += driver->Ending() == MatchEnding::NoMove;
  }

  // Plays up to `plies` random moves from here, stopping at an ending.
  void Detour(std::mt19937& rng, int plies, Seen& seen) {
    for (int i = 0; i < plies && driver->Ending() == MatchEnding::None; ++i) {
      if (auto m = Pick(rng)) {
        PlayNoting(*m, seen);
      }
    }
  }

  std::string Dump() { return MatchSnapshot::Dump(driver->match()); }
};

TEST_F(MatchSnapshotTest, RestoreGivesBackTheMatchAsItWasAlongRandomLines) {
  std::mt19937 line(7);
  std::mt19937 tries(11);
  Seen seen;
  for (int l = 0; l < 24; ++l) {
    SCOPED_TRACE("line " + std::to_string(l));
    SetUp();
    if (l % 3 == 0) {
      PlayLine(kCastlingReady);
    }
    for (int ply = 0; ply < 200 && driver->Ending() == MatchEnding::None; ++ply) {
      const std::string before = Dump();
      const std::vector<ChessPiece*> active = driver->match().board.m_ActivePieces;
      MatchSnapshot snapshot;
      driver->Save(snapshot);
      // Two tries from the same snapshot, as a count walks the moves of a position.
      for (int t = 0; t < 2; ++t) {
        Detour(tries, 1 + static_cast<int>(tries() % 3), seen);
        driver->Restore(snapshot);
        ASSERT_EQ(Dump(), before) << "ply " << ply << ", try " << t;
        ASSERT_EQ(driver->match().board.m_ActivePieces, active);
      }
      Seen committed;
      if (auto m = Pick(line)) {
        PlayNoting(*m, committed);
      }
    }
  }
  EXPECT_GT(seen.captures, 100);
  EXPECT_GT(seen.castlings, 0);
  EXPECT_GT(seen.promotions, 0);
  EXPECT_GT(seen.draws, 0);
  EXPECT_GT(seen.noMoves, 0);
}

TEST_F(MatchSnapshotTest, ATriedMoveLeavesNothingBehindThatActsLater) {
  // The same line twice, once with moves tried and taken back at every ply.
  // Time then passes: waits that the tried moves started (a pawn turning
  // before it glides, the end sequences) must not wake up in the first match.
  const auto play = [this](bool withTries) {
    SetUp();
    PlayLine(kCastlingReady);
    std::mt19937 line(3);
    std::mt19937 tries(5);
    Seen seen;
    for (int ply = 0; ply < 40 && driver->Ending() == MatchEnding::None; ++ply) {
      if (withTries) {
        MatchSnapshot snapshot;
        driver->Save(snapshot);
        for (int t = 0; t < 3; ++t) {
          Detour(tries, 3, seen);
          driver->Restore(snapshot);
        }
      }
      if (auto m = Pick(line)) {
        PlayNoting(*m, seen);
      }
    }
    for (int i = 0; i < 4; ++i) {
      driver->engine().Tick(0.6);
    }
    return Dump();
  };
  const std::string tried = play(true);
  const std::string straight = play(false);
  EXPECT_EQ(tried, straight);
}

}  // namespace
