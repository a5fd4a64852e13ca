#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "rules/MoveRecord.h"

// What an online match needs of the network: the messages to the other phone,
// the room service's clock, leaving. The online controller implements it and
// puts itself in the match context while it lives.
class MatchNetwork {
 public:
  virtual ~MatchNetwork() = default;
  // Both phones play the sounds of the move just made.
  virtual void PlaySounds(bool hasMoved, bool hasKilled, bool hasPromoted, bool hasChecked,
                          bool hasCheckMated) = 0;
  // The move for the other phone to replay, with what it did.
  virtual void MoveOpponentpiece(const engine::Quaternion& PawnRotAng, std::int16_t turnIndex,
                                 const std::vector<MoveRecord>& Moves, std::int16_t PromotionIndex,
                                 bool RPC_draw, bool RPC_checkMate, bool RPC_check,
                                 bool MovedPawn) = 0;
  // Both phones start the next turn's clock from the service's time.
  virtual void ChangeTurnData() = 0;
  // The mover mated: the other phone ends its match with this winner.
  virtual void InstantGameOver(const std::string& PlayerName, std::uint8_t AvtarIndex) = 0;

  // The match scene has finished its start: what arrived meanwhile is delivered.
  virtual void OnMatchSceneStarted() = 0;
  // The service's time stamp (ms), as both phones share it.
  virtual double ServerTimestamp() const = 0;
  // Restarts the count of the current turn's time.
  virtual void ResetTurnClock() = 0;
  // Leaves the room and the service.
  virtual void DisConnectNetwork() = 0;
};
