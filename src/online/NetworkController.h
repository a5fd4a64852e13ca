#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "rules/MoveRecord.h"

// The online controller: the room of two and the calls that keep both
// phones' matches in step. Until the room client lands it has no connection,
// so every call says so in the log; offline matches never call it.
class NetworkController : public engine::Behaviour {
 public:
  static inline NetworkController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  void PlaySounds(bool hasMoved, bool hasKilled, bool hasPromoted, bool hasChecked,
                  bool hasCheckMated);
  void MoveOpponentpiece(const engine::Quaternion& pawnRotation, std::int16_t turn,
                         const std::vector<MoveRecord>& moves, std::int16_t promotionIndex,
                         bool draw, bool checkMate, bool check, bool movedPawn);
  void InstantGameOver(const std::string& winnerName, std::uint8_t winnerAvatarIndex);
  void DisConnectNetwork();
  // Publishes whose turn it is, so both phones start the turn's clock together.
  void ChangeTurnData();
  // Restarts the count of time spent in the current online turn.
  void ResetTurnClock() { turnElapsedMillis = 0; }
  // The room service's shared time stamp in milliseconds.
  double ServerTimestamp() const { return 0; }

  double turnElapsedMillis = 0;
  bool connected = false;
};
