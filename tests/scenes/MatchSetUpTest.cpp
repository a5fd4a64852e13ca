#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "MatchSceneFixture.h"
#include "engine/AudioSource.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "match/PieceHost.h"
#include "rules/Bishop.h"
#include "rules/King.h"
#include "rules/Knight.h"
#include "rules/Pawn.h"
#include "rules/Queen.h"
#include "rules/Rook.h"

namespace {

using MatchSetUpTest = MatchSceneFixture;

TEST_F(MatchSetUpTest, SpawnsTheCornerSetUpInTableOrder) {
  auto& gm = OpenMatch();
  // (colour, kind, x, y) in spawn order.
  using W = std::tuple<PieceType, CharacterType, int, int>;
  constexpr auto w = PieceType::White;
  constexpr auto b = PieceType::Black;
  using C = CharacterType;
  const std::vector<W> expected = {
      {w, C::King, 0, 0},   {w, C::Queen, 1, 1},  {w, C::Knight, 0, 1}, {w, C::Knight, 1, 0},
      {w, C::Bishop, 0, 2}, {w, C::Bishop, 2, 0}, {w, C::Rook, 0, 3},   {w, C::Rook, 3, 0},
      {w, C::Pawn, 1, 2},   {w, C::Pawn, 2, 1},   {w, C::Pawn, 3, 3},   {w, C::Pawn, 0, 4},
      {w, C::Pawn, 1, 3},   {w, C::Pawn, 2, 2},   {w, C::Pawn, 3, 1},   {w, C::Pawn, 4, 0},
      {b, C::King, 7, 7},   {b, C::Queen, 6, 6},  {b, C::Knight, 6, 7}, {b, C::Knight, 7, 6},
      {b, C::Bishop, 5, 7}, {b, C::Bishop, 7, 5}, {b, C::Rook, 4, 7},   {b, C::Rook, 7, 4},
      {b, C::Pawn, 5, 6},   {b, C::Pawn, 6, 5},   {b, C::Pawn, 4, 4},   {b, C::Pawn, 3, 7},
      {b, C::Pawn, 4, 6},   {b, C::Pawn, 5, 5},   {b, C::Pawn, 6, 4},   {b, C::Pawn, 7, 3}};
  const auto& active = gm.board.m_ActivePieces;
  ASSERT_EQ(active.size(), expected.size());
  int onBoard = 0;
  for (std::size_t i = 0; i < active.size(); ++i) {
    const auto [colour, kind, x, y] = expected[i];
    const ChessPiece* p = active[i];
    EXPECT_EQ(p->m_PieceType, colour) << "piece " << i;
    EXPECT_EQ(p->m_CharacterType, kind) << "piece " << i;
    EXPECT_EQ(p->currentX, x) << "piece " << i;
    EXPECT_EQ(p->currentY, y) << "piece " << i;
    EXPECT_EQ(gm.board.m_Piece[x][y], p) << "piece " << i << " is on its own square";
    EXPECT_TRUE(engine::Approximately(PieceHost::Of(p)->transform().position(),
                                      GamePlayManager::GetTileCenter(x, y)));
  }
  for (auto& column : gm.board.m_Piece) {
    for (ChessPiece* p : column) {
      onBoard += p != nullptr;
    }
  }
  EXPECT_EQ(onBoard, 32);
  EXPECT_EQ(gm.board.m_WhiteKing, active[0]);
  EXPECT_EQ(gm.board.m_BlackKing, active[16]);
  EXPECT_NE(dynamic_cast<King*>(gm.board.m_WhiteKing), nullptr);
  // The class behind each template agrees with its kind.
  EXPECT_NE(dynamic_cast<Queen*>(active[1]), nullptr);
  EXPECT_NE(dynamic_cast<Knight*>(active[2]), nullptr);
  EXPECT_NE(dynamic_cast<Bishop*>(active[4]), nullptr);
  EXPECT_NE(dynamic_cast<Rook*>(active[6]), nullptr);
  EXPECT_NE(dynamic_cast<Pawn*>(gm.board.m_Piece[3][3]), nullptr);
  EXPECT_EQ(gm.board.m_Piece[4][4]->m_PieceType, PieceType::Black);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
}

TEST_F(MatchSetUpTest, BlackPawnsAndKnightsFaceWhite) {
  auto& gm = OpenMatch();
  for (ChessPiece* p : gm.board.m_ActivePieces) {
    const float yaw = PieceHost::Of(p)->transform().eulerAngles().y;
    const bool turned =
        p->m_PieceType == PieceType::Black &&
        (p->m_CharacterType == CharacterType::Pawn || p->m_CharacterType == CharacterType::Knight);
    EXPECT_NEAR(yaw, turned ? 180.0f : 0.0f, 1e-3f)
        << "piece at " << p->currentX << "," << p->currentY;
  }
}

TEST_F(MatchSetUpTest, PawnsRecordTheirStartSquare) {
  auto& gm = OpenMatch();
  auto* pawn = dynamic_cast<Pawn*>(gm.board.m_Piece[3][3]);
  ASSERT_NE(pawn, nullptr);
  EXPECT_EQ(pawn->StartX, 3.0f);
  EXPECT_EQ(pawn->StartY, 3.0f);
}

TEST_F(MatchSetUpTest, TheBoardFollowsTheEnvironment) {
  struct Case {
    const char* storedTable;  // nullptr: never chosen
    const char* storedBoard;
    bool tavern;
  };
  const Case cases[] = {{nullptr, nullptr, true},
                        {"tavern", "whiteandbrown", true},
                        {"park", "blackandwhite", false},
                        {"something else", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storedTable ? c.storedTable : "(none)");
    FreshWorld();
    if (c.storedTable) {
      prefs->SetString("TableType", c.storedTable);
      prefs->SetString("BoardType", c.storedBoard);
    }
    auto& gm = OpenMatch();
    EXPECT_EQ(prefs->GetString("TableType"), c.storedTable ? c.storedTable : "tavern");
    EXPECT_EQ(prefs->GetString("BoardType"), c.tavern ? "blackandwhite" : "whiteandbrown");
    EXPECT_EQ(gm.tavern->activeSelf(), c.tavern);
    EXPECT_EQ(gm.park->activeSelf(), !c.tavern);
    EXPECT_EQ(gm.woodenBoard_tavern->activeSelf(), c.tavern);
    EXPECT_EQ(gm.marbleBoard_tavern->activeSelf(), !c.tavern);
    EXPECT_EQ(gm.m_CameraTavern->activeSelf(), c.tavern);
    EXPECT_EQ(gm.m_CameraPark->activeSelf(), !c.tavern);
    EXPECT_EQ(gm.m_ChessBoardToggle->activeSelf(), !c.tavern);
    EXPECT_EQ(gm.spotlight->intensity, c.tavern ? 28.0f : 8.0f);
    EXPECT_EQ(gm.directionalLight->intensity, c.tavern ? 1.0f : 1.25f);
    EXPECT_EQ(gm.directionalLight->bounceIntensity, c.tavern ? 1.0f : 1.5f);
    EXPECT_EQ(engine->renderSettings().fog, c.tavern);
    EXPECT_EQ(gm.mainMusic->clip(), c.tavern ? gm.tavernMusic : gm.parkMusic);
    EXPECT_TRUE(gm.mainMusic->isPlaying());
    for (auto* clock : gm.m_TimerValue) {
      EXPECT_EQ(clock->color, c.tavern ? engine::Color::white : engine::Color::black);
    }
    // Its tilt is the framing's, for the window's shape.
    const engine::Vector3 rig = gm.m_CameraTavern->transform().eulerAngles();
    EXPECT_NEAR(std::remainder(rig.y, 360.0f), 0, 1e-3f) << "offline, white's view is kept";
    EXPECT_NEAR(std::remainder(rig.z, 360.0f), 0, 1e-3f);
  }
}

TEST_F(MatchSetUpTest, PanelsShowBothPlayersAndWhiteStarts) {
  auto& gm = OpenMatch();
  EXPECT_EQ(gm.m_PlayerNamesText[0]->text, "Player1");
  EXPECT_EQ(gm.m_PlayerNamesText[1]->text, "AI");
  EXPECT_EQ(gm.m_PlayerAvatars[0]->sprite, gm.m_PiecesSprite[3]);
  EXPECT_EQ(gm.m_PlayerAvatars[1]->sprite, gm.m_PiecesSprite[1]);
  EXPECT_TRUE(gm.m_PlayerTurnIndicator[0]->activeSelf());
  EXPECT_FALSE(gm.m_PlayerTurnIndicator[1]->activeSelf());
  EXPECT_EQ(gm.playerRemainingTime, 600000.0);
  EXPECT_EQ(gm.AiRemainingTime, 600000.0);
  EXPECT_EQ(TurnManager::myTurnIndex(), 1);
  EXPECT_FALSE(GamePlayManager::m_InCheck());
}

TEST_F(MatchSetUpTest, TurnTimerWritesTheActiveClockOnly) {
  auto& gm = OpenMatch();
  gm.TurnTimer("09:59");
  EXPECT_EQ(gm.Txt_ActiveTimer->text, "09:59");
  gm.Txt_ActiveTimer = nullptr;
  const std::string white = gm.m_TimerValue[0]->text;
  const std::string black = gm.m_TimerValue[1]->text;
  gm.TurnTimer("09:58");
  EXPECT_EQ(gm.m_TimerValue[0]->text, white) << "with no active clock, none is written";
  EXPECT_EQ(gm.m_TimerValue[1]->text, black);
}

TEST_F(MatchSetUpTest, ASecondControllerRemovesItself) {
  auto& gm = OpenMatch();
  auto& extra = engine->CreateObject("another");
  extra.AddComponent<GamePlayManager>();
  engine->Tick(0);
  EXPECT_EQ(GamePlayManager::instance(), &gm);
  EXPECT_EQ(engine->Find("another"), nullptr);
  EXPECT_EQ(gm.board.m_ActivePieces.size(), 32u) << "the first match is untouched";
}

}  // namespace

namespace {

using TouchTest = MatchSceneFixture;

TEST_F(TouchTest, TouchingASquareSelectsThroughTheRealRayCast) {
  auto& gm = OpenMatch();
  TouchSquare(3, 3);
  EXPECT_EQ(gm.selectionX, 3);
  EXPECT_EQ(gm.selectionY, 3);
  EXPECT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[3][3]);
  TouchScreen({1, 1});  // a corner of the screen, far off the board
  EXPECT_EQ(gm.selectionX, -1);
  EXPECT_EQ(gm.selectionY, -1);
}

}  // namespace
