#pragma once

#include <cstdint>
#include <vector>

#include "MatchSceneFixture.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"
#include "rules/ChessPiece.h"

namespace computertest {

// Template indices.
enum : int { WK = 0, WQ, WN, WB, WR, WP, BK, BQ, BN, BB, BR, BP };

struct Spot {
  int index;
  int x;
  int y;
};

}  // namespace computertest

// The real match scene with the computer playing black, on a clock stepped in
// frames of 0.1 s, so that every wait of the computer ends on a frame.
class ComputerFixture : public MatchSceneFixture {
 protected:
  using Spot = computertest::Spot;
  static constexpr double kFrame = 0.1;

  void SetUp() override { ProjectManager::CurrentGameState() = GameState::Play; }
  void TearDown() override { MatchContext::Current() = {}; }

  // A match with only `spots` on the board, their objects started, black to move.
  GamePlayManager& BlackToMove(const std::vector<Spot>& spots, std::uint64_t seed = 1) {
    auto& gm = OpenMatch();
    ClearBoard(gm);
    for (const Spot& s : spots) {
      Put(gm, s.index, s.x, s.y);
    }
    engine->Tick(0);
    engine->random().Seed(seed);
    ProjectManager::CurrentGameState() = GameState::Play;
    TurnManager::CurrentTurn() = PieceType::Black;
    return gm;
  }

  void Frame() { engine->Tick(kFrame); }
  // Steps frames until white is to move again; the number of frames, or -1.
  int FramesUntilWhiteToMove(int limit = 2000) {
    for (int frames = 1; frames <= limit; ++frames) {
      Frame();
      if (TurnManager::CurrentTurn() == PieceType::White) {
        return frames;
      }
    }
    return -1;
  }

  static ChessPiece* At(GamePlayManager& gm, int x, int y) { return gm.board.m_Piece[x][y]; }
  static bool IsAt(const ChessPiece* piece, int x, int y) {
    return piece && piece->currentX == x && piece->currentY == y;
  }
};
