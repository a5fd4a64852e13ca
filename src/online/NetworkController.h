#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/net/RoomListener.h"
#include "frontend/OnlinePlay.h"
#include "match/MatchContext.h"
#include "match/MatchNetwork.h"
#include "rules/MoveRecord.h"

namespace engine {
class AudioSource;
class RoomClient;
}  // namespace engine
class UIManager;
struct SeatTicket;

// The online controller: matchmaking, the room of two, the calls that keep
// both phones' matches in step and the two clocks. One per run; it lives on
// the loader scene's object and survives every scene load.
class NetworkController : public engine::Behaviour,
                          public MatchNetwork,
                          public OnlinePlay,
                          private engine::RoomListener {
 public:
  static NetworkController*& instance() { return MatchContext::Current().networkController; }
  // Cleared when a run starts past the loader (a jump to a later scene):
  // the controller is wanted for online play, but the menu is already open.
  bool opensMenuOnStart = true;
  // The custom player property that carries the avatar index.
  static constexpr const char* kAvatarIndexKey = "AX";
  static constexpr double kClockMillis = 600000.0;
  static constexpr int kAvatarCount = 6;

  // The build index of the scene seen last; a new one resets the clocks.
  int m_CurrentSceneIndex = -1;
  engine::Ref<engine::AudioSource> BattleSoundSource;

  // The clocks, in milliseconds.
  double m_MyPlayerTime = kClockMillis;
  double m_OpponentTime = kClockMillis;
  double m_TimeLeftForCurrentPlayer = kClockMillis;
  double m_CurrentTurnTime = 0;
  int m_TurnIndexNow = 1;
  double m_RemainingTime = kClockMillis;
  // Time used in the current turn, as of the last frame.
  static double& m_TurnTime() { return MatchContext::Current().m_TurnTime; }

  ~NetworkController() override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The room client the controller talks through: the engine's, once awake.
  // It listens to it from now on; null stops it.
  void SetClient(engine::RoomClient* client);

  // The menu's online Play: the waiting room and the search for an opponent.
  void M_InitRandomMatch() override;
  // The search alone: connect, leave any room, join a random one.
  void M_JoinOrCreateRoom();
  // PLAY A FRIEND: a room of this player's that only its code opens, or the
  // friend's room of `code`. The friend panel hears how it goes.
  void M_CreateFriendRoom() override;
  void M_JoinFriendRoom(const std::string& code) override;
  // Takes the opponent's name and avatar from the room; false, and nothing
  // taken, when they are not what a player can have.
  bool M_SetOpponentPlayerInfo(const engine::RoomPlayer& player);
  // Both phones' way from pairing to the match scene.
  void M_StartMatch();
  // Leaves the service: stops any search or match start under way and closes
  // the connection, or gives up one still opening.
  void DisConnectNetwork() override;
  // The menu controller, looked up again whenever the cached one is gone.
  UIManager* UI();

  // Senders of the match messages (MatchNetwork).
  void PlaySounds(bool hasMoved, bool hasKilled, bool hasPromoted, bool hasChecked,
                  bool hasCheckMated) override;
  void MoveOpponentpiece(const engine::Quaternion& PawnRotAng, std::int16_t turnIndex,
                         const std::vector<MoveRecord>& Moves, std::int16_t PromotionIndex,
                         bool RPC_draw, bool RPC_checkMate, bool RPC_check,
                         bool MovedPawn) override;
  // Publishes the turn change through the service, so both phones start the
  // next turn's clock on its relay.
  void ChangeTurnData() override;
  void InstantGameOver(const std::string& PlayerName, std::uint8_t AvtarIndex) override;

  // Receivers: a received call, checked first.
  void RPC_MoveOpponentpiece(const protocol::Value::Array& args);
  void RPC_PlaySounds(const protocol::Value::Array& args);
  void RPC_ChangeTurnData();
  void RPC_InstantGameOver(const protocol::Value::Array& args);

  // The match scene has finished its start: calls and events held since the
  // pairing are delivered now, in order.
  void OnMatchSceneStarted() override;
  // Back to ten minutes a side, in an online match.
  void UpdateTimerValues();
  // Ends the match as a lost connection does, for a peer that broke the
  // rules of the messages: the reason goes to the log.
  void RefusePeer(const std::string& reason);
  // How the service's verdict ends the match for the player of `localActor`.
  static MatchOutcome OutcomeOf(const protocol::MatchEnded& verdict, std::uint32_t localActor);

  // Used by the turn clock: restarts the count of the current turn's time.
  void ResetTurnClock() override { m_TurnTime() = 0; }
  // The service's stamp as the turn clock keeps it.
  double ServerTimestamp() const override;

  // Takes the seat of a match this game was killed in back (the menu's
  // offer): loads the match once the service gives the seat back, or says
  // it could not. False when the ticket cannot be used now.
  bool RejoinStoredMatch(const SeatTicket& ticket);
  // What the match shows while the connection is away: ours, or the opponent's.
  static std::string ReconnectingText();
  static std::string OpponentAwayText(int secondsLeft);

  bool searching() const { return phase_ == Phase::Searching; }
  bool holding() const { return phase_ == Phase::Paired; }

 private:
  // Rejoining: a match taken back after a restart, until the service answers.
  enum class Phase { Idle, Searching, Paired, Playing, Rejoining };
  // What a search asks the service for once connected.
  enum class Seek { Random, NewFriendRoom, FriendsRoom };

  // engine::RoomListener.
  void OnConnected() override;
  void OnConnectedToMaster() override;
  void OnDisconnected(engine::DisconnectCause cause, const std::string& reason) override;
  void OnJoinRandomFailed(protocol::ErrorCode code) override;
  // The service would not make the room: the waiting room's countdown ends a
  // random search, and the friend panel hears why for a friend's room.
  void OnCreateRoomFailed(protocol::ErrorCode code) override;
  void OnJoinPrivateFailed(protocol::ErrorCode code) override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnPlayerEntered(const engine::RoomPlayer& player) override;
  void OnPlayerLeft(const engine::RoomPlayer& player, bool disconnected) override;
  void OnCall(const engine::RoomCall& call) override;
  void OnReconnecting() override;
  void OnRejoined(const protocol::Rejoined& rejoined) override;
  // The service's clocks of a turn start, and its verdict at the end.
  void OnOtherMessage(std::span<const std::uint8_t> frame,
                      const protocol::ServerMessage* decoded) override;
  void OnClocks(const protocol::Clocks& clocks);
  void OnMatchEnded(const protocol::MatchEnded& verdict);

  // Connects, leaves any room, then asks for a room as `seek` says.
  void Search(Seek seek);
  void RequestRoom();
  // "Room" and a random number, as a room this phone makes is named.
  std::string NewRoomName();
  // The friend room's code, or why there is no room, to the friend panel.
  void OnRoomCode(const protocol::RoomCode& code);
  void FriendRefused(protocol::ErrorCode code);
  // The seat is back: the moves missed are played onto the board.
  void HandleRejoined(const protocol::Rejoined& rejoined);
  // The seat of a restart is back: the match scene loads and gets the moves.
  void EnterRejoinedMatch(const protocol::Rejoined& rejoined);
  void OnAway(const protocol::Away& away);
  void OnBack(const protocol::Back& back);
  // The connection note over the match: set, or hidden with an empty text.
  void ShowConnectionNote(const std::string& text);
  // The countdown of an absent opponent's seat.
  void ShowOpponentAway();
  // The seat ticket in the data directory follows the match.
  void KeepSeatTicket();
  void ForgetSeatTicket();
  std::filesystem::path DataDirectory() const;
  void HandlePlayerLeft();
  void HandleDisconnected();
  void HandleCall(std::uint32_t sender, const std::string& method,
                  const protocol::Value::Array& args);
  // Runs `event` now, or keeps it for the match scene while it is loading.
  void Deliver(std::function<void()> event);
  // Pairing found a player whose data no phone of ours would send.
  void AbandonPairing(const std::string& reason);
  void ClockSync();
  // Shows the service's clocks, which alone decide a time-out.
  void ShowServiceClocks(const protocol::Clocks& clocks);
  // Ends the match as the service judged it.
  void HandleVerdict(const protocol::MatchEnded& verdict);

  engine::Routine StartRoutine();
  void OpenMenu();
  engine::Routine MatchMaking();
  engine::Routine MatchStartRoutine();

  engine::RoomClient* client_ = nullptr;
  engine::Ref<UIManager> m_uI;
  Phase phase_ = Phase::Idle;
  Seek seek_ = Seek::Random;
  std::string friendCode_;
  std::uint32_t opponentActor_ = 0;
  std::deque<std::function<void()>> held_;
  // The clocks of the service's last turn start in this match.
  std::optional<protocol::Clocks> serviceClocks_;
  engine::RoutineHandle matchMaking_;
  engine::RoutineHandle matchStart_;
  // The loader waits to open the menu; a tap, Escape or Return opens it now.
  engine::RoutineHandle startUp_;
  bool menuPending_ = false;
  // The opponent's connection dropped: the service's stamp when its seat goes.
  std::optional<std::int32_t> opponentAwayUntil_;
  // The stored seat: kept while this match runs, refreshed now and then.
  bool ticketKept_ = false;
  double ticketDueAt_ = 0;
  // A match taken back after a restart: the history record it plays on.
  int rejoinHistoryId_ = 0;
};
