#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "match/GamePlayManager.h"
#include "match/MatchPosition.h"
#include "match/MoveCommit.h"
#include "match/Notation.h"
#include "match/PieceHost.h"
#include "presentation/SmoothMovement.h"
#include "rules/MoveGenerator.h"
#include "support/PositionText.h"

// The match's move log, played with the compact rules from `start`, gives the
// board on screen: the same pieces with the same flags on every square, the
// same side to move, every piece in play heading for its square and every
// captured one standing beside the board.
inline void ExpectTheLogReplaysToTheBoard(const GamePlayManager& gm, rules::Position start) {
  for (const std::string& text : MoveCommit::Log()) {
    const MoveParse parsed = ParseMove(text);
    ASSERT_TRUE(parsed) << parsed.error;
    ASSERT_TRUE(rules::MoveGenerator::PlayIfLegal(start, CompactMoveOf(*parsed.move)))
        << text << " is no legal move here:\n"
        << PositionText(start);
  }
  const BoardConversion shown = PositionOfMatch(gm);
  ASSERT_TRUE(shown) << shown.error;
  EXPECT_EQ(PositionText(*shown.position), PositionText(start));
  EXPECT_EQ(shown.position->SideToMove(), start.SideToMove());

  auto targetOf = [](engine::GameObject& object) {
    return object.GetComponent<SmoothMovement>()->TargetTransform().position();
  };
  for (const ChessPiece* piece : gm.board.m_ActivePieces) {
    const engine::Vector3 target = targetOf(PieceHost::Of(piece)->gameObject());
    const engine::Vector3 centre = GamePlayManager::GetTileCenter(piece->currentX, piece->currentY);
    EXPECT_NEAR(target.x, centre.x, 1e-4) << piece->currentX << "," << piece->currentY;
    EXPECT_NEAR(target.z, centre.z, 1e-4) << piece->currentX << "," << piece->currentY;
  }
  for (const auto* captured : {&gm.m_InactiveWhite, &gm.m_InactiveBlack}) {
    for (engine::GameObject* object : *captured) {
      EXPECT_FLOAT_EQ(targetOf(*object).y, SmoothMovement::kBesideBoardHeight);
    }
  }
}

inline rules::Position PositionNow(const GamePlayManager& gm) {
  const BoardConversion now = PositionOfMatch(gm);
  EXPECT_TRUE(now) << now.error;
  return now ? *now.position : rules::Position::Initial();
}
