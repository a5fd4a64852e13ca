// The match messages: senders, and receivers that check what arrives.
#include "engine/Log.h"
#include "engine/net/RoomClient.h"
#include "frontend/DataTypeHelper.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "online/NetworkController.h"
#include "protocol/CallCatalogue.h"

namespace {

using protocol::CallCatalogue;
using protocol::Value;

void Send(engine::RoomClient* client, engine::CallTarget target, std::string_view method,
          Value::Array args) {
  // While the seat is being taken back, the call waits in the client.
  if (!client || (!client->InRoom() && !client->Rejoining())) {
    engine::Log::Warning(std::string(method) + ": not in a room");
    return;
  }
  client->Call(std::string(method), std::move(args), target);
}

bool WellFormed(std::string_view method, const Value::Array& args) {
  return !CallCatalogue::Check(method, args).has_value();
}

std::string WrongArguments(std::string_view method) {
  return std::string(method) + " with arguments of the wrong types or count";
}

}  // namespace

void NetworkController::PlaySounds(bool hasMoved, bool hasKilled, bool hasPromoted, bool hasChecked,
                                   bool hasCheckMated) {
  if (GamePlayManager::instance()) {
    GamePlayManager::instance()->PlaySounds(hasMoved, hasKilled, hasPromoted, hasChecked,
                                            hasCheckMated);
  }
  Send(client_, engine::CallTarget::Others, CallCatalogue::kPlaySounds,
       {hasMoved, hasKilled, hasPromoted, hasChecked, hasCheckMated});
}

void NetworkController::MoveOpponentpiece(const engine::Quaternion& PawnRotAng,
                                          std::int16_t turnIndex,
                                          const std::vector<MoveRecord>& Moves,
                                          std::int16_t PromotionIndex, bool RPC_draw,
                                          bool RPC_checkMate, bool RPC_check, bool MovedPawn) {
  DataTypeHelper::MoveList list;
  for (const MoveRecord& r : Moves) {
    list.emplace_back(r.begin(), r.end());
  }
  Value::Array rotation{PawnRotAng.x, PawnRotAng.y, PawnRotAng.z, PawnRotAng.w};
  Send(client_, engine::CallTarget::Others, CallCatalogue::kMoveOpponentpiece,
       {std::move(rotation), int{turnIndex}, DataTypeHelper::Serialize(list), int{PromotionIndex},
        RPC_draw, RPC_checkMate, RPC_check, MovedPawn});
}

void NetworkController::ChangeTurnData() {
  Send(client_, engine::CallTarget::AllViaServer, CallCatalogue::kChangeTurnData, {});
}

void NetworkController::InstantGameOver(const std::string& PlayerName, std::uint8_t AvtarIndex) {
  Send(client_, engine::CallTarget::Others, CallCatalogue::kInstantGameOver,
       {PlayerName, int{AvtarIndex}});
}

void NetworkController::OnCall(const engine::RoomCall& call) {
  Deliver([this, call] { HandleCall(call.sender, call.method, call.args); });
}

void NetworkController::HandleCall(std::uint32_t sender, const std::string& method,
                                   const protocol::Value::Array& args) {
  if (ProjectManager::CurrentGameState() != GameState::Play) {
    engine::Log::Info(engine::Log::Escape(method) + " arrived after the match ended; ignored");
    return;
  }
  const bool fromOpponent = sender == opponentActor_;
  if (method == CallCatalogue::kChangeTurnData) {
    // Relayed to both phones, the sender's own included.
    if (!fromOpponent && (!client_ || sender != client_->LocalActor())) {
      RefusePeer("a turn change from actor " + std::to_string(sender) +
                 ", who is not in the match");
    } else if (!args.empty()) {
      RefusePeer(WrongArguments(method));
    } else {
      RPC_ChangeTurnData();
    }
    return;
  }
  if (!fromOpponent) {
    RefusePeer(engine::Log::Escape(method) + " from actor " + std::to_string(sender) +
               ", who is not the opponent");
  } else if (method == CallCatalogue::kMoveOpponentpiece) {
    RPC_MoveOpponentpiece(args);
  } else if (method == CallCatalogue::kPlaySounds) {
    RPC_PlaySounds(args);
  } else if (method == CallCatalogue::kInstantGameOver) {
    RPC_InstantGameOver(args);
  } else {
    RefusePeer("an unknown call " + engine::Log::Escape(method));
  }
}

void NetworkController::RPC_MoveOpponentpiece(const protocol::Value::Array& args) {
  if (!WellFormed(CallCatalogue::kMoveOpponentpiece, args)) {
    RefusePeer(WrongArguments(CallCatalogue::kMoveOpponentpiece));
    return;
  }
  const Value::Array& xyzw = *args[0].AsArray();
  const engine::Quaternion rotation{*xyzw[3].AsFloat32(), *xyzw[0].AsFloat32(),
                                    *xyzw[1].AsFloat32(), *xyzw[2].AsFloat32()};
  std::string why;
  const auto list = DataTypeHelper::Deserialize(*args[2].AsBytes(), &why);
  if (!list) {
    RefusePeer("the move list does not decode: " + why);
    return;
  }
  std::vector<MoveRecord> moves;
  for (const auto& values : *list) {
    if (values.size() != 4) {
      RefusePeer("a move record of " + std::to_string(values.size()) + " values");
      return;
    }
    moves.push_back({values[0], values[1], values[2], values[3]});
  }
  if (!GamePlayManager::instance()) {
    RefusePeer("a move with no match to play it in");
    return;
  }
  const auto number = [&](int i) { return static_cast<std::int16_t>(*args[i].AsInt()); };
  const auto flag = [&](int i) { return *args[i].AsBool(); };
  if (auto refused = GamePlayManager::instance()->MoveOpponentPiece(
          rotation, number(1), moves, number(3), flag(4), flag(5), flag(6), flag(7))) {
    RefusePeer(*refused);
  }
}

void NetworkController::RPC_PlaySounds(const protocol::Value::Array& args) {
  if (!WellFormed(CallCatalogue::kPlaySounds, args)) {
    RefusePeer(WrongArguments(CallCatalogue::kPlaySounds));
    return;
  }
  if (GamePlayManager::instance()) {
    GamePlayManager::instance()->PlaySounds(*args[0].AsBool(), *args[1].AsBool(), *args[2].AsBool(),
                                            *args[3].AsBool(), *args[4].AsBool());
  }
}

void NetworkController::RPC_ChangeTurnData() {
  if (GamePlayManager::instance()) {
    GamePlayManager::instance()->ActiveTurnUI();
  }
}

void NetworkController::RPC_InstantGameOver(const protocol::Value::Array& args) {
  if (!WellFormed(CallCatalogue::kInstantGameOver, args)) {
    RefusePeer(WrongArguments(CallCatalogue::kInstantGameOver));
    return;
  }
  // Only the room service's verdict ends a match: a peer's word that it is
  // over could hand this player a loss at any moment.
  engine::Log::Info("a game-over call from the opponent; the service's verdict decides");
}
