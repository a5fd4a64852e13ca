// Rooms for a friend: made with a code to pass on, or joined by one.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/net/RoomClient.h"
#include "frontend/FriendPanel.h"
#include "frontend/UIManager.h"
#include "online/NetworkController.h"
#include "protocol/RoomCodes.h"

void NetworkController::M_CreateFriendRoom() {
  Search(Seek::NewFriendRoom);
}

void NetworkController::M_JoinFriendRoom(const std::string& code) {
  // Set before Search, because RequestRoom passes friendCode_ on when seek_ is FriendsRoom.
  friendCode_ = code;
  Search(Seek::FriendsRoom);
}

// Sends the one request that fits seek_. It uses client_ without a check, so client_ must be set
// by then.
void NetworkController::RequestRoom() {
  switch (seek_) {
    case Seek::Random:
      client_->JoinRandomRoom();
      return;
    case Seek::NewFriendRoom:
      client_->CreatePrivateRoom(NewRoomName());
      return;
    case Seek::FriendsRoom:
      // A false return is a refusal on the spot, so it is shown as BadCode here; a refusal that
      // arrives later comes through OnJoinPrivateFailed and ends in the same FriendRefused.
      if (!client_->JoinPrivateRoom(friendCode_)) {
        FriendRefused(protocol::ErrorCode::BadCode);
      }
      return;
  }
}

void NetworkController::OnRoomCode(const protocol::RoomCode& code) {
  // Only the room this phone just asked for has a code to show.
  if (!searching() || seek_ != Seek::NewFriendRoom || !client_ || !client_->IsMasterClient() ||
      !protocol::RoomCodes::IsCode(code.code)) {
    engine::Log::Warning("a room code nobody asked for; ignored");
    return;
  }
  if (UIManager* ui = UI(); ui && ui->m_FriendView) {
    ui->m_FriendView->ShowCode(code.code);
  }
}

void NetworkController::OnJoinPrivateFailed(protocol::ErrorCode code) {
  engine::Log::Info("the friend's room was not joined: " + std::string(protocol::ErrorName(code)));
  // A failure that arrives while another kind of room is sought is only logged and leaves that
  // search running.
  if (seek_ == Seek::FriendsRoom) {
    FriendRefused(code);
  }
}

void NetworkController::FriendRefused(protocol::ErrorCode code) {
  // The search ends even when there is no friend view to show the reason.
  StopCoroutine(matchMaking_);
  phase_ = Phase::Idle;
  if (UIManager* ui = UI(); ui && ui->m_FriendView) {
    ui->m_FriendView->ShowRefusal(code);
  }
}
