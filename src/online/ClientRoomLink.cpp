#include "online/ClientRoomLink.h"

#include "engine/Log.h"
#include "protocol/ErrorCode.h"

namespace {

RoomMember MemberOf(const engine::RoomPlayer& player) {
  return {player.actor, player.nick, player.properties};
}

}  // namespace

ClientRoomLink::ClientRoomLink(engine::RoomClient& client) : client_(client) {
  client_.AddListener(*this);
}

ClientRoomLink::~ClientRoomLink() {
  client_.RemoveListener(*this);
}

void ClientRoomLink::ConnectUsingSettings() {
  client_.Connect();
}

void ClientRoomLink::SetLocalPlayer(const std::string& nick,
                                    const protocol::Properties& properties) {
  client_.SetNickName(nick);
  client_.SetCustomProperties(properties);
}

void ClientRoomLink::CreateRoom(const std::string& name, int maxPlayers) {
  engine::RoomOptions options;
  options.maxPlayers = static_cast<std::uint32_t>(maxPlayers);
  client_.CreateRoom(name, options);
}

std::string ClientRoomLink::RoomName() const {
  const engine::RoomInfo* room = client_.CurrentRoom();
  return room ? room->name : "";
}

std::optional<RoomMember> ClientRoomLink::MasterClient() const {
  const engine::RoomPlayer* master = client_.MasterClient();
  return master ? std::optional(MemberOf(*master)) : std::nullopt;
}

void ClientRoomLink::Call(LinkTarget target, const std::string& method,
                          protocol::Value::Array args) {
  client_.Call(
      method, std::move(args),
      target == LinkTarget::Others ? engine::CallTarget::Others : engine::CallTarget::AllViaServer);
}

void ClientRoomLink::OnConnected() {
  if (listener_) {
    listener_->OnConnected();
  }
}

void ClientRoomLink::OnConnectedToMaster() {
  if (listener_) {
    listener_->OnConnectedToMaster();
  }
}

void ClientRoomLink::OnDisconnected(engine::DisconnectCause cause, const std::string& reason) {
  if (listener_) {
    listener_->OnDisconnected(std::string(engine::DisconnectCauseName(cause)) + ": " + reason);
  }
}

void ClientRoomLink::OnJoinRandomFailed(protocol::ErrorCode) {
  if (listener_) {
    listener_->OnJoinRandomFailed();
  }
}

// The service would not make the room; the waiting room's countdown ends the search.
void ClientRoomLink::OnCreateRoomFailed(protocol::ErrorCode code) {
  engine::Log::Warning("the room service made no room: " + std::string(protocol::ErrorName(code)));
}

void ClientRoomLink::OnCreatedRoom() {
  if (listener_) {
    listener_->OnCreatedRoom();
  }
}

void ClientRoomLink::OnJoinedRoom() {
  if (listener_) {
    listener_->OnJoinedRoom();
  }
}

void ClientRoomLink::OnPlayerEntered(const engine::RoomPlayer& player) {
  if (listener_) {
    listener_->OnPlayerEnteredRoom(MemberOf(player));
  }
}

void ClientRoomLink::OnPlayerLeft(const engine::RoomPlayer& player, bool) {
  if (listener_) {
    listener_->OnPlayerLeftRoom(MemberOf(player));
  }
}

void ClientRoomLink::OnCall(const engine::RoomCall& call) {
  if (listener_) {
    listener_->OnCall(call.sender, call.method, call.args);
  }
}

void ClientRoomLink::OnOtherMessage(std::span<const std::uint8_t>,
                                    const protocol::ServerMessage* decoded) {
  if (!listener_ || !decoded) {
    return;
  }
  if (const auto* clocks = std::get_if<protocol::Clocks>(decoded)) {
    listener_->OnClocks(*clocks);
  } else if (const auto* verdict = std::get_if<protocol::MatchEnded>(decoded)) {
    listener_->OnMatchEnded(*verdict);
  }
}
