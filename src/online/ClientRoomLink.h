#pragma once

#include "engine/net/RoomClient.h"
#include "engine/net/RoomListener.h"
#include "online/RoomLink.h"

// The online controller's link over the game's room client. The client is
// the app's and outlives this link.
class ClientRoomLink : public RoomLink, private engine::RoomListener {
 public:
  explicit ClientRoomLink(engine::RoomClient& client);
  ~ClientRoomLink() override;
  ClientRoomLink(const ClientRoomLink&) = delete;
  ClientRoomLink& operator=(const ClientRoomLink&) = delete;

  void SetListener(Listener* listener) override { listener_ = listener; }
  void ConnectUsingSettings() override;
  bool IsConnected() const override { return client_.IsConnected(); }
  bool IsConnectedAndReady() const override { return client_.IsConnectedAndReady(); }
  bool InRoom() const override { return client_.InRoom(); }
  bool CanConnect() const override {
    return client_.state() == engine::ConnectionState::Disconnected;
  }
  void Disconnect() override { client_.Disconnect(); }
  void SetLocalPlayer(const std::string& nick, const protocol::Properties& properties) override;
  void JoinRandomRoom() override { client_.JoinRandomRoom(); }
  void CreateRoom(const std::string& name, int maxPlayers) override;
  void LeaveRoom() override { client_.LeaveRoom(); }
  void CloseRoom() override { client_.SetRoomState(false, false); }
  std::string RoomName() const override;
  std::uint32_t LocalActor() const override { return client_.LocalActor(); }
  bool IsMasterClient() const override { return client_.IsMasterClient(); }
  std::optional<RoomMember> MasterClient() const override;
  void Call(LinkTarget target, const std::string& method, protocol::Value::Array args) override;
  std::int32_t ServerTimestamp() const override { return client_.ServerTimestamp(); }

 private:
  // engine::RoomListener.
  void OnConnected() override;
  void OnConnectedToMaster() override;
  void OnDisconnected(engine::DisconnectCause cause, const std::string& reason) override;
  void OnJoinRandomFailed(protocol::ErrorCode code) override;
  void OnCreateRoomFailed(protocol::ErrorCode code) override;
  void OnCreatedRoom() override;
  void OnJoinedRoom() override;
  void OnPlayerEntered(const engine::RoomPlayer& player) override;
  void OnPlayerLeft(const engine::RoomPlayer& player, bool disconnected) override;
  void OnCall(const engine::RoomCall& call) override;
  void OnOtherMessage(std::span<const std::uint8_t> frame,
                      const protocol::ServerMessage* decoded) override;

  engine::RoomClient& client_;
  Listener* listener_ = nullptr;
};
