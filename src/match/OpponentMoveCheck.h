#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "rules/MoveRecord.h"
#include "rules/PieceTypes.h"

class GamePlayManager;

// What the other phone says it played, as its move message carries it.
struct OpponentMove {
  engine::Quaternion rotation{1, 0, 0, 0};
  std::int16_t turnIndex = 0;
  std::vector<MoveRecord> moves;
  std::int16_t promotionIndex = 0;
};

// Why `move`, sent by the player of colour `sender`, may not be replayed on
// this phone's board; none when it is one of the sender's legal moves here,
// recorded as the sender's own move routine records it. Reads the board only.
std::optional<std::string> WhyOpponentMoveIsRefused(const GamePlayManager& match, PieceType sender,
                                                    const OpponentMove& move);
