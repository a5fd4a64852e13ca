// Connection, matchmaking and the life of the room.
#include "online/NetworkController.h"

#include <sstream>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/SeatTicket.h"
#include "protocol/ErrorCode.h"
#include "protocol/Validation.h"

NetworkController::~NetworkController() {
  SetClient(nullptr);
}

void NetworkController::Awake() {
  if (instance() && instance() != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance() = this;
  MatchContext::Current().network = this;
  MatchContext::Current().onlinePlay = this;
  engine().DontDestroyOnLoad(gameObject());
  if (!client_) {
    SetClient(engine::RoomClient::Of(engine()));
  }
}

void NetworkController::OnDestroy() {
  SetClient(nullptr);
  if (instance() == this) {
    instance() = nullptr;
    MatchContext::Current().network = nullptr;
    MatchContext::Current().onlinePlay = nullptr;
  }
}

void NetworkController::SetClient(engine::RoomClient* client) {
  if (client_) {
    client_->RemoveListener(*this);
  }
  client_ = client;
  if (client_) {
    client_->AddListener(*this);
  }
}

void NetworkController::Start() {
  if (instance() != this || !opensMenuOnStart) {
    return;
  }
  menuPending_ = true;
  startUp_ = StartCoroutine(StartRoutine());
}

engine::Routine NetworkController::StartRoutine() {
  co_await engine::WaitForSeconds{1};
  OpenMenu();
}

void NetworkController::OpenMenu() {
  menuPending_ = false;
  engine().LoadScene(2);
  if (engine().activeSceneIndex() == 3) {
    UpdateTimerValues();
  } else {
    engine::Log::Debug(" no timer values ever UPDATED  ");
  }
}

void NetworkController::OnApplicationPause(bool paused) {
  engine::Log::Info(std::string(paused ? "paused" : "resumed") + ", game state " +
                    (ProjectManager::CurrentGameState() == GameState::Play ? "Play" : "Over") +
                    ", connected " + (client_ && client_->IsConnected() ? "true" : "false"));
}

UIManager* NetworkController::UI() {
  if (!m_uI) {
    m_uI = UIManager::instance();
  }
  return m_uI.get();
}

void NetworkController::M_InitRandomMatch() {
  if (UIManager* ui = UI()) {
    const std::uint8_t avatar = PlayerManager::m_MyPlayerAvatarIndex();
    if (ui->m_PlayerAvatar_Waiting[0] && avatar < ui->m_PiecesSprite.size()) {
      ui->m_PlayerAvatar_Waiting[0]->sprite = ui->m_PiecesSprite[avatar];
    }
  }
  M_JoinOrCreateRoom();
  if (UIManager* ui = UI()) {
    ui->M_ActivatePanel(ui->m_GameWaitingPanel);
  }
}

void NetworkController::M_JoinOrCreateRoom() {
  Search(Seek::Random);
}

void NetworkController::Search(Seek seek) {
  seek_ = seek;
  StopCoroutine(matchMaking_);
  StopCoroutine(matchStart_);
  held_.clear();
  phase_ = Phase::Searching;
  matchMaking_ = StartCoroutine(MatchMaking());
}

engine::Routine NetworkController::MatchMaking() {
  if (!client_) {
    engine::Log::Warning("no room service is set up; nobody can be found");
    phase_ = Phase::Idle;
    if (UIManager* ui = UI()) {
      ui->M_ShowServiceUnreachable();
    }
    co_return;
  }
  // A connection still closing (an exit just before) ends first.
  co_await engine::WaitUntil{[this] {
    return client_->IsConnected() || client_->state() == engine::ConnectionState::Disconnected;
  }};
  if (!client_->IsConnected()) {
    client_->Connect();
  }
  co_await engine::WaitUntil{[this] { return client_->IsConnectedAndReady(); }};
  if (client_->InRoom()) {
    client_->LeaveRoom();
  }
  // Out of the room and back with the service, which takes a join again.
  co_await engine::WaitUntil{
      [this] { return !client_->InRoom() && client_->IsConnectedAndReady(); }};
  RequestRoom();
}

void NetworkController::DisConnectNetwork() {
  // A search or a match start still under way ends with the connection: no
  // pairing may follow once the player has turned away.
  StopCoroutine(matchMaking_);
  StopCoroutine(matchStart_);
  held_.clear();
  phase_ = Phase::Idle;
  opponentActor_ = 0;
  opponentAwayUntil_.reset();
  ForgetSeatTicket();
  if (client_) {
    // Said first, so that the service never takes the goodbye for a drop and
    // keeps the seat while the opponent waits.
    if (client_->InRoom()) {
      client_->LeaveRoom();
    }
    client_->Disconnect();
  }
}

void NetworkController::OnConnected() {
  engine::Log::Debug("Connected to the internet.");
}

void NetworkController::OnConnectedToMaster() {
  if (client_) {
    client_->SetNickName(PlayerManager::m_MyPlayerName());
    client_->SetCustomProperties(
        {{kAvatarIndexKey, protocol::Value(int{PlayerManager::m_MyPlayerAvatarIndex()})}});
  }
}

void NetworkController::OnJoinRandomFailed(protocol::ErrorCode) {
  if (!searching() || !client_) {
    return;
  }
  engine::Log::Debug("Join room failed.");
  engine::RoomOptions options;
  options.maxPlayers = 2;
  client_->CreateRoom(NewRoomName(), options);
}

std::string NetworkController::NewRoomName() {
  std::ostringstream roomName;
  roomName << "Room" << engine().random().Range(10000000) / 1000.0;
  return roomName.str();
}

void NetworkController::OnCreateRoomFailed(protocol::ErrorCode code) {
  engine::Log::Warning("the room service made no room: " + std::string(protocol::ErrorName(code)));
  if (seek_ == Seek::NewFriendRoom) {
    FriendRefused(code);
  }
}

void NetworkController::OnCreatedRoom() {
  if (const engine::RoomInfo* room = client_ ? client_->CurrentRoom() : nullptr) {
    engine::Log::Debug("Room " + engine::Log::Escape(room->name) + " is created.");
  }
}

void NetworkController::OnJoinedRoom() {
  if (!searching() || !client_) {
    engine::Log::Info("joined a room with no search under way; ignored");
    return;
  }
  const std::uint32_t actor = client_->LocalActor();
  if (actor != 1 && actor != 2) {
    AbandonPairing("actor number " + std::to_string(actor) + " is not one of a room of two");
    return;
  }
  TurnManager::myTurnIndex() = static_cast<int>(actor);
  if (client_->IsMasterClient()) {
    return;  // the creator waits for the second player
  }
  const engine::RoomPlayer* master = client_->MasterClient();
  if (!master || master->actor == actor) {
    AbandonPairing("the room has no other player as its master");
    return;
  }
  if (M_SetOpponentPlayerInfo(*master)) {
    opponentActor_ = master->actor;
    M_StartMatch();
  }
}

void NetworkController::OnPlayerEntered(const engine::RoomPlayer& player) {
  if (!searching() || !client_ || !client_->IsMasterClient()) {
    return;
  }
  if (M_SetOpponentPlayerInfo(player)) {
    opponentActor_ = player.actor;
    M_StartMatch();
    // The room takes nobody else and leaves the random joins' list.
    client_->SetRoomState(false, false);
  }
}

bool NetworkController::M_SetOpponentPlayerInfo(const engine::RoomPlayer& player) {
  // What the other phone says of its player is shown, logged and stored in
  // the history: it must be a name and an avatar our own profile could hold.
  if (!protocol::Validation::IsCleanName(player.nick)) {
    AbandonPairing("the opponent's name " + engine::Log::Escape(player.nick) +
                   " is not a player name");
    return false;
  }
  const protocol::Value* ax = protocol::FindProperty(player.properties, kAvatarIndexKey);
  const std::int64_t* avatar = ax ? ax->AsInt() : nullptr;
  if (!avatar || *avatar < 0 || *avatar >= kAvatarCount) {
    AbandonPairing("the opponent's \"AX\" is not an avatar index 0 to 5");
    return false;
  }
  PlayerManager::m_OppositePlayerName() = player.nick;
  PlayerManager::m_OpponentPlayerAvatarIndex() = static_cast<std::uint8_t>(*avatar);
  return true;
}

void NetworkController::AbandonPairing(const std::string& reason) {
  engine::Log::Error("pairing abandoned: " + reason);
  DisConnectNetwork();
  if (UIManager* ui = UI()) {
    ui->M_ShowPopUp("Try again, Play after sometime.", [ui] {
      ui->M_ActivatePanel(ui->m_MainPanel);
      ui->M_HidePopUp();
    });
  }
}

void NetworkController::M_StartMatch() {
  if (UIManager* ui = UI()) {
    ui->IsFound = true;
  }
  StopCoroutine(matchMaking_);
  // From here until the match scene has started, what the room sends waits.
  phase_ = Phase::Paired;
  StopCoroutine(matchStart_);
  matchStart_ = StartCoroutine(MatchStartRoutine());
}

engine::Routine NetworkController::MatchStartRoutine() {
  const std::string opponent = PlayerManager::m_OppositePlayerName();
  const std::uint8_t avatar = PlayerManager::m_OpponentPlayerAvatarIndex();
  if (UIManager* ui = UI()) {
    if (ui->m_PlayerName_Waiting[1]) {
      ui->m_PlayerName_Waiting[1]->text = opponent;
    }
    if (ui->m_PlayerAvatar_Waiting[1] && avatar < ui->m_PiecesSprite.size()) {
      ui->m_PlayerAvatar_Waiting[1]->sprite = ui->m_PiecesSprite[avatar];
    }
    ui->M_ShowOpponentInfo();
  }
  UIManager::AddMatchIntoStat(opponent);
  engine().prefs().SetInt("showstate", 1);
  co_await engine::WaitForSeconds{2};

  if (UIManager* ui = UI()) {
    ui->M_ActivatePanel(ui->m_BattleSplashPanel);
  }
  if (!BattleSoundSource) {
    if (engine::GameObject* misc = engine().Find("Misc")) {
      BattleSoundSource = misc->GetComponent<engine::AudioSource>();
    }
  }
  if (BattleSoundSource) {
    BattleSoundSource->clip(engine().resources().Load<engine::AudioClip>("Audio/Battle"));
  }
  co_await engine::WaitForSeconds{1};

  if (BattleSoundSource) {
    BattleSoundSource->Play();
  }
  ProjectManager::CurrentGameState() = GameState::Play;
  engine().LoadScene("Game");
}

void NetworkController::OnMatchSceneStarted() {
  if (phase_ != Phase::Paired) {
    return;
  }
  phase_ = Phase::Playing;
  while (!held_.empty() && phase_ == Phase::Playing) {
    std::function<void()> event = std::move(held_.front());
    held_.pop_front();
    event();
  }
}

void NetworkController::Deliver(std::function<void()> event) {
  if (phase_ == Phase::Paired) {
    held_.push_back(std::move(event));
  } else if (phase_ == Phase::Playing) {
    event();
  }
}

void NetworkController::OnPlayerLeft(const engine::RoomPlayer& player, bool) {
  if (player.actor != opponentActor_ || opponentActor_ == 0) {
    return;
  }
  Deliver([this] { HandlePlayerLeft(); });
}

void NetworkController::HandlePlayerLeft() {
  engine::Log::Debug("if other player left room Game over");
  GamePlayManager::EndMatch({MatchOutcome::Kind::OpponentLeft, MatchOutcome::Winner::Local});
}

void NetworkController::OnDisconnected(engine::DisconnectCause cause, const std::string& reason) {
  engine::Log::Info(
      "disconnected: " +
      engine::Log::Escape(std::string(engine::DisconnectCauseName(cause)) + ": " + reason));
  if (phase_ == Phase::Rejoining) {
    // The menu's way back to a match found no seat.
    phase_ = Phase::Idle;
    ForgetSeatTicket();
    SeatTicket::Remove(DataDirectory());
    if (UIManager* ui = UI()) {
      ui->M_ShowPopUp("The match could not be taken back: it is over.",
                      [ui] { ui->M_HidePopUp(); });
    }
    return;
  }
  // A search without the service finds nobody: the player hears so now, not
  // when the countdown runs out. The game's own disconnects are no news.
  if (searching() && cause != engine::DisconnectCause::ClientDisconnect) {
    StopCoroutine(matchMaking_);
    phase_ = Phase::Idle;
    if (UIManager* ui = UI()) {
      ui->M_ShowServiceUnreachable();
    }
    return;
  }
  Deliver([this] { HandleDisconnected(); });
}

void NetworkController::HandleDisconnected() {
  ShowConnectionNote("");
  GamePlayManager::EndMatch({MatchOutcome::Kind::ConnectionLost, MatchOutcome::Winner::Nobody});
}

void NetworkController::RefusePeer(const std::string& reason) {
  engine::Log::Error("refused the other phone's message: " + reason);
  GamePlayManager::EndMatch({MatchOutcome::Kind::Refused, MatchOutcome::Winner::Nobody});
  // The peer would wait for an answer that never comes; leaving lets its
  // match end too.
  DisConnectNetwork();
}
