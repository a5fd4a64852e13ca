// A dropped connection in a match: reconnecting, the opponent's countdown,
// the board brought up to date, and the seat kept for a restart.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/Text.h"
#include "frontend/DataTypeHelper.h"
#include "frontend/MatchKeeper.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/GamePlayManager.h"
#include "match/MoveCommit.h"
#include "match/MovePlayback.h"
#include "match/Notation.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "online/SeatTicket.h"
#include "protocol/CallCatalogue.h"
#include "protocol/ServerTime.h"
#include "rules/ChessPiece.h"

namespace {

// How often the stored seat's end time is carried forward while the match runs.
constexpr double kTicketRefreshSeconds = 10;

std::int64_t WallMs(const engine::WallTime& now) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.utc.time_since_epoch()).count();
}

// A relayed move call's arguments as the move log writes the move; empty
// when they are not a move.
std::string MoveText(const protocol::Value& call) {
  const protocol::Value::Array* args = call.AsArray();
  if (!args || protocol::CallCatalogue::Check(protocol::CallCatalogue::kMoveOpponentpiece, *args)) {
    return "";
  }
  const auto records = DataTypeHelper::Deserialize(*(*args)[2].AsBytes());
  if (!records || records->empty() || records->front().size() != 4) {
    return "";
  }
  const auto& r = records->front();
  return FormatMove(
      {{r[0], r[1]}, {r[2], r[3]}, PromotionLetter(static_cast<int>(*(*args)[3].AsInt()))});
}

}  // namespace

std::string NetworkController::ReconnectingText() {
  return "Reconnecting…";
}

std::string NetworkController::OpponentAwayText(int secondsLeft) {
  return "Opponent disconnected · " + std::to_string(std::max(0, secondsLeft)) + " s";
}

std::filesystem::path NetworkController::DataDirectory() const {
  return engine().hasPrefs() ? engine().prefs().File().parent_path() : std::filesystem::path();
}

void NetworkController::OnReconnecting() {
  Deliver([this] {
    engine::Log::Info("the connection dropped; taking the seat back");
    ShowConnectionNote(ReconnectingText());
  });
}

void NetworkController::OnRejoined(const protocol::Rejoined& rejoined) {
  if (phase_ == Phase::Rejoining) {
    EnterRejoinedMatch(rejoined);
    return;
  }
  Deliver([this, rejoined] { HandleRejoined(rejoined); });
}

void NetworkController::EnterRejoinedMatch(const protocol::Rejoined& rejoined) {
  MatchContext& context = MatchContext::Current();
  context.historyId = rejoinHistoryId_;
  context.lastMode = GameType::Online;
  if (ProjectManager::instance()) {
    ProjectManager::instance()->m_GameType = GameType::Online;
  }
  ProjectManager::CurrentGameState() = GameState::Play;
  // Until the match scene has started, what the room sends waits; the
  // moves come first.
  phase_ = Phase::Paired;
  held_.push_back([this, rejoined] { HandleRejoined(rejoined); });
  engine().LoadScene("Game");
}

void NetworkController::HandleRejoined(const protocol::Rejoined& rejoined) {
  ShowConnectionNote("");
  GamePlayManager* gm = GamePlayManager::instance();
  if (!gm) {
    return;
  }
  std::vector<std::string> service;
  for (const protocol::Value& move : rejoined.moves) {
    service.push_back(MoveText(move));
    if (service.back().empty()) {
      RefusePeer("the service's moves of the match do not read as moves");
      return;
    }
  }
  // A match scene that has just started: its pawns learn their start squares
  // before they move (on their own they would only on the next frame).
  for (ChessPiece* piece : gm->board.m_ActivePieces) {
    piece->OnStart();
  }
  const std::vector<std::string>& local = MoveCommit::Log();
  const std::size_t common = static_cast<std::size_t>(
      std::mismatch(local.begin(), local.end(), service.begin(), service.end()).first -
      local.begin());
  std::string why;
  if (common == local.size()) {
    // What was missed while away (all of it after a restart), at once.
    why = move_playback::Play(
        *gm, {service.begin() + static_cast<std::ptrdiff_t>(common), service.end()});
  } else if (common < service.size()) {
    // The boards went different ways: the service's is the match.
    engine::Log::Error("this board and the service's differ after move " + std::to_string(common) +
                       "; set up again from the service's");
    why = move_playback::Restart(*gm, service);
  }
  // Else the service lacks only moves of ours, which the client sends again.
  if (!why.empty()) {
    RefusePeer("the service's moves do not play here: " + why);
    return;
  }
  if (auto* keeper = gm->gameObject().GetComponent<MatchKeeper>()) {
    keeper->Keep();
  }
  // The turn's clock and indicators, as the next turn change would set them.
  gm->ActiveTurnUI();
  engine::Log::Info("back in the match after " + std::to_string(service.size()) + " moves");
}

void NetworkController::OnAway(const protocol::Away& away) {
  if (away.actor != opponentActor_ || opponentActor_ == 0) {
    return;
  }
  opponentAwayUntil_ = static_cast<std::int32_t>(static_cast<std::int64_t>(ServerTimestamp()) +
                                                 std::int64_t{away.secondsLeft} * 1000);
  ShowOpponentAway();
}

void NetworkController::OnBack(const protocol::Back& back) {
  if (back.actor != opponentActor_ || !opponentAwayUntil_) {
    return;
  }
  opponentAwayUntil_.reset();
  ShowConnectionNote("");
}

void NetworkController::ShowOpponentAway() {
  const auto now = static_cast<std::int32_t>(ServerTimestamp());
  const int left = protocol::ServerTimeSpan(*opponentAwayUntil_, now);
  ShowConnectionNote(OpponentAwayText(static_cast<int>(std::ceil(left / 1000.0))));
}

void NetworkController::ShowConnectionNote(const std::string& text) {
  GamePlayManager* gm = GamePlayManager::instance();
  if (!gm || !gm->m_ConnectionNote) {
    return;
  }
  if (gm->m_ConnectionNoteText && !text.empty()) {
    gm->m_ConnectionNoteText->text = text;
  }
  gm->m_ConnectionNote->SetActive(!text.empty());
}

void NetworkController::KeepSeatTicket() {
  if (phase_ == Phase::Rejoining) {
    return;  // the stored ticket stands until its seat is back
  }
  const bool running =
      (phase_ == Phase::Paired || phase_ == Phase::Playing) && client_ && client_->seat() &&
      ProjectManager::Mode() == GameType::Online &&
      (phase_ == Phase::Paired || ProjectManager::CurrentGameState() == GameState::Play);
  if (!running) {
    ForgetSeatTicket();
    return;
  }
  if (ticketKept_ && engine().time() < ticketDueAt_) {
    return;
  }
  ticketDueAt_ = engine().time() + kTicketRefreshSeconds;
  SeatTicket ticket;
  ticket.token = client_->seat()->token;
  ticket.url = client_->url().ToString();
  ticket.room = client_->CurrentRoom() ? client_->CurrentRoom()->name : "";
  ticket.actor = static_cast<std::uint32_t>(TurnManager::myTurnIndex());
  ticket.opponentActor = opponentActor_;
  ticket.opponent = PlayerManager::m_OppositePlayerName();
  ticket.opponentAvatar = PlayerManager::m_OpponentPlayerAvatarIndex();
  ticket.historyId = MatchContext::Current().historyId;
  // A seat given with no time kept is only a token: a restart cannot use it.
  const std::uint32_t seconds = client_->seat()->seconds;
  ticket.seconds = seconds;
  ticket.untilMs = WallMs(engine().Now()) + std::int64_t{seconds} * 1000;
  std::string error;
  const std::filesystem::path dir = DataDirectory();
  if (seconds == 0 || dir.empty()) {
    return;
  }
  if (!ticket.Write(dir, error)) {
    engine::Log::Warning("the match's seat is not kept for a restart: " + error);
    return;
  }
  ticketKept_ = true;
}

void NetworkController::ForgetSeatTicket() {
  if (!ticketKept_) {
    return;
  }
  ticketKept_ = false;
  SeatTicket::Remove(DataDirectory());
}

bool NetworkController::RejoinStoredMatch(const SeatTicket& ticket) {
  const double secondsLeft = static_cast<double>(ticket.untilMs - WallMs(engine().Now())) / 1000.0;
  std::string error;
  const std::optional<engine::RoomUrl> url = engine::RoomUrl::Parse(ticket.url, error);
  if (!client_ || secondsLeft <= 0 || !url ||
      client_->state() != engine::ConnectionState::Disconnected) {
    return false;
  }
  StopCoroutine(matchMaking_);
  StopCoroutine(matchStart_);
  held_.clear();
  client_->SetUrl(*url);
  const bool white = ticket.actor == 1;
  engine::RoomPlayer me{ticket.actor, PlayerManager::m_MyPlayerName(), {}, true};
  engine::RoomPlayer other{ticket.opponentActor, ticket.opponent, {}, false};
  if (!client_->Rejoin({ticket.token, ticket.seconds}, secondsLeft, {me, other})) {
    return false;
  }
  TurnManager::myTurnIndex() = white ? 1 : 2;
  opponentActor_ = ticket.opponentActor;
  PlayerManager::m_OppositePlayerName() = ticket.opponent;
  PlayerManager::m_OpponentPlayerAvatarIndex() = static_cast<std::uint8_t>(ticket.opponentAvatar);
  rejoinHistoryId_ = ticket.historyId;
  ticketKept_ = true;  // the stored one, carried on by the match
  phase_ = Phase::Rejoining;
  engine::Log::Info("going back to the online match against " +
                    engine::Log::Escape(ticket.opponent));
  return true;
}
