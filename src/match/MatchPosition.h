#pragma once

#include "rules/BoardPosition.h"

class GamePlayManager;

// The compact position of the running match between moves; the piece that
// moved last is the one of the newest move this controller carried out (its
// first record), none before any.
BoardConversion PositionOfMatch(const GamePlayManager& match);
