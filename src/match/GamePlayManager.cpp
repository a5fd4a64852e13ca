#include "match/GamePlayManager.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerManager.h"
#include "match/GameTypes.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "presentation/SmoothMovement.h"

namespace {

void SetShown(engine::GameObject* object, bool shown) {
  if (object) {
    object->SetActive(shown);
  }
}

}  // namespace

GamePlayManager::GamePlayManager() : board(TurnManager::CurrentTurn) {
  board.log = [](std::string_view line) { engine::Log::Info(line); };
}

void GamePlayManager::Awake() {
  if (instance && instance != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
}

void GamePlayManager::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}

void GamePlayManager::Start() {
  if (instance != this) {
    return;  // a second copy, on its way out
  }
  if (ProjectManager::Mode() == GameType::Offline) {
    TurnManager::myTurnIndex = 1;
    AiStartTime = PlayerStartTime = AiRemainingTime = playerRemainingTime = kClockMillis;
  }
  checkPlayerSettings();
  M_InitGame();
  SpawnAllChessman();
}

void GamePlayManager::checkPlayerSettings() {
  auto& prefs = engine().prefs();
  auto& render = engine().renderSettings();
  if (prefs.GetString("TableType").empty()) {
    prefs.SetString("TableType", "tavern");
  }
  const bool inTavern = prefs.GetString("TableType") == "tavern";

  // The board follows the environment, whatever the settings stored before.
  prefs.SetString("BoardType", inTavern ? "blackandwhite" : "whiteandbrown");
  const bool wooden = prefs.GetString("BoardType") == "blackandwhite";
  SetShown(woodenBoard_tavern, wooden);
  SetShown(marbleBoard_tavern, !wooden);

  SetShown(tavern, inTavern);
  SetShown(park, !inTavern);
  SetShown(m_CameraTavern, inTavern);
  SetShown(m_CameraPark, !inTavern);
  if (mainMusic) {
    mainMusic->clip(inTavern ? tavernMusic : parkMusic);
    mainMusic->Play();
  }
  const engine::Color clockColour = inTavern ? engine::Color::white : engine::Color::black;
  for (engine::Text* clock : m_TimerValue) {
    if (clock) {
      clock->color = clockColour;
    }
  }

  if (inTavern) {
    // The joiner plays black: its view of the tavern comes from black's side.
    if (ProjectManager::Mode() == GameType::Online && TurnManager::myTurnIndex != 1 &&
        m_CameraTavern) {
      m_CameraTavern->transform().eulerAngles({45, 180, 0});
    }
    SetLights(28, 1, 1);
    render.fog = true;
    SetShown(m_ChessBoardToggle, false);
  } else {
    SetShown(m_ChessBoardToggle, !wooden);
    SetLights(8, 1.25f, 1.5f);
    render.fog = false;
  }
}

void GamePlayManager::SetLights(float spot, float directional, float bounce) {
  if (spotlight) {
    spotlight->intensity = spot;
  }
  if (directionalLight) {
    directionalLight->intensity = directional;
    directionalLight->bounceIntensity = bounce;
  }
}

void GamePlayManager::M_InitGame() {
  TurnManager::CurrentTurn = PieceType::White;
  m_InCheck = false;
  if (ProjectManager::Mode() == GameType::Online) {
    if (NetworkController::instance) {
      NetworkController::instance->ChangeTurnData();
    }
  } else {
    SetShown(m_PlayerTurnIndicator[0], true);
    SetShown(m_PlayerTurnIndicator[1], false);
  }
  auto show = [this](int slot, const std::string& playerName, std::uint8_t avatar) {
    if (m_PlayerNamesText[slot]) {
      m_PlayerNamesText[slot]->text = playerName;
    }
    if (m_PlayerAvatars[slot] && avatar < m_PiecesSprite.size()) {
      m_PlayerAvatars[slot]->sprite = m_PiecesSprite[avatar];
    }
  };
  show(0, PlayerManager::m_MyPlayerName, PlayerManager::m_MyPlayerAvatarIndex);
  show(1, PlayerManager::m_OppositePlayerName, PlayerManager::m_OpponentPlayerAvatarIndex);
}

void GamePlayManager::SpawnAllChessman() {
  struct Spawn {
    int index, x, y;
  };
  // The corner set-up, in spawn order: white around (0, 0), black mirrored.
  static constexpr Spawn kWhite[] = {
      {0, 0, 0}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}, {12, 0, 2}, {3, 2, 0}, {4, 0, 3}, {4, 3, 0},
      {5, 1, 2}, {5, 2, 1}, {5, 3, 3}, {5, 0, 4}, {5, 1, 3},  {5, 2, 2}, {5, 3, 1}, {5, 4, 0}};
  static constexpr Spawn kBlack[] = {{6, 7, 7},  {7, 6, 6},  {8, 6, 7},  {8, 7, 6},
                                     {9, 5, 7},  {13, 7, 5}, {10, 4, 7}, {10, 7, 4},
                                     {11, 5, 6}, {11, 6, 5}, {11, 4, 4}, {11, 3, 7},
                                     {11, 4, 6}, {11, 5, 5}, {11, 6, 4}, {11, 7, 3}};
  board.m_ActivePieces.clear();
  for (const Spawn& s : kWhite) {
    SpawnChessMan(s.index, s.x, s.y);
    if (s.index == 0) {
      board.m_WhiteKing = board.m_Piece[0][0];
    }
  }
  for (const Spawn& s : kBlack) {
    SpawnChessMan(s.index, s.x, s.y);
    if (s.index == 6) {
      board.m_BlackKing = board.m_Piece[7][7];
    }
  }
}

void GamePlayManager::SpawnChessMan(int index, int x, int y) {
  if (index < 0 || index >= static_cast<int>(chessmanTemplates.size()) ||
      !MoveGrid::OnBoard(x, y)) {
    engine::Log::Error("cannot spawn piece " + std::to_string(index) + " on " + std::to_string(x) +
                       "," + std::to_string(y));
    return;
  }
  engine::GameObject& object =
      engine().Instantiate(chessmanTemplates.at(index), GetTileCenter(x, y), &transform());
  auto* host = object.GetComponent<PieceHost>();
  ChessPiece& piece = host->piece();
  piece.AttachBoard(&board);
  board.m_Piece[x][y] = &piece;
  piece.SetPosition(x, y);
  if (piece.m_PieceType == PieceType::Black && (piece.m_CharacterType == CharacterType::Pawn ||
                                                piece.m_CharacterType == CharacterType::Knight)) {
    // Black pawns and knights face white.
    object.transform().rotation(engine::AngleAxis(-180, {0, 1, 0}) * object.transform().rotation());
  }
  SmoothMovement::AttachTo(object, piece.m_CharacterType);
  board.m_ActivePieces.push_back(&piece);
}

engine::Vector3 GamePlayManager::GetTileCenter(int x, int y) {
  return {x * tileSize + tileOffSet, 0, y * tileSize + tileOffSet};
}

void GamePlayManager::TurnTimer(std::string_view value) {
  if (Txt_ActiveTimer) {
    Txt_ActiveTimer->text = std::string(value);
  } else {
    engine::Log::Info("null");
  }
}
