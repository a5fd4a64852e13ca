#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "TestRoom.h"
#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "frontend/DataTypeHelper.h"
#include "frontend/GameStat.h"
#include "match/MoveLegality.h"
#include "online/NetworkController.h"
#include "presentation/SmoothMovement.h"
#include "protocol/CallCatalogue.h"

// The whole way to an online match, headless: the loader with the online
// controller, the menu's PLAY ONLINE, pairing through a room service held in
// memory, and the match scene. The test plays the other phone.
class OnlineMatchFixture : public MenuSceneFixture {
 protected:
  enum : int { WK, WQ, WN, WB, WR, WP, BK, BQ, BN, BB, BR, BP };
  using Args = protocol::Value::Array;
  using Calls = protocol::CallCatalogue;

  OnlineMatchFixture() {
    NetworkController::linkFactory = [this] {
      auto made = std::make_unique<TestRoom>();
      room = made.get();
      return made;
    };
    StoreProfile();
  }
  void StoreProfile() {
    prefs->SetString("PLAYERDATA", "Ann:2");
    prefs->SetInt("MyCurrentPlayerIndex", 2);
    prefs->SetInt("totalcoins", 1200);
  }
  // Another run of the game on another installation, for the next case of a table.
  void Restart() {
    room = nullptr;
    Reinstall();
    MatchContext::Current() = {};
    UIManager::m_SplashDisplayed() = false;
    StoreProfile();
  }
  ~OnlineMatchFixture() override {
    engine.reset();
    NetworkController::linkFactory = nullptr;
    MatchContext::Current() = {};
  }

  // Start-up as a run of the game has it, up to the home panel.
  void Boot() {
    ASSERT_TRUE(engine->LoadScene(kLoaderScene));
    Step(1.2);
    ASSERT_EQ(engine->activeSceneName(), kMainScene);
    Step(3.5);  // the menu's intro
    if (Shown("DailyBonusCollect")) {
      Press("DailyBonusCollect");
    }
    ASSERT_TRUE(Shown("MainPanel"));
    ASSERT_NE(room, nullptr);
  }

  // Frames of stepped time; the room's stamp and events follow each frame.
  void Step(double seconds) {
    for (double t = 0; t + 1e-9 < seconds; t += kFrame) {
      engine->Tick(kFrame);
      room->Advance(kFrame * 1000);
      room->Pump();
    }
  }
  void PressAndPump(const std::string& name) {
    Press(name);
    room->Pump();
  }

  // This phone finds no room, creates one and the other phone joins it.
  GamePlayManager& PairAsCreator() {
    Boot();
    PressAndPump("PlayOnlineButton");
    Step(0.2);
    room->OpponentEnters();
    Step(3.2);
    return Match();
  }
  // The other phone created the room; this one joins it and plays black.
  GamePlayManager& PairAsJoiner() {
    Boot();
    room->openRoomWaiting = true;
    room->opponent = {1, "Bob", {{"AX", protocol::Value(4)}}};
    PressAndPump("PlayOnlineButton");
    Step(3.4);
    return Match();
  }
  GamePlayManager& Match() {
    EXPECT_EQ(engine->activeSceneName(), kGameScene);
    EXPECT_NE(GamePlayManager::instance(), nullptr);
    return *GamePlayManager::instance();
  }

  struct Placed {
    int templateIndex, x, y;
  };
  // Only these pieces on the board, started, with white to move.
  void SetUpBoard(GamePlayManager& gm, std::initializer_list<Placed> pieces) {
    ClearBoard(gm);
    for (const Placed& p : pieces) {
      Put(gm, p.templateIndex, p.x, p.y);
    }
    engine->Tick(0);
  }

  // A move of this phone's player, through the match's own move routine.
  void PlayMine(GamePlayManager& gm, int fromX, int fromY, int toX, int toY) {
    ChessPiece* piece = gm.board.m_Piece[fromX][fromY];
    ASSERT_NE(piece, nullptr);
    gm.board.m_SelectedPiece = piece;
    gm.board.allowedMoves = gm.legality.LegalSquares(*piece);
    ASSERT_TRUE(gm.board.allowedMoves(toX, toY)) << toX << "," << toY << " is not offered";
    gm.MoveChessman(toX, toY, 0, 0);
    room->Pump();
  }

  // The arguments of a move message as the other phone's sender packs them.
  static Args MoveArgs(std::vector<std::vector<std::int16_t>> records, int turnIndex,
                       int promotion = 0, bool draw = false, bool check = false,
                       bool movedPawn = false,
                       engine::Quaternion rotation = engine::Quaternion{1, 0, 0, 0}) {
    return {Args{rotation.x, rotation.y, rotation.z, rotation.w},
            turnIndex,
            DataTypeHelper::Serialize(records),
            promotion,
            draw,
            false,
            check,
            movedPawn};
  }
  // The other phone's move arrives, and its turn change comes back relayed.
  void Receive(Args args) {
    room->OpponentCalls(std::string(Calls::kMoveOpponentpiece), std::move(args));
    room->Pump();
  }

  // Who stands where, for comparing boards.
  static std::vector<const ChessPiece*> Squares(const GamePlayManager& gm) {
    std::vector<const ChessPiece*> out;
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        out.push_back(gm.board.m_Piece[x][y]);
      }
    }
    return out;
  }

  std::string NewestResult() const {
    const auto stat = GameStat::FromJson(prefs->GetString("STAT"));
    return stat && !stat->_Match.empty() ? stat->_Match.back().result : "";
  }
  static engine::Vector3 TargetOf(const ChessPiece* piece) {
    return PieceHost::Of(piece)
        ->gameObject()
        .GetComponent<SmoothMovement>()
        ->TargetTransform()
        .position();
  }
  bool Visible(engine::GameObject* object) const { return object && object->activeSelf(); }
  // What the active object NAME shows; "<hidden>" when it is not shown.
  std::string TextOf(const std::string& name) const {
    engine::GameObject* o = engine->Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return !o ? "<hidden>" : t ? t->text : "<no text>";
  }

  TestRoom* room = nullptr;
  engine::LogCapture log;
};
