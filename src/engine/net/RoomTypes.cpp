#include "engine/net/RoomTypes.h"

namespace engine {

const char* DisconnectCauseName(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::ClientDisconnect:
      return "disconnected by the game";
    case DisconnectCause::ConnectFailed:
      return "could not connect";
    case DisconnectCause::ServerClosed:
      return "closed by the service";
    case DisconnectCause::ConnectionLost:
      return "connection lost";
    case DisconnectCause::ProtocolError:
      return "the service broke the protocol";
    case DisconnectCause::Overloaded:
      return "too many messages waiting";
  }
  return "unknown";
}

}  // namespace engine
