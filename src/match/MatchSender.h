#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "rules/MoveRecord.h"

// What an online match tells the other phone; the online controller
// implements it and puts itself in the match context while it lives.
class MatchSender {
 public:
  virtual ~MatchSender() = default;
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
};
