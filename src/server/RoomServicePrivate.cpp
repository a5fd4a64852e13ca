// Rooms for a friend: made with a code, joined by it, never found at random.
#include "protocol/Codec.h"
#include "protocol/Validation.h"
#include "server/RoomService.h"

namespace server {

using protocol::ErrorCode;

void RoomService::CreatePrivate(ConnId id, Conn& conn, const protocol::CreatePrivate& request,
                                std::int64_t nowMs, Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::CreatePrivate);
  if (auto error = protocol::Validation::Check(request)) {
    Refuse(id, conn, *error, kind, out);
    return;
  }
  if (conn.room != 0) {
    Refuse(id, conn, ErrorCode::AlreadyInRoom, kind, out);
    return;
  }
  const std::optional<std::string> code = privateRooms_.NewCode();
  if (!code) {
    log_("random source failed: no room code for connection " + std::to_string(id));
    Refuse(id, conn, ErrorCode::ServiceFailed, kind, out);
    return;
  }
  // Open to its friend, hidden from random joins.
  if (!Create(id, conn, protocol::CreateRoom{request.name, 2, true, false}, nowMs, out)) {
    Refuse(id, conn, ErrorCode::RoomNameTaken, kind, out);
    return;
  }
  privateRooms_.Open(conn.room, *code);
  out.sends.push_back(
      {id, std::make_shared<const protocol::Bytes>(protocol::Encode(protocol::RoomCode{*code}))});
}

void RoomService::JoinPrivate(ConnId id, Conn& conn, const protocol::JoinPrivate& request,
                              std::int64_t nowMs, Actions& out) {
  constexpr auto kind = static_cast<std::uint8_t>(protocol::Kind::JoinPrivate);
  if (auto error = protocol::Validation::Check(request)) {
    Refuse(id, conn, *error, kind, out);
    return;
  }
  if (conn.room != 0) {
    Refuse(id, conn, ErrorCode::AlreadyInRoom, kind, out);
    return;
  }
  // Past the last wrong guess even the right code is refused, so that guessing
  // on learns nothing.
  if (conn.codeGuesses >= settings_.maxCodeGuesses) {
    Refuse(id, conn, ErrorCode::TooManyGuesses, kind, out);
    return;
  }
  const std::optional<RoomId> found = privateRooms_.Find(request.code);
  if (!found) {
    ++conn.codeGuesses;
    log_("connection " + std::to_string(id) + " gave a wrong room code (" +
         std::to_string(conn.codeGuesses) + " of " + std::to_string(settings_.maxCodeGuesses) +
         ")");
    Refuse(id, conn, ErrorCode::UnknownCode, kind, out);
    return;
  }
  Room& room = rooms_.at(*found);
  // An open code's room waits for one friend: this one fills it.
  privateRooms_.Close(room.Id());
  Enter(id, conn, room, nowMs, out);
  log_("connection " + std::to_string(id) + " joined private room " + std::to_string(room.Id()));
}

}  // namespace server
