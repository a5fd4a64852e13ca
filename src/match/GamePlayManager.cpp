#include "match/GamePlayManager.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/GameTypes.h"
#include "match/MatchNetwork.h"
#include "match/PassAndPlayView.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"
#include "rules/InitialSetUp.h"

namespace {

void SetShown(engine::GameObject* object, bool shown) {
  if (object) {
    object->SetActive(shown);
  }
}

}  // namespace

GamePlayManager::GamePlayManager() : board(TurnManager::CurrentTurn()) {
  board.log = [](std::string_view line) { engine::Log::Debug(line); };
  commit.Subscribe([this](const CommittedMove& move) { presentation.Follow(move); });
  commit.Subscribe([this](const CommittedMove& move) { PlayOwnSounds(move); });
  commit.Subscribe([this](const CommittedMove& move) { SendMove(move); });
}

void GamePlayManager::Awake() {
  if (instance() && instance() != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance() = this;
}

void GamePlayManager::OnDestroy() {
  if (instance() == this) {
    instance() = nullptr;
  }
}

void GamePlayManager::Start() {
  if (instance() != this) {
    return;  // a second copy, on its way out
  }
  if (ProjectManager::Mode() == GameType::Offline) {
    TurnManager::myTurnIndex() = 1;
    AiStartTime = PlayerStartTime = AiRemainingTime = playerRemainingTime = kClockMillis;
  }
  checkPlayerSettings();
  M_InitGame();
  SpawnAllChessman();
  if (ProjectManager::PassingTheDevice()) {
    computerPlaysBlack = false;
    gameObject().AddComponent<PassAndPlayView>();
  }
  if (MatchNetwork* net = MatchContext::Current().network;
      net && ProjectManager::Mode() == GameType::Online) {
    net->OnMatchSceneStarted();
  }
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
  for (engine::GameObject* face : m_ClockFaces) {
    SetShown(face, !inTavern);
  }

  // The joiner plays black: its view comes from black's side.
  if (ProjectManager::Mode() == GameType::Online && TurnManager::myTurnIndex() != 1) {
    for (engine::GameObject* rig : {m_CameraTavern, m_CameraPark}) {
      if (rig) {
        rig->transform().eulerAngles({45, 180, 0});
      }
    }
  }
  if (inTavern) {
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
  TurnManager::CurrentTurn() = PieceType::White;
  MoveCommit::Log().clear();
  MatchContext::Current().outcome.reset();
  m_InCheck() = false;
  if (ProjectManager::Mode() == GameType::Online) {
    // Neither side is marked until the turn data comes back from the service.
    SetShown(m_PlayerTurnIndicator[0], false);
    SetShown(m_PlayerTurnIndicator[1], false);
    if (MatchNetwork* net = MatchContext::Current().network) {
      net->ChangeTurnData();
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
  const MatchContext& players = MatchContext::Current();
  show(0, players.m_MyPlayerName, players.m_MyPlayerAvatarIndex);
  show(1, players.m_OppositePlayerName, players.m_OpponentPlayerAvatarIndex);
}

void GamePlayManager::SpawnAllChessman() {
  board.m_ActivePieces.clear();
  for (const SetUpPiece& s : kInitialSetUp) {
    SpawnChessMan(s.templateIndex, s.x, s.y);
    if (s.templateIndex == piece_template::Index(PieceType::White, CharacterType::King)) {
      board.m_WhiteKing = board.m_Piece[s.x][s.y];
    } else if (s.templateIndex == piece_template::Index(PieceType::Black, CharacterType::King)) {
      board.m_BlackKing = board.m_Piece[s.x][s.y];
    }
  }
}

void GamePlayManager::SpawnChessMan(int index, int x, int y) {
  ChessPiece* piece = presentation.Spawn(index, x, y);
  if (!piece) {
    return;
  }
  piece->AttachBoard(&board);
  board.m_Piece[x][y] = piece;
  piece->SetPosition(x, y);
  board.m_ActivePieces.push_back(piece);
}

engine::Vector3 GamePlayManager::GetTileCenter(int x, int y) {
  return {x * tileSize + tileOffSet, 0, y * tileSize + tileOffSet};
}

void GamePlayManager::TurnTimer(std::string_view value) {
  if (Txt_ActiveTimer) {
    Txt_ActiveTimer->text = std::string(value);
  } else {
    engine::Log::Debug("null");
  }
}
