#include "online/NetworkController.h"

#include "engine/Engine.h"
#include "engine/Log.h"

namespace {
void NotConnected(const char* call) {
  engine::Log::Warning(std::string(call) + ": not connected to a room");
}
}  // namespace

void NetworkController::Awake() {
  if (instance && instance != this) {
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
}

void NetworkController::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}

void NetworkController::PlaySounds(bool, bool, bool, bool, bool) {
  NotConnected("PlaySounds");
}

void NetworkController::MoveOpponentpiece(const engine::Quaternion&, std::int16_t,
                                          const std::vector<MoveRecord>&, std::int16_t, bool, bool,
                                          bool, bool) {
  NotConnected("MoveOpponentpiece");
}

void NetworkController::InstantGameOver(const std::string&, std::uint8_t) {
  NotConnected("InstantGameOver");
}

void NetworkController::DisConnectNetwork() {
  connected = false;
}

void NetworkController::ChangeTurnData() {
  NotConnected("ChangeTurnData");
}
