#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "MatchSceneFixture.h"
#include "engine/AudioSource.h"
#include "engine/ui/Button.h"
#include "frontend/GameStat.h"
#include "match/BoardHighlights.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"
#include "presentation/SmoothMovement.h"

// A match being played: the menu has recorded it as lost until decided and set
// the state to Play; the test plays black's moves itself.
class MatchPlayFixture : public MatchSceneFixture {
 protected:
  // Template indices: white 0 to 5, black the same + 6.
  enum : int { WK, WQ, WN, WB, WR, WP, BK, BQ, BN, BB, BR, BP };
  static constexpr const char* kHistory =
      R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})";

  MatchPlayFixture() {
    PlayerManager::currency() = 0;
    ProjectManager::CurrentGameState() = GameState::Play;
  }

  GamePlayManager& OpenPlayedMatch() {
    prefs->SetString("STAT", kHistory);
    ProjectManager::CurrentGameState() = GameState::Play;
    auto& gm = OpenMatch();
    gm.computerPlaysBlack = false;
    return gm;
  }

  struct Placed {
    int templateIndex, x, y;
  };
  // An empty board with just these pieces, started (pawns know their start square).
  void SetUp(GamePlayManager& gm, std::initializer_list<Placed> pieces) {
    SetUp(gm, std::vector<Placed>(pieces));
  }
  void SetUp(GamePlayManager& gm, const std::vector<Placed>& pieces) {
    ClearBoard(gm);
    for (const Placed& p : pieces) {
      Put(gm, p.templateIndex, p.x, p.y);
    }
    engine->Tick(0);
  }

  // White's move as the player makes it: two touches through the camera.
  void PlayWhite(GamePlayManager& gm, int fromX, int fromY, int toX, int toY) {
    TouchSquare(fromX, fromY);
    ASSERT_NE(gm.board.m_SelectedPiece, nullptr) << "nothing selected on " << fromX << "," << fromY;
    ASSERT_TRUE(gm.board.allowedMoves(toX, toY)) << toX << "," << toY << " is not offered";
    TouchSquare(toX, toY);
  }

  // Black's move as the computer makes it: selection, legal squares, the move routine.
  void PlayBlack(GamePlayManager& gm, int fromX, int fromY, int toX, int toY) {
    ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
    ChessPiece* piece = gm.board.m_Piece[fromX][fromY];
    ASSERT_NE(piece, nullptr);
    ASSERT_EQ(piece->m_PieceType, PieceType::Black);
    gm.board.m_SelectedPiece = piece;
    gm.board.allowedMoves = gm.legality.LegalSquares(*piece);
    ASSERT_TRUE(gm.board.allowedMoves(toX, toY)) << toX << "," << toY << " is not offered";
    gm.MoveChessman(toX, toY, 0, 0);
  }

  // Steps the clock in frames of `step` seconds.
  void Wait(double seconds, double step = 0.05) {
    for (double t = 0; t + 1e-9 < seconds; t += step) {
      engine->Tick(std::min(step, seconds - t));
    }
  }

  std::string NewestResult() const {
    const auto stat = GameStat::FromJson(prefs->GetString("STAT"));
    EXPECT_TRUE(stat && !stat->_Match.empty());
    return stat && !stat->_Match.empty() ? stat->_Match.back().result : "";
  }

  static SmoothMovement& MovementOf(const ChessPiece* piece) {
    return *PieceHost::Of(piece)->gameObject().GetComponent<SmoothMovement>();
  }
  static engine::Vector3 TargetOf(engine::GameObject* object) {
    return object->GetComponent<SmoothMovement>()->TargetTransform().position();
  }
  static engine::Vector3 TargetOf(const ChessPiece* piece) {
    return TargetOf(&PieceHost::Of(piece)->gameObject());
  }

  static const std::shared_ptr<engine::AudioClip>& Heard(GamePlayManager& gm) {
    return gm.gameSounds->clip();
  }

  static engine::Button& ButtonIn(engine::GameObject* panel, const char* name) {
    engine::GameObject* child = panel->FindChild(name);
    EXPECT_NE(child, nullptr) << name;
    return *child->GetComponent<engine::Button>();
  }

  // Every selection marker is gone from the board.
  static bool MarkersHidden() {
    auto* highlights = BoardHighlights::instance();
    if (!highlights || highlights->m_SelectedMarker) {
      return false;
    }
    for (const auto* pool : {&highlights->highlights, &highlights->captureHighlights}) {
      for (auto* marker : *pool) {
        if (marker->activeSelf()) {
          return false;
        }
      }
    }
    return true;
  }
};
